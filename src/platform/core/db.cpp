#include "db.h"

#include "columnstore.h"

#include "error.h"
#include "fieldlimits.h"
#include "log.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QElapsedTimer>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace pm {

QHash<QString, QString> ReadIniSection(const QString& path, const QString& section, QString* problem)
{
    QHash<QString, QString> out;
    const auto damaged = [&](const QString& why) {
        if (problem && problem->isEmpty())
            *problem = why;
    };
    QFile f(path);
    if (!QFileInfo::exists(path))
        return out;
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        damaged(QStringLiteral("无法读取设置文件 %1：%2").arg(QDir::toNativeSeparators(path),
                                                         QFileInfo(path).isDir() ? QStringLiteral("它是一个文件夹") : f.errorString()));
        return out;
    }
    const QByteArray bytes = f.readAll();
    // A file cut off by a power failure is often zeros; never read that as "no settings".
    if (bytes.contains('\0')) {
        damaged(QStringLiteral("设置文件 %1 已损坏：含有二进制内容").arg(QDir::toNativeSeparators(path)));
        return out;
    }
    bool inside = false;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        const auto badLine = [&] {
            damaged(QStringLiteral("设置文件 %1 已损坏：第 %2 行无法识别：%3")
                        .arg(QDir::toNativeSeparators(path)).arg(n + 1).arg(line.left(40)));
        };
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            if (close < 0) {
                badLine();
                inside = false;
                continue;
            }
            inside = line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            badLine();
            continue;
        }
        QString value = line.mid(eq + 1).trimmed();
        if (value.startsWith(QLatin1Char('"'))) {
            QString quoted;
            bool closed = false;
            for (int k = 1; k < value.size(); ++k) {
                if (value[k] == QLatin1Char('"')) {
                    if (k + 1 < value.size() && value[k + 1] == QLatin1Char('"')) {
                        quoted += QLatin1Char('"');
                        ++k;
                        continue;
                    }
                    closed = true;
                    break;
                }
                quoted += value[k];
            }
            if (!closed)
                badLine();
            value = quoted;
        }
        if (inside)
            out.insert(line.left(eq).trimmed().toLower(), value);
    }
    return out;
}

namespace {
// A whole number of seconds in the settings, as milliseconds; a bad value is a problem.
int secondsSetting(const QHash<QString, QString>& ini, const QString& key, int defaultMs, const QString& iniPath)
{
    if (!ini.contains(key))
        return defaultMs;
    bool ok = false;
    const int seconds = ini.value(key).trimmed().toInt(&ok);
    if (!ok || seconds < 0 || seconds > 86400)
        throw Error(QStringLiteral("错误:设置文件 %1 中 %2=%3 不是有效的秒数")
                        .arg(QDir::toNativeSeparators(iniPath), key, ini.value(key)));
    return seconds * 1000;
}
} // namespace

