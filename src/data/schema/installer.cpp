#include "installer.h"

#include "platform/core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace pm {

QString SchemaInstaller::resource(const QString& name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("错误:缺少脚本 ") + name);
    return QString::fromUtf8(f.readAll());
}

QStringList SchemaInstaller::statements(const QString& script)
{
    static const QRegularExpression bodyStart(QStringLiteral("^\\s*BEGIN\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QStringList out;
    QString current;
    const auto lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        // A trigger's body holds statements of its own: it ends at its closing END; (SQLite)
        // or after its $$-quoted body (PostgreSQL).
        const bool inBody = current.count(QLatin1String("$$")) % 2 == 1
            || (current.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive)
                && current.contains(bodyStart) && t.compare(QLatin1String("END;"), Qt::CaseInsensitive) != 0);
        if (t.endsWith(QLatin1Char(';')) && !inBody) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QStringList SchemaInstaller::tableNames()
{
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QStringList out;
    auto it = create.globalMatch(resource(QStringLiteral("sqlite.sql")));
    while (it.hasNext())
        out << it.next().captured(1).toLower();
    return out;
}

int SchemaInstaller::runScript(const QString& name)
{
    const QStringList list = statements(resource(name));
    for (const QString& s : list)
        db_.execCount(s);
    return int(list.size());
}

SchemaInstaller::Result SchemaInstaller::create(bool withDemo)
{
    if (!db_.tableNames().isEmpty())
        throw Error(QStringLiteral("错误:数据库中已有数据表，未做任何改动"));
    Result r;
    Transaction tx(db_);
    runScript(db_.backend() == Backend::SQLite ? QStringLiteral("sqlite.sql") : QStringLiteral("postgres.sql"));
    r.seedStatements = runScript(QStringLiteral("seed.sql"));
    if (withDemo)
        r.demoStatements = runScript(QStringLiteral("demo.sql"));
    tx.commit();
    r.tables = int(db_.tableNames().size());
    return r;
}

int SchemaInstaller::loadDemo()
{
    Transaction tx(db_);
    const int n = runScript(QStringLiteral("demo.sql"));
    tx.commit();
    return n;
}

QString SchemaInstaller::fillBalances()
{
    return QStringLiteral(
        "insert into ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je) "
        "select s.sub_wpid, h.ckid, coalesce(s.sub_scph, ''), sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), "
        "sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0)) from dbjlsub s join dbjl h on h.ID = s.sub_id "
        "where h.ckid is not null and s.sub_wpid is not null group by s.sub_wpid, h.ckid, coalesce(s.sub_scph, '')");
}

QString SchemaInstaller::fillStock()
{
    return QStringLiteral(
        "insert into ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl) "
        "select s.sub_wpid, h.ckid, sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0)), "
        "sum(case when s.sub_fg = -1 then coalesce(s.sub_wpsl, 0) else 0 end) from dbjlsub s join dbjl h on h.ID = s.sub_id "
        "where h.ckid is not null and s.sub_wpid is not null group by s.sub_wpid, h.ckid");
}

QString SchemaInstaller::script() const
{
    return resource(db_.backend() == Backend::SQLite ? QStringLiteral("sqlite.sql") : QStringLiteral("postgres.sql"));
}

QStringList SchemaInstaller::missingIndexes()
{
    // Only plain indexes: a unique one could fail on rows an earlier version let in, and one
    // that comes with a new table comes with that table's own step.
    static const QRegularExpression plainIndex(QStringLiteral("^CREATE\\s+INDEX\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+ON\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QSet<QString> have;
    QSqlQuery q = db_.exec(db_.backend() == Backend::SQLite
                               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'")
                               : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname=current_schema()"));
    while (q.next())
        have.insert(q.value(0).toString().toLower());
    q.finish();
    const QStringList tables = db_.tableNames();
    QStringList out;
    for (const QString& s : statements(script())) {
        const QRegularExpressionMatch m = plainIndex.match(s);
        if (m.hasMatch() && !have.contains(m.captured(1).toLower()) && tables.contains(m.captured(2).toLower()))
            out << s;
    }
    return out;
}

QStringList SchemaInstaller::dropsOf(const QStringList& created) const
{
    // What each statement creates, dropped if it is there, the last made first.
    static const QRegularExpression made(
        QStringLiteral("^CREATE\\s+(TABLE|FUNCTION|TRIGGER|INDEX)\\s+([A-Za-z_][A-Za-z0-9_]*)(?:.*?\\sON\\s+([A-Za-z_][A-Za-z0-9_]*))?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const bool lite = db_.backend() == Backend::SQLite;
    QStringList out;
    for (const QString& s : created) {
        const QRegularExpressionMatch m = made.match(s);
        if (!m.hasMatch())
            continue;
        const QString kind = m.captured(1).toUpper(), name = m.captured(2);
        if (kind == QLatin1String("FUNCTION"))
            out.prepend(QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE").arg(name));
        else if (kind == QLatin1String("TRIGGER"))
            out.prepend(lite ? QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name)
                             : QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, m.captured(3)));
        else
            out.prepend(QStringLiteral("DROP %1 IF EXISTS %2").arg(kind, name));
    }
    return out;
}

QStringList SchemaInstaller::triggerNames() const
{
    QSqlQuery q = db_.exec(db_.backend() == Backend::SQLite
                               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'")
                               : QStringLiteral("SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid=t.tgrelid "
                                                "JOIN pg_namespace n ON n.oid=c.relnamespace "
                                                "WHERE NOT t.tgisinternal AND n.nspname=current_schema()"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

bool SchemaInstaller::upgrade()
{
    // The kept tables a later version added, each with its triggers (the script's sections from
    // its marker to the end), filled from the lines. The balances' section comes first in the
    // script, so adding it adds the item stock too. A kept table counts only with the trigger
    // that keeps it: on PostgreSQL a backup from before it restores the lines' tables without
    // that trigger and leaves the table with the figures it had, so it is made again.
    struct Kept {
        QString table, marker, trigger;
        QStringList fills;
    };
    const bool lite = db_.backend() == Backend::SQLite;
    const QList<Kept> kept{{QStringLiteral("ck_balance"), QStringLiteral("-- ===================== stock balances"),
                            lite ? QStringLiteral("tr_dbjlsub_balance_ins") : QStringLiteral("tr_dbjlsub_balance"),
                            {fillBalances(), fillStock()}},
                           {QStringLiteral("ck_stock"), QStringLiteral("-- ===================== item stock"),
                            lite ? QStringLiteral("tr_dbjlsub_stock_ins") : QStringLiteral("tr_dbjlsub_stock"), {fillStock()}}};
    const auto lacking = [this, &kept]() -> const Kept* {
        const QStringList tables = db_.tableNames();
        if (!tables.contains(QStringLiteral("dbjlsub")))
            return nullptr;
        const QStringList triggers = triggerNames();
        for (const Kept& k : kept)
            if (!tables.contains(k.table) || !triggers.contains(k.trigger))
                return &k;
        return nullptr;
    };
    bool changed = false;
    if (lacking()) {
        Transaction tx(db_);
        // Two clients starting at once: the second finds the work done.
        db_.lockKey(QStringLiteral("schema.upgrade"));
        if (const Kept* k = lacking()) {
            const QString text = script();
            const qsizetype from = text.indexOf(k->marker);
            if (from < 0)
                throw Error(QStringLiteral("错误:脚本中缺少库存余额部分"));
            const QStringList section = statements(text.mid(from));
            for (const QString& s : dropsOf(section) + section + k->fills)
                db_.execCount(s);
            changed = true;
        }
        tx.commit();   // nothing written when the other client did it; a caller's transaction goes on
    }
    // Indexes a later version added, so that an older database is read as fast as a new one.
    // Without them it is only slower: a login that may not create them still starts (the
    // owner's next start adds them), and inside a caller's transaction they wait for a start.
    if (db_.inTransaction() || missingIndexes().isEmpty())
        return changed;
    try {
        Transaction tx(db_);
        db_.lockKey(QStringLiteral("schema.upgrade"));
        const QStringList missing = missingIndexes();
        for (const QString& s : missing)
            db_.execCount(s);
        tx.commit();
        changed = changed || !missing.isEmpty();
    } catch (const Error& e) {
        qWarning().noquote() << "索引未能建立:" << e.text();
    }
    return changed;
}

bool CreateEmbeddedDatabase(const QString& file, QString* error)
{
    // Built under another name and renamed when complete: a failure leaves no half database
    // for the next start to open.
    const QString temp = file + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        if (error)
            *error = QStringLiteral("无法建立文件夹 ") + QFileInfo(file).absolutePath();
        return false;
    }
    bool ok = false;
    {
        Db db(ConnectionSettings::sqliteFile(temp), QStringLiteral("pm_first_start"));
        if (db.open(error)) {
            try {
                SchemaInstaller(db).create(false);
                ok = true;
            } catch (const Error& e) {
                if (error)
                    *error = e.text();
            }
            db.close();
        }
    }
    QFile::remove(temp + QStringLiteral("-wal"));
    QFile::remove(temp + QStringLiteral("-shm"));
    if (ok && !QFile::rename(temp, file)) {
        ok = false;
        if (error)
            *error = QStringLiteral("无法写入 ") + file;
    }
    if (!ok)
        QFile::remove(temp);
    return ok;
}

} // namespace pm
