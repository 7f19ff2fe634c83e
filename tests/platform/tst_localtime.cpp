/*
 * Checks that KeepLocalTimeZoneLoaded leaves a TZ the user set untouched and, when none is set,
 * fills TZ without moving any local offset.
 */
#include "platform/core/localtime.h"

#include <QDateTime>
#include <QtTest>
#include <cstdlib>

using namespace pm;

class TstLocalTime : public QObject {
    Q_OBJECT
private slots:
    // Keeping the zone loaded changes no conversion; a zone the user chose stays chosen.
    void conversionsUnchanged()
    {
        const auto offsets = [] {
            QList<int> out;
            for (const QDate& d : {QDate(1990, 1, 15), QDate(2024, 7, 1), QDate(2026, 12, 31), QDate(2030, 3, 31)})
                out << QDateTime(d, QTime(12, 0)).offsetFromUtc();
            return out;
        };
        // In POSIX notation UTC-3 means three hours east of UTC, hence the expected +3 hours.
        qputenv("TZ", "UTC-3");
        KeepLocalTimeZoneLoaded();
        QCOMPARE(qgetenv("TZ"), QByteArray("UTC-3"));
        QCOMPARE(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(), 3 * 3600);

        qunsetenv("TZ");
        // Noon offsets on four dates, winter and summer, past and future.
        const QList<int> before = offsets();
        KeepLocalTimeZoneLoaded();
        QVERIFY(!qgetenv("TZ").isEmpty());
        QCOMPARE(offsets(), before);
    }
};

QTEST_GUILESS_MAIN(TstLocalTime)
#include "tst_localtime.moc"
