#pragma once
#include "db.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace pm {

// The tool service every screen and business object runs its statements through.
// Window operations (messages, grid printing, export, wait box) live in the widgets layer.
class TKVNTOOL {
public:
    explicit TKVNTOOL(Db& db) : db_(db) {}
    virtual ~TKVNTOOL() = default;

    Db& db() const { return db_; }

    // Opens the connection. The caller shows "连接失败" when this is false.
    bool Connect(QString* error = nullptr);

    // false, running nothing, for an all-blank statement; errors throw "错误:" + database text.
    bool ExecSql(const QString& sql, const QVariantList& binds = {});
    // Runs a statement into a query and returns its row count (the whole result is read).
    int OpenQuery(QSqlQuery& q, const QString& sql, const QVariantList& binds = {});

    QDate ServerDate();
    // The date with the server's current time of day; a null value for no date.
    QDateTime ServerTimeOnDate(const QDate& date);

    static QVariant DateToSql(const QDate& date);
    static QVariant DateTimeToSql(const QDateTime& moment);
    static bool IsNoDate(const QDate& date);
    static int YearOf(const QDate& d) { return d.year(); }
    static int MonthOf(const QDate& d) { return d.month(); }
    static int DayOf(const QDate& d) { return d.day(); }
    static QDate MakeMonthStart(int year, int month);
    static QDate MonthStart(const QDate& date);
    static QString BoolToSql(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    // "0.00" rounds to two places, "0" to none, "#,##0.000" to three.
    static double RoundByFormat(const QString& format, double value);
    static QString PadZeros(const QString& text, int width);

    static QString AppDir();
    static QString ReadIniString(const QString& section, const QString& key, const QString& fileName);
    static void WriteIniString(const QString& section, const QString& key, const QString& value, const QString& fileName);
    // Database name from sysfile.ini followed by the moment's parts without leading zeros.
    static QString BackupFileName(const QDateTime& moment, const QString& iniFile = QString());

    quint8 sortFlag = 0;

private:
    Db& db_;
};

} // namespace pm
