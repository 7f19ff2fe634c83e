#include "db.h"

#include "error.h"
#include "fieldlimits.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <chrono>
#include <cmath>
#include <sqlite3.h>
#include <thread>

namespace pm {

QHash<QString, QString> ReadIniSection(const QString& path, const QString& section)
{
    QHash<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    bool inside = false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inside = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inside || eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.startsWith(QLatin1Char('"'))) {
            QString quoted;
            for (int k = 1; k < value.size(); ++k) {
                if (value[k] == QLatin1Char('"')) {
                    if (k + 1 < value.size() && value[k + 1] == QLatin1Char('"')) {
                        quoted += QLatin1Char('"');
                        ++k;
                        continue;
                    }
                    break;
                }
                quoted += value[k];
            }
            value = quoted;
        }
        out.insert(line.left(eq).trimmed().toLower(), value);
    }
    return out;
}

ConnectionSettings ConnectionSettings::fromIni(const QString& iniPath, const QString& defaultFile)
{
    ConnectionSettings s;
    const QFileInfo fi(iniPath);
    const QString dir = fi.absolutePath();
    s.file = defaultFile.isEmpty() ? QDir(dir).filePath(QStringLiteral("jqgz.db")) : defaultFile;
    if (!fi.exists())
        return s;
    // Not QSettings: it would split a password at a comma and take ; as a comment.
    const QHash<QString, QString> ini = ReadIniSection(iniPath, QStringLiteral("connection"));
    const QString driver = ini.value(QStringLiteral("driver")).trimmed().toLower();
    if (driver == QLatin1String("postgres") || driver == QLatin1String("postgresql") || driver == QLatin1String("qpsql")) {
        s.backend = Backend::PostgreSQL;
        s.host = ini.value(QStringLiteral("host"), QStringLiteral("localhost"));
        s.port = ini.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
        s.database = ini.value(QStringLiteral("database"), QStringLiteral("jqgz"));
        s.user = ini.value(QStringLiteral("user"));
        s.password = ini.value(QStringLiteral("password"));
        for (const char* key : {"sslmode", "sslrootcert"}) {
            const QString k = QString::fromLatin1(key);
            if (ini.contains(k))
                s.options.append({k, ini.value(k)});
        }
    } else {
        const QString file = ini.value(QStringLiteral("file")).trimmed();
        if (!file.isEmpty())
            s.file = QDir::isAbsolutePath(file) ? file : QDir(dir).filePath(file);
    }
    return s;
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

[[noreturn]] void throwQueryError(const QSqlError& e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    throw dbError(text);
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

// How long an embedded database's client waits for another one's write lock.
constexpr int kBusyTimeoutMs = 10000;

// Waiting for another client's write lock: asked again every few milliseconds for the whole
// timeout. SQLite's own wait asks only every 100 ms after the first third of a second, so
// under steady writing from several processes a waiting client loses every time to the ones
// that just began asking, and runs out of time.
int waitForWriteLock(void*, int count)
{
    thread_local QElapsedTimer waiting;
    if (count == 0)
        waiting.start();
    if (waiting.elapsed() >= kBusyTimeoutMs)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

} // namespace

QString ConnectionSettings::failureMessage(const QString& detail) const
{
    QString why;
    for (const QString& line : detail.split(QLatin1Char('\n'))) {
        why = line.trimmed();
        if (!why.isEmpty())
            break;
    }
    why = hidePassword(why);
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
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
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
        bool timeoutGiven = false;
        for (const auto& [key, value] : settings_.options) {
            if (value.contains(QLatin1Char(';'))) {
                settingsError_ = QStringLiteral("连接参数 %1 不能含有“;”").arg(key);
                continue;
            }
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
            options << libpqOption(key, value);
        }
        if (!timeoutGiven)
            options.prepend(QStringLiteral("connect_timeout=5"));
        db.setConnectOptions(options.join(QLatin1Char(';')));
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
}

Db::~Db()
{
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
    try {
        if (settings_.backend == Backend::SQLite) {
            const QVariant h = db.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                if (sqlite3* handle = *static_cast<sqlite3* const*>(h.constData()))
                    sqlite3_busy_handler(handle, waitForWriteLock, nullptr);
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } else {
            exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
        }
    } catch (const Error& e) {
        if (error) *error = e.text();
        db.close();
        return false;
    }
    depth_ = 0;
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
        if (settings_.backend == Backend::SQLite)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        return d;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            return QVariant();
        // Seconds are enough and keep both backends' texts equal.
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return v;
    }
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds, bool forwardOnly)
{
    QSqlDatabase db = handle();
    if (!db.isOpen())
        throw dbError(QStringLiteral("数据库未连接"));
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            throwQueryError(q.lastError());
        return q;
    }
    if (!q.prepare(sql))
        throwQueryError(q.lastError());
    return run(q, binds);
}

QSqlQuery Db::run(QSqlQuery& q, const QVariantList& binds)
{
    for (int k = 0; k < binds.size(); ++k)
        q.bindValue(k, bindable(binds[k]));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        throwQueryError(e);
    }
    return q;
}

QSqlQuery& Db::prepared(const QString& sql)
{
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
    if (!q.prepare(sql))
        throwQueryError(q.lastError());
    return *prepared_->queries.insert(sql, q);
}

QVariant Db::scalar(const QString& sql, const QVariantList& binds)
{
    if (binds.isEmpty()) {
        QSqlQuery q = exec(sql, binds);
        QVariant v;
        if (q.next())
            v = q.value(0);
        q.finish();
        return v;
    }
    QSqlQuery& q = prepared(sql);
    run(q, binds);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

int Db::execCount(const QString& sql, const QVariantList& binds)
{
    if (binds.isEmpty()) {
        QSqlQuery q = exec(sql, binds);
        const int n = q.numRowsAffected();
        q.finish();
        return n;
    }
    QSqlQuery& q = prepared(sql);
    run(q, binds);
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
    if (handle().isOpen())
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