ConnectionSettings ConnectionSettings::fromIni(const QString& iniPath, const QString& defaultFile)
{
    ConnectionSettings s;
    const QFileInfo fi(iniPath);
    const QString dir = fi.absolutePath();
    s.file = defaultFile.isEmpty() ? QDir(dir).filePath(QStringLiteral("jqgz.db")) : defaultFile;
    if (!fi.exists())
        return s;
    // Not QSettings: it would split a password at a comma and take ; as a comment.
    QString problem;
    const QHash<QString, QString> ini = ReadIniSection(iniPath, QStringLiteral("connection"), &problem);
    if (!problem.isEmpty())
        throw Error(QStringLiteral("错误:") + problem);
    const QString where = QDir::toNativeSeparators(iniPath);
    const QString driver = ini.value(QStringLiteral("driver")).trimmed().toLower();
    if (driver == QLatin1String("postgres") || driver == QLatin1String("postgresql") || driver == QLatin1String("qpsql")) {
        s.backend = Backend::PostgreSQL;
        s.host = ini.value(QStringLiteral("host"), QStringLiteral("localhost"));
        bool ok = false;
        s.port = ini.value(QStringLiteral("port"), QStringLiteral("5432")).trimmed().toInt(&ok);
        if (!ok || s.port < 1 || s.port > 65535)
            throw Error(QStringLiteral("错误:设置文件 %1 中 port=%2 不是有效的端口号").arg(where, ini.value(QStringLiteral("port"))));
        s.database = ini.value(QStringLiteral("database"), QStringLiteral("jqgz"));
        s.user = ini.value(QStringLiteral("user"));
        s.password = ini.value(QStringLiteral("password"));
        for (const char* key : {"sslmode", "sslrootcert", "connect_timeout", "keepalives", "keepalives_idle",
                                "keepalives_interval", "keepalives_count"}) {
            const QString k = QString::fromLatin1(key);
            if (ini.contains(k))
                s.options.append({k, ini.value(k)});
        }
        s.statementTimeoutMs = secondsSetting(ini, QStringLiteral("statement_timeout"), kDefaultStatementTimeoutMs, iniPath);
    } else if (driver.isEmpty() || driver == QLatin1String("sqlite") || driver == QLatin1String("sqlite3")
               || driver == QLatin1String("qsqlite")) {
        const QString file = ini.value(QStringLiteral("file")).trimmed();
        if (!file.isEmpty())
            s.file = QDir::isAbsolutePath(file) ? file : QDir(dir).filePath(file);
        s.busyTimeoutMs = secondsSetting(ini, QStringLiteral("busy_timeout"), kDefaultBusyTimeoutMs, iniPath);
    } else {
        throw Error(QStringLiteral("错误:设置文件 %1 的 [connection] 中 driver=%2 无法识别（可用 sqlite 或 postgresql）")
                        .arg(where, ini.value(QStringLiteral("driver")).trimmed()));
    }
    return s;
}

QString SqliteTargetProblem(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return QStringLiteral("没有给出数据库文件名");
    if (p == QLatin1String(":memory:") || p.startsWith(QLatin1String("file:")))
        return QStringLiteral("%1 不是数据库文件，数据库必须存放在一个文件中").arg(p);
    const QFileInfo fi(p);
    if (fi.exists() && fi.isDir())
        return QStringLiteral("%1 是一个文件夹，不是数据库文件").arg(QDir::toNativeSeparators(p));
    if (fi.exists() && !fi.isFile())
        return QStringLiteral("%1 是设备或特殊文件，不能存放数据库").arg(QDir::toNativeSeparators(p));
    if (!fi.exists() && !QFileInfo(fi.absolutePath()).isDir())
        return QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(fi.absolutePath()));
    return {};
}

