/*
 * Thin helpers over one Db: reconnecting, running statements and counting a query's rows, reading
 * the server clock, treating some dates as empty, rounding and zero padding, and ini reads and
 * writes. A failing statement throws from Db::exec; the bool results only tell of blank input or a
 * failed open.
 */
#include "kvntool.h"

#include "apppaths.h"

#include "error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pm {

// Closing first makes every call a fresh connection; the result and error text come from open.
bool TKVNTOOL::Connect(QString* error)
{
    db_.close();
    return db_.open(error);
}

bool TKVNTOOL::ExecSql(const QString& sql, const QVariantList& binds)
{
    // Blank text returns false without touching the database; a failing statement throws instead
    // of returning false.
    if (sql.trimmed().isEmpty())
        return false;
    QSqlQuery q = db_.exec(sql, binds);
    // Frees the result at once, since its rows are never read.
    q.finish();
    return true;
}

int TKVNTOOL::OpenQuery(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    // Scrollable so last() can count: the last row's index plus one is the count, then the cursor
    // goes back before the first row so next() yields row one. Non-select statements and empty
    // results give 0.
    q = db_.exec(sql, binds, false);
    if (!q.isSelect() || !q.last())
        return 0;
    const int n = q.at() + 1;
    q.seek(QSql::BeforeFirstRow);
    return n;
}

QDate TKVNTOOL::ServerDate() { return db_.serverDate(); }

QDateTime TKVNTOOL::ServerTimeOnDate(const QDate& date)
{
    if (IsNoDate(date))
        return {};
    // The date from the caller, the time of day from the server's clock.
    return QDateTime(date, db_.serverNow().time());
}

bool TKVNTOOL::IsNoDate(const QDate& date)
{
    // Dates in these two years count as no date, like invalid ones; they go to the database as
    // null.
    return !date.isValid() || date.year() == 1899 || date.year() == 1905;
}

QVariant TKVNTOOL::DateToSql(const QDate& date)
{
    if (IsNoDate(date))
        return QVariant();
    return date;
}

QVariant TKVNTOOL::DateTimeToSql(const QDateTime& moment)
{
    if (!moment.isValid() || IsNoDate(moment.date()))
        return QVariant();
    return moment;
}

QDate TKVNTOOL::MakeMonthStart(int year, int month) { return QDate(year, month, 1); }

QDate TKVNTOOL::MonthStart(const QDate& date) { return MakeMonthStart(date.year(), date.month()); }

double TKVNTOOL::RoundByFormat(const QString& format, double value)
{
    // "#,##0.00" gives 2 places, "0.0#" also 2; counting stops at the first other character, and
    // no point means a whole number.
    const int dot = format.indexOf(QLatin1Char('.'));
    int places = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
            ++places;
    // Through text, as the display shows it, so 2.675 rounds as the user reads it.
    return QString::number(value, 'f', places).toDouble();
}

QString TKVNTOOL::PadZeros(const QString& text, int width)
{
    // Every space becomes a zero, including spaces in the text: "42" at width 5 is "00042", "a b"
    // is "00a0b".
    QString s = text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
    s.replace(QLatin1Char(' '), QLatin1Char('0'));
    return s;
}

QString TKVNTOOL::AppDir()
{
    // Always ends with a slash; without an application object it is the working folder.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString TKVNTOOL::ReadIniString(const QString& section, const QString& key, const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return {};
    QSettings ini(fileName, QSettings::IniFormat);
    return ini.value(section + QLatin1Char('/') + key).toString();
}

void TKVNTOOL::WriteIniString(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    QSettings ini(fileName, QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value);
    // Writes to disk now rather than when the object goes.
    ini.sync();
}

QString TKVNTOOL::BackupFileName(const QDateTime& moment, const QString& iniFile)
{
    const QString ini = iniFile.isEmpty() ? AppPaths::current().settingsFile : iniFile;
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The [system] database value followed by the date and time fields unpadded, so month 3 gives
    // "3", not "03", and the name's length varies.
    return ReadIniString(QStringLiteral("system"), QStringLiteral("database"), ini)
        + QString::number(d.year()) + QString::number(d.month()) + QString::number(d.day())
        + QString::number(t.hour()) + QString::number(t.minute()) + QString::number(t.second());
}

} // namespace pm
