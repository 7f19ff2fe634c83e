#include "db.h"

#include "error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>

namespace pm {

ConnectionSettings ConnectionSettings::fromIni(const QString& iniPath, const QString& defaultFile)
{
    ConnectionSettings s;
    const QFileInfo fi(iniPath);
    const QString dir = fi.absolutePath();
    s.file = defaultFile.isEmpty() ? QDir(dir).filePath(QStringLiteral("jqgz.db")) : defaultFile;
    if (!fi.exists())
        return s;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("connection"));
    const QString driver = ini.value(QStringLiteral("driver")).toString().trimmed().toLower();
    if (driver == QLatin1String("postgres") || driver == QLatin1String("postgresql") || driver == QLatin1String("qpsql")) {
        s.backend = Backend::PostgreSQL;
        s.host = ini.value(QStringLiteral("host"), QStringLiteral("localhost")).toString();
        s.port = ini.value(QStringLiteral("port"), 5432).toInt();
        s.database = ini.value(QStringLiteral("database"), QStringLiteral("jqgz")).toString();
        s.user = ini.value(QStringLiteral("user")).toString();
        s.password = ini.value(QStringLiteral("password")).toString();
    } else {
        const QString file = ini.value(QStringLiteral("file")).toString().trimmed();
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
    const auto parts = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString k = p.left(eq).toLower(), v = p.mid(eq + 1);
        if (k == QLatin1String("host")) s.host = v;
        else if (k == QLatin1String("port")) s.port = v.toInt();
        else if (k == QLatin1String("dbname") || k == QLatin1String("database")) s.database = v;
        else if (k == QLatin1String("user")) s.user = v;
        else if (k == QLatin1String("password")) s.password = v;
    }
    return s;
}

QString ConnectionSettings::describe() const
{
    if (backend == Backend::SQLite)
        return QStringLiteral("SQLite %1").arg(file);
    return QStringLiteral("PostgreSQL %1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

Db::Db(ConnectionSettings settings, QString connectionName)
    : settings_(std::move(settings)), name_(std::move(connectionName))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        settings_.backend == Backend::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
    if (settings_.backend == Backend::SQLite) {
        db.setDatabaseName(settings_.file);
        // Another client holding the write lock makes us wait, not fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
        db.setDatabaseName(settings_.database);
        if (!settings_.user.isEmpty())
            db.setUserName(settings_.user);
        if (!settings_.password.isEmpty())
            db.setPassword(settings_.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
}

Db::~Db()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool Db::open(QString* error)
{
    QSqlDatabase db = handle();
    if (settings_.backend == Backend::SQLite && !settings_.file.isEmpty() && settings_.file != QLatin1String(":memory:")) {
        // The driver would create an empty file silently; a wrong path should fail instead.
        if (!QFileInfo(QFileInfo(settings_.file).absolutePath()).isDir()) {
            if (error) *error = QStringLiteral("folder not found: %1").arg(QFileInfo(settings_.file).absolutePath());
            return false;
        }
    }
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    try {
        if (settings_.backend == Backend::SQLite) {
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
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& b : binds)
                q.addBindValue(bindable(b));
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        QString text = e.databaseText().trimmed();
        if (text.isEmpty())
            text = e.text().trimmed();
        throw dbError(text);
    }
    return q;
}

QVariant Db::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

int Db::execCount(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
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
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(table).hasMatch())
        throw Error(QStringLiteral("错误:无效的表名 ") + table);
    // Readers go on; a second writer of the same table waits until we commit.
    exec(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
}

void Db::lockKey(const QString& name)
{
    if (settings_.backend != Backend::PostgreSQL)
        return;
    exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS TEXT)))"), {name});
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
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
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
    const double f = std::pow(10.0, scale);
    const double r = std::round(v * f) / f;
    return std::isfinite(r) ? r : v;
}

double toNumber(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    return roundTo(v.toDouble(), 8);
}

} // namespace pm