bool SettingsPasswordExposed(const QString& iniPath)
{
#ifdef Q_OS_UNIX
    const QFileInfo fi(iniPath);
    if (!fi.isFile() || !(fi.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return false;
    // Both sections may hold one: the connection's and the one backup and restore read.
    for (const char* section : {"connection", "system"})
        if (!ReadIniSection(iniPath, QString::fromLatin1(section)).value(QStringLiteral("password")).isEmpty())
            return true;
#else
    Q_UNUSED(iniPath);
#endif
    return false;
}

ConnectionSettings ConnectionSettings::sqliteFile(const QString& path)
{
    ConnectionSettings s;
    s.file = path;
    return s;
}

ConnectionSettings ConnectionSettings::fromPgText(const QString& text)
{
    ConnectionSettings s;
    s.backend = Backend::PostgreSQL;
    s.host = QStringLiteral("localhost");
    int k = 0;
    const int n = int(text.size());
    const auto skipBlanks = [&] {
        while (k < n && text[k].isSpace())
            ++k;
    };
    while (true) {
        skipBlanks();
        if (k >= n)
            break;
        QString key;
        while (k < n && text[k] != QLatin1Char('=') && !text[k].isSpace())
            key += text[k++];
        skipBlanks();
        if (k >= n || text[k] != QLatin1Char('='))
            throw Error(QStringLiteral("错误:连接参数缺少“=”：") + key);
        ++k;
        skipBlanks();
        QString value;
        if (k < n && text[k] == QLatin1Char('\'')) {
            ++k;
            while (k < n && text[k] != QLatin1Char('\'')) {
                if (text[k] == QLatin1Char('\\') && k + 1 < n)
                    ++k;
                value += text[k++];
            }
            if (k >= n)
                throw Error(QStringLiteral("错误:连接参数的引号没有结束：") + key);
            ++k;
        } else {
            while (k < n && !text[k].isSpace()) {
                if (text[k] == QLatin1Char('\\') && k + 1 < n)
                    ++k;
                value += text[k++];
            }
        }
        key = key.toLower();
        if (key == QLatin1String("host")) s.host = value;
        else if (key == QLatin1String("port")) s.port = value.toInt();
        else if (key == QLatin1String("dbname") || key == QLatin1String("database")) s.database = value;
        else if (key == QLatin1String("user")) s.user = value;
        else if (key == QLatin1String("password")) s.password = value;
        else s.options.append({key, value});
    }
    return s;
}

QString ConnectionSettings::describe() const
{
    if (backend == Backend::SQLite)
        return QStringLiteral("SQLite %1").arg(file);
    return QStringLiteral("PostgreSQL %1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

struct Db::Prepared {
    QHash<QString, QSqlQuery> queries;
};

namespace {

const QString kLost = QStringLiteral("错误:数据库连接已断开，本次操作没有完成，没有保存任何内容。请再试一次。");
const QString kBusy = QStringLiteral("错误:数据库忙，另一个程序正在使用数据库。请稍后再试，本次操作没有完成。");

QString firstLine(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return {};
}

QString seconds(int ms) { return QString::number((ms + 999) / 1000); }

// The client stops waiting a little after the server should have cancelled the statement.
int watchdogMs(int statementTimeoutMs) { return statementTimeoutMs + std::clamp(statementTimeoutMs / 2, 1000, 5000); }

PGconn* pgConnection(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The driver hands the connection out as PGconn*, whose metatype is named after the struct.
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.data());
}

// Table and column names reach SQL text only when they are plain identifiers.
void checkIdentifier(const QString& name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name).hasMatch())
        throw Error(QStringLiteral("错误:无效的表名 ") + name);
}

// Enough for every fixed statement of a command; composed texts beyond it start the cache anew.
constexpr int kMaxPrepared = 256;

// Waiting for another client's write lock: asked again every few milliseconds for the whole
// timeout. SQLite's own wait asks only every 100 ms after the first third of a second, so
// under steady writing from several processes a waiting client loses every time to the ones
// that just began asking, and runs out of time.
// The argument is the connection's busy timeout in milliseconds.
int waitForWriteLock(void* timeoutMs, int count)
{
    thread_local QElapsedTimer waiting;
    if (count == 0)
        waiting.start();
    if (waiting.elapsed() >= *static_cast<const int*>(timeoutMs))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

} // namespace

// Shuts the socket of a statement the server has not answered in time, so the blocked call
// returns with an error instead of waiting forever (a stopped server still lets the kernel
// take the bytes, so keepalives alone never notice).
class Db::Watchdog {
public:
    Watchdog() : thread_([this] { loop(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void arm(int socket, int ms)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            socket_ = socket;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            armed_ = true;
            fired_ = false;
        }
        wake_.notify_one();
    }
    // True when it had to cut the connection.
    bool disarm()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        return std::exchange(fired_, false);
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                wake_.wait(lock);
            } else if (std::chrono::steady_clock::now() >= deadline_) {
#ifdef Q_OS_WIN
                ::shutdown(SOCKET(socket_), SD_BOTH);
#else
                ::shutdown(socket_, SHUT_RDWR);
#endif
                fired_ = true;
                armed_ = false;
            } else {
                wake_.wait_until(lock, deadline_);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool armed_ = false;
    bool fired_ = false;
    int socket_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;   // last: starts once the rest is set up
};

QString ConnectionSettings::failureMessage(const QString& detail) const
{
    const QString why = hidePassword(firstLine(detail));
    return why.isEmpty() ? QStringLiteral("连接失败") : QStringLiteral("连接失败\n") + why;
}

QString ConnectionSettings::hidePassword(QString text) const
{
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text;
}

namespace {
// One libpq option as the driver passes it on: quoted, so blanks and quotes survive.
QString libpqOption(const QString& key, const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return key + QStringLiteral("='") + v + QLatin1Char('\'');
}
} // namespace

Db::Db(ConnectionSettings settings, QString connectionName)
    : settings_(std::move(settings)), name_(std::move(connectionName)), prepared_(std::make_unique<Prepared>())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        settings_.backend == Backend::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
    if (settings_.backend == Backend::SQLite) {
        db.setDatabaseName(settings_.file);
        // Another client holding the write lock makes us wait, not fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, settings_.busyTimeoutMs)));
    } else {
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
        db.setDatabaseName(settings_.database);
        if (!settings_.user.isEmpty())
            db.setUserName(settings_.user);
        if (!settings_.password.isEmpty())
            db.setPassword(settings_.password);
        // The driver turns ; into blanks between options, so no value may hold one.
        QStringList options;
        QStringList given;
        for (const auto& [key, value] : settings_.options) {
            if (value.contains(QLatin1Char(';'))) {
                settingsError_ = QStringLiteral("连接参数 %1 不能含有“;”").arg(key);
                continue;
            }
            given << key;
            options << libpqOption(key, value);
        }
        // A server that cannot be reached or a network that dropped is noticed in seconds.
        QStringList defaults;
        for (const auto& [key, value] : {std::pair{"connect_timeout", "5"}, {"keepalives", "1"}, {"keepalives_idle", "30"},
                                         {"keepalives_interval", "10"}, {"keepalives_count", "3"}})
            if (!given.contains(QLatin1String(key)))
                defaults << QStringLiteral("%1=%2").arg(QLatin1String(key), QLatin1String(value));
        options = defaults + options;
        db.setConnectOptions(options.join(QLatin1Char(';')));
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
}

Db::~Db()
{
    watchdog_.reset();
    prepared_->queries.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool Db::open(QString* error)
{
    prepared_->queries.clear();
    QSqlDatabase db = handle();
    if (!settingsError_.isEmpty()) {
        if (error) *error = settingsError_;
        return false;
    }
    if (settings_.backend == Backend::SQLite && !settings_.file.isEmpty() && settings_.file != QLatin1String(":memory:")) {
        // The driver would create an empty file silently; a wrong path should fail instead.
        if (!QFileInfo(QFileInfo(settings_.file).absolutePath()).isDir()) {
            if (error) *error = QStringLiteral("folder not found: %1").arg(QFileInfo(settings_.file).absolutePath());
            return false;
        }
    }
    if (!db.open()) {
        // The server's own words first; the driver's "unable to connect" says nothing new.
        const QSqlError e = db.lastError();
        if (error) *error = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed();
        return false;
    }
    lost_ = false;
    try {
        if (settings_.backend == Backend::SQLite) {
            const QVariant h = db.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                if (sqlite3* handle = *static_cast<sqlite3* const*>(h.constData()))
                    sqlite3_busy_handler(handle, waitForWriteLock, &settings_.busyTimeoutMs);
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } else {
            exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
            exec(QStringLiteral("SELECT set_config('statement_timeout', ?, false)"),
                 {QString::number(std::max(0, settings_.statementTimeoutMs))});
        }
    } catch (const Error& e) {
        if (error) *error = e.text();
        prepared_->queries.clear();
        db.close();
        return false;
    }
    depth_ = 0;
    lost_ = false;
    return true;
}

void Db::close()
{
    prepared_->queries.clear();
    QSqlDatabase db = handle();
    if (db.isOpen())
        db.close();
    depth_ = 0;
}

bool Db::isOpen() const { return handle().isOpen(); }

QSqlDatabase Db::handle() const { return QSqlDatabase::database(name_, false); }

// The day after 9999-12-31 is the end of a range that ends on the last day a date box
// offers. Neither backend takes it as written: SQLite compares dates as text, where
// "10000-01-01" sorts before every other date, and the PostgreSQL driver writes no date
// beyond year 9999. A value after every date keeps the range what it means.
static QVariant beyondLastDay(Backend backend)
{
    return backend == Backend::SQLite ? QStringLiteral("9999-12-32") : QStringLiteral("infinity");
}

QVariant Db::bindable(const QVariant& v) const
{
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return QVariant();
        if (d.year() > 9999)
            return beyondLastDay(settings_.backend);
        if (settings_.backend == Backend::SQLite)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        return d;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            return QVariant();
        // Seconds are enough and keep both backends' texts equal.
        if (t.date().year() > 9999)
            return beyondLastDay(settings_.backend);
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return v;
    }
}

bool Db::brokenLink() const
{
    if (settings_.backend != Backend::PostgreSQL)
        return false;
    PGconn* conn = pgConnection(handle());
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

void Db::fail(const QSqlError& e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    const QString state = e.nativeErrorCode();
    if (settings_.backend == Backend::PostgreSQL) {
        // Class 08 and the server's shutdown codes: this connection is gone.
        if (brokenLink() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) {
            lost_ = true;
            LogError(QStringLiteral("数据库连接已断开: ") + settings_.describe() + QLatin1Char(' ') + text, {settings_.password});
            throw Error(kLost);
        }
        if (state == QLatin1String("57014"))
            throw Error(QStringLiteral("错误:数据库操作超过 %1 秒没有完成，已经取消，没有保存任何内容。")
                            .arg(seconds(settings_.statementTimeoutMs)));
    } else {
        const int code = state.toInt();
        if (code % 256 == 5 || code % 256 == 6 || text.contains(QLatin1String("database is locked")))
            throw Error(kBusy);
    }
    throw dbError(text);
}

bool Db::watched(const std::function<bool()>& statement)
{
    PGconn* conn = settings_.backend == Backend::PostgreSQL && settings_.statementTimeoutMs > 0 ? pgConnection(handle()) : nullptr;
    if (!conn)
        return statement();
    if (!watchdog_)
        watchdog_ = std::make_unique<Watchdog>();
    watchdog_->arm(PQsocket(conn), watchdogMs(settings_.statementTimeoutMs));
    const bool ok = statement();
    if (watchdog_->disarm()) {
        // Cut just as the answer came: the statement stands, the connection does not.
        lost_ = true;
        if (ok)
            return ok;
        LogError(QStringLiteral("数据库服务器没有响应: ") + settings_.describe());
        throw Error(QStringLiteral("错误:数据库服务器 %1 秒没有响应，连接已断开，本次操作没有保存任何内容。")
                        .arg(seconds(watchdogMs(settings_.statementTimeoutMs))));
    }
    return ok;
}

void Db::ensureConnected()
{
    if (!lost_)
        return;
    // The open transaction went with the old connection; only a new command may reconnect.
    if (depth_ > 0)
        throw Error(kLost);
    close();
    QString why;
    if (!open(&why)) {
        lost_ = true;
        throw Error(QStringLiteral("错误:数据库连接已断开，重新连接失败：") + settings_.hidePassword(firstLine(why)));
    }
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds, bool forwardOnly)
{
    ensureConnected();
    QSqlDatabase db = handle();
    if (!db.isOpen())
        throw dbError(QStringLiteral("数据库未连接"));
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (binds.isEmpty()) {
        if (!watched([&] { return q.exec(sql); }))
            fail(q.lastError());
        return q;
    }
    if (!watched([&] { return q.prepare(sql); }))
        fail(q.lastError());
    return run(q, binds);
}

QSqlQuery Db::run(QSqlQuery& q, const QVariantList& binds)
{
    for (int k = 0; k < binds.size(); ++k)
        q.bindValue(k, bindable(binds[k]));
    if (!watched([&] { return q.exec(); })) {
        const QSqlError e = q.lastError();
        q.finish();
        fail(e);
    }
    return q;
}

QSqlQuery& Db::prepared(const QString& sql)
{
    ensureConnected();
    auto it = prepared_->queries.find(sql);
    if (it != prepared_->queries.end())
        return *it;
    QSqlDatabase db = handle();
    if (!db.isOpen())
        throw dbError(QStringLiteral("数据库未连接"));
    if (prepared_->queries.size() >= kMaxPrepared)
        prepared_->queries.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!watched([&] { return q.prepare(sql); }))
        fail(q.lastError());
    return *prepared_->queries.insert(sql, q);
}

namespace {

// The driver's own handle of a result (its metatype is named after the pointer type).
template <class T>
T* resultHandle(const QSqlQuery& q, const char* typeName)
{
    const QSqlResult* r = q.result();
    const QVariant h = r ? r->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(h.constData());
}

void appendSqliteCell(sqlite3_stmt* st, int i, ColumnStore& c)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: c.appendLoadedInt64(sqlite3_column_int64(st, i)); break;
    case SQLITE_FLOAT: c.appendLoadedReal(sqlite3_column_double(st, i)); break;
    case SQLITE_NULL: c.appendLoadedNull(QMetaType::QString); break;
    case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
        c.appendLoaded(QByteArray(bytes, sqlite3_column_bytes(st, i)));
        break;
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        c.appendLoadedUtf8(text, sqlite3_column_bytes(st, i));
        break;
    }
    }
}

// Result columns whose text is turned into a value here, as the driver turns it; any other
// type (times among them) is left to the driver.
enum class PgKind { Driver, Text, Int, Int64, Real, Bool, Date, Timestamp };

PgKind pgKind(Oid type)
{
    switch (type) {
    case 25: case 1042: case 1043: return PgKind::Text;   // text, char(n), varchar
    case 21: case 23: return PgKind::Int;                  // int2, int4
    case 20: return PgKind::Int64;
    case 700: case 701: case 1700: return PgKind::Real;    // float4, float8, numeric
    case 16: return PgKind::Bool;
    case 1082: return PgKind::Date;
    case 1114: return PgKind::Timestamp;   // without time zone: the wall-clock time as stored
    default: return PgKind::Driver;
    }
}

int nullType(PgKind kind)
{
    switch (kind) {
    case PgKind::Int: return QMetaType::Int;
    case PgKind::Int64: return QMetaType::LongLong;
    case PgKind::Real: return QMetaType::Double;
    case PgKind::Bool: return QMetaType::Bool;
    case PgKind::Date: return QMetaType::QDate;
    case PgKind::Timestamp: return QMetaType::QDateTime;
    default: return QMetaType::QString;
    }
}

template <class T>
bool parseWhole(const char* text, int size, T* out)
{
    const auto [end, ec] = std::from_chars(text, text + size, *out);
    return ec == std::errc() && end == text + size;
}

// False when the text is not in the plain form read here; the driver reads it then.
bool appendPgCell(PGresult* res, int row, int i, PgKind kind, ColumnStore& c)
{
    if (PQgetisnull(res, row, i)) {
        c.appendLoadedNull(nullType(kind));
        return true;
    }
    const char* text = PQgetvalue(res, row, i);
    const int size = PQgetlength(res, row, i);
    switch (kind) {
    case PgKind::Text: c.appendLoadedUtf8(text, size); return true;
    case PgKind::Int: {
        int v;
        if (!parseWhole(text, size, &v))
            return false;
        c.appendLoadedInt(v);
        return true;
    }
    case PgKind::Int64: {
        // The driver gives a bigint without a sign as unsigned.
        qint64 v;
        if (!parseWhole(text, size, &v))
            return false;
        if (v < 0)
            c.appendLoadedInt64(v);
        else
            c.appendLoaded(QVariant(qulonglong(v)));
        return true;
    }
    case PgKind::Real: {
        double v;
        if (!parseWhole(text, size, &v) || !std::isfinite(v))
            return false;
        c.appendLoadedReal(v);
        return true;
    }
    case PgKind::Bool:
        if (size != 1 || (text[0] != 't' && text[0] != 'f'))
            return false;
        c.appendLoaded(QVariant(text[0] == 't'));
        return true;
    case PgKind::Date:
    case PgKind::Timestamp: {
        // yyyy-MM-dd, then for a timestamp " HH:mm:ss" and at most milliseconds; any other
        // form (a year before 1 or after 9999, finer fractions) is the driver's.
        const bool stamp = kind == PgKind::Timestamp;
        int y, m, d, hh = 0, mm = 0, ss = 0, ms = 0;
        if (size < 10 || text[4] != '-' || text[7] != '-' || !parseWhole(text, 4, &y) || !parseWhole(text + 5, 2, &m)
            || !parseWhole(text + 8, 2, &d))
            return false;
        if (!stamp && size != 10)
            return false;
        if (stamp) {
            if (size < 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' || !parseWhole(text + 11, 2, &hh)
                || !parseWhole(text + 14, 2, &mm) || !parseWhole(text + 17, 2, &ss))
                return false;
            if (size > 19) {
                const int digits = size - 20;
                if (text[19] != '.' || digits < 1 || digits > 3 || !parseWhole(text + 20, digits, &ms))
                    return false;
                ms *= digits == 1 ? 100 : digits == 2 ? 10 : 1;
            }
        }
        const QDate day(y, m, d);
        const QTime time(hh, mm, ss, ms);
        if (!day.isValid() || !time.isValid())
            return false;
        if (stamp)
            c.appendLoadedDateTime(day, time.msecsSinceStartOfDay());
        else
            c.appendLoaded(QVariant(day));
        return true;
    }
    default: return false;
    }
}

} // namespace

