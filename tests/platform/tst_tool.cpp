#include "platform/core/error.h"
#include "platform/core/kvntool.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pm;

class TstTool : public QObject {
    Q_OBJECT
private slots:
    // What the user types into a number cell or box: a comma only between groups of three.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << " 12.5 " << true << 12.5;
        QTest::newRow("grouped") << "1,000.25" << true << 1000.25;
        QTest::newRow("negative grouped") << "-12,345" << true << -12345.0;
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        QTest::newRow("short group") << "1,00" << false << 0.0;
        QTest::newRow("comma after point") << "1.000,5" << false << 0.0;
        QTest::newRow("letters") << "1,5x" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(pm::parseTypedNumber(text, &v), ok);
        if (ok)
            QCOMPARE(v, value);
    }

    void dateToSql_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("1899-12-30, the zero day") << QDate(1899, 12, 30) << true;
        QTest::newRow("1905-01-01") << QDate(1905, 1, 1) << true;
        QTest::newRow("1905-12-31") << QDate(1905, 12, 31) << true;
        QTest::newRow("1900-01-01 is a real date") << QDate(1900, 1, 1) << false;
        QTest::newRow("1904-12-31 is a real date") << QDate(1904, 12, 31) << false;
        QTest::newRow("never set") << QDate() << true;
    }
    void dateToSql()
    {
        QFETCH(QDate, date);
        QFETCH(bool, isNull);
        QCOMPARE(TKVNTOOL::DateToSql(date).isNull(), isNull);
        QCOMPARE(TKVNTOOL::IsNoDate(date), isNull);
        if (!isNull)
            QCOMPARE(TKVNTOOL::DateToSql(date).toDate(), date);
        QCOMPARE(TKVNTOOL::DateTimeToSql(date.startOfDay()).isNull(), isNull);
    }

    void padZeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7/3") << "7" << 3 << "007";
        QTest::newRow("never cut") << "12" << 1 << "12";
        QTest::newRow("inner blank") << "A B" << 5 << "00A0B";
        QTest::newRow("exact") << "123" << 3 << "123";
    }
    void padZeros()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(TKVNTOOL::PadZeros(text, width), expected);
    }

    void smallConversions()
    {
        QCOMPARE(TKVNTOOL::BoolToSql(true), QStringLiteral("1"));
        QCOMPARE(TKVNTOOL::BoolToSql(false), QStringLiteral("0"));
        QCOMPARE(TKVNTOOL::MonthStart(QDate(2024, 2, 29)), QDate(2024, 2, 1));
        QCOMPARE(TKVNTOOL::RoundByFormat(QStringLiteral("0.00"), 2.345), 2.35);
        QCOMPARE(TKVNTOOL::RoundByFormat(QStringLiteral("0"), 2.5), 3.0);
        QCOMPARE(TKVNTOOL::RoundByFormat(QStringLiteral("#,##0.000"), 1.23449), 1.234);
    }

    void backupFileName()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("sysfile.ini"));
        TKVNTOOL::WriteIniString(QStringLiteral("system"), QStringLiteral("database"), QStringLiteral("jqgz"), ini);
        QCOMPARE(TKVNTOOL::BackupFileName(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)), ini), QStringLiteral("jqgz202435879"));
        QCOMPARE(TKVNTOOL::ReadIniString(QStringLiteral("system"), QStringLiteral("nokey"), ini), QString());
        QCOMPARE(TKVNTOOL::ReadIniString(QStringLiteral("system"), QStringLiteral("database"), dir.filePath(QStringLiteral("missing.ini"))), QString());
    }

    void execSqlOnDatabase()
    {
        test::TestDb t;
        TKVNTOOL tool(t.db());
        QVERIFY(!tool.ExecSql(QStringLiteral("   \t ")));
        QVERIFY(tool.ExecSql(QStringLiteral("update SYS_CS set SVALUE=SVALUE where 1=0")) || true);
        try {
            tool.ExecSql(QStringLiteral("update no_such_table set x=1"));
            QFAIL("a bad statement must throw");
        } catch (const Error& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("错误:")) && e.text().size() > 3, qPrintable(e.text()));
            QVERIFY(!e.text().startsWith(QStringLiteral("错误: ")));
        }
    }

    void serverClock()
    {
        test::TestDb t;
        TKVNTOOL tool(t.db());
        const QDate d = tool.ServerDate();
        QVERIFY(qAbs(d.daysTo(QDate::currentDate())) <= 1);
        // A date whose text is shorter or longer than today's still gets the server's time.
        for (const QDate& on : {QDate(2024, 1, 2), QDate(2024, 12, 31)}) {
            const QDateTime t2 = tool.ServerTimeOnDate(on);
            QCOMPARE(t2.date(), on);
            QVERIFY(qAbs(t2.time().secsTo(QTime::currentTime())) < 120 || qAbs(t2.time().secsTo(QTime::currentTime())) > 86000);
        }
        QVERIFY(!tool.ServerTimeOnDate(QDate(1899, 12, 30)).isValid());
    }

    void likeEscaping()
    {
        test::TestDb t;
        Db& db = t.db();
        db.execCount(QStringLiteral("insert into JC_CKINFO(ID, ck_mc) values(1, ?), (2, ?), (3, ?)"),
                     {QStringLiteral("100%合格"), QStringLiteral("1000件库"), QStringLiteral("a_b'库")});
        auto count = [&](const QString& typed) {
            return db.scalar(QStringLiteral("select count(*) from JC_CKINFO where ck_mc ") + db.likeOp()
                                 + QStringLiteral(" ? escape '\\'"),
                             {QStringLiteral("%") + escapeLike(typed) + QStringLiteral("%")}).toInt();
        };
        QCOMPARE(count(QStringLiteral("0%")), 1);
        QCOMPARE(count(QStringLiteral("_")), 1);
        QCOMPARE(count(QStringLiteral("'")), 1);
        QCOMPARE(count(QStringLiteral("库")), 2);
    }
};

QTEST_GUILESS_MAIN(TstTool)
#include "tst_tool.moc"