int Db::loadColumns(const QString& sql, const QVariantList& binds, QStringList* names,
                    std::vector<ColumnStore>* cols, bool direct)
{
    QSqlQuery q = exec(sql, binds, true);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        names->append(rec.fieldName(i));
    cols->assign(size_t(n), ColumnStore());
    int count = 0;
    sqlite3_stmt* st = direct ? resultHandle<sqlite3_stmt>(q, "sqlite3_stmt*") : nullptr;
    if (st && sqlite3_column_count(st) == n) {
        // The driver stepped to the first row when it ran the statement and hands that row to
        // next() without stepping: the statement stands on it, the rest are ours to step.
        if (q.next()) {
            int rc;
            do {
                for (int i = 0; i < n; ++i)
                    appendSqliteCell(st, i, (*cols)[size_t(i)]);
                ++count;
            } while ((rc = sqlite3_step(st)) == SQLITE_ROW);
            if (rc != SQLITE_DONE) {
                const QSqlError e(QString(), QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))),
                                  QSqlError::StatementError, QString::number(rc));
                q.finish();
                fail(e);
            }
        }
    } else {
        // PostgreSQL hands the rows over one result each; their texts of common types are read
        // here, without the driver's variant and string per value.
        const bool pg = direct && settings_.backend == Backend::PostgreSQL;
        std::vector<PgKind> kinds;
        while (q.next()) {
            PGresult* res = pg ? resultHandle<PGresult>(q, "pg_result*") : nullptr;
            const int row = res && PQntuples(res) > 1 ? q.at() : 0;
            if (res && (row >= PQntuples(res) || PQnfields(res) != n))
                res = nullptr;
            if (res && kinds.empty())
                for (int i = 0; i < n; ++i)
                    kinds.push_back(pgKind(PQftype(res, i)));
            for (int i = 0; i < n; ++i) {
                ColumnStore& c = (*cols)[size_t(i)];
                if (!res || kinds[size_t(i)] == PgKind::Driver || !appendPgCell(res, row, i, kinds[size_t(i)], c))
                    c.appendLoaded(q.value(i));
            }
            ++count;
        }
    }
    if (q.lastError().isValid()) {
        const QSqlError e = q.lastError();
        q.finish();
        fail(e);
    }
    q.finish();
    for (ColumnStore& c : *cols)
        c.squeeze();
    return count;
}

QSqlQuery& Db::runAtOnce(const QString& sql, const QVariantList& binds, QSqlQuery& own)
{
    if (binds.isEmpty()) {
        own = exec(sql);
        return own;
    }
    QSqlQuery& q = prepared(sql);
    run(q, binds);
    return q;
}

QVariant Db::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery own;
    QSqlQuery& q = runAtOnce(sql, binds, own);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

QVariantList Db::column(const QString& sql, const QVariantList& binds)
{
    QSqlQuery own;
    QSqlQuery& q = runAtOnce(sql, binds, own);
    QVariantList out;
    while (q.next())
        out << q.value(0);
    q.finish();
    return out;
}

int Db::execCount(const QString& sql, const QVariantList& binds)
{
    QSqlQuery own;
    QSqlQuery& q = runAtOnce(sql, binds, own);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

void Db::begin()
{
    if (depth_ == 0) {
        exec(settings_.backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        rollbackOnly_ = false;
    }
    ++depth_;
}

void Db::commit()
{
    if (depth_ <= 0)
        return;
    if (depth_ > 1) {
        --depth_;
        return;
    }
    if (rollbackOnly_) {
        rollback();
        throw Error(QStringLiteral("错误:事务已回滚"));
    }
    depth_ = 0;
    // Never COMMIT on a connection opened again since BEGIN: it would report a success.
    if (lost_)
        throw Error(kLost);
    exec(QStringLiteral("COMMIT"));
}

void Db::rollback()
{
    if (depth_ <= 0)
        return;
    if (depth_ > 1) {
        // The outer command must not commit what an inner step gave up.
        --depth_;
        rollbackOnly_ = true;
        return;
    }
    depth_ = 0;
    rollbackOnly_ = false;
    // A lost connection took its transaction with it.
    if (handle().isOpen() && !lost_)
        exec(QStringLiteral("ROLLBACK"));
}

QDateTime Db::serverNow()
{
    const QVariant v = scalar(settings_.backend == Backend::SQLite
                                  ? QStringLiteral("SELECT datetime('now','localtime')")
                                  : QStringLiteral("SELECT CAST(LOCALTIMESTAMP(0) AS TEXT)"));
    return toDateTime(v);
}

void Db::lockTableForKey(const QString& table)
{
    // SQLite: BEGIN IMMEDIATE already holds the one write lock for the whole file.
    if (settings_.backend != Backend::PostgreSQL)
        return;
    checkIdentifier(table);
    // An advisory lock in a key space of its own (two keys), apart from lockKey's names: a
    // table lock taken after writing to the table would deadlock two writers of it.
    scalar(QStringLiteral("SELECT pg_advisory_xact_lock(1, hashtext(CAST(? AS TEXT)))"), {table.toLower()});
}

void Db::lockRow(const QString& table, const QString& key, const QVariant& id)
{
    if (settings_.backend != Backend::PostgreSQL)
        return;
    checkIdentifier(table);
    checkIdentifier(key);
    scalar(QStringLiteral("select %2 from %1 where %2=? for update").arg(table, key), {id});
}

void Db::lockKey(const QString& name)
{
    if (settings_.backend != Backend::PostgreSQL)
        return;
    scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS TEXT)))"), {name});
}

void Db::lockKeys(const QStringList& names)
{
    if (settings_.backend != Backend::PostgreSQL || names.isEmpty())
        return;
    if (names.size() == 1)
        return lockKey(names.front());
    // One array value; the function scan takes the names in the array's order.
    QStringList quoted;
    for (QString n : names)
        quoted << QLatin1Char('"') + n.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""))
                      + QLatin1Char('"');
    scalar(QStringLiteral("SELECT count(*) FROM (SELECT pg_advisory_xact_lock(hashtext(k)) FROM unnest(CAST(? AS TEXT[])) AS t(k)) x"),
           {QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}')});
}

QString Db::likeOp() const
{
    return settings_.backend == Backend::PostgreSQL ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QStringList Db::tableNames()
{
    QStringList out;
    QSqlQuery q = exec(settings_.backend == Backend::SQLite
                           ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
                           : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema=current_schema() AND table_type='BASE TABLE' ORDER BY table_name"));
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}

QDate toDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.size() >= 10)
        return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    return {};
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (s.size() == 10)
        return QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).startOfDay();
    return QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double roundTo(double v, int scale)
{
    // Every value a data set loads passes here: powers of ten up to 10^22 are exact doubles,
    // so a table gives what pow gives without its cost.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double f = scale >= 0 && scale <= 22 ? kPowers[scale] : std::pow(10.0, scale);
    // Beyond 2^52 units of the scale a double has no digits left to cut, and multiplying
    // would only add error: 1e15 must stay 1e15.
    if (!std::isfinite(v) || std::fabs(v) * f >= 4503599627370496.0)
        return v;
    return std::round(v * f) / f;
}

double toNumber(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    return roundTo(v.toDouble(), 8);
}

} // namespace pm
