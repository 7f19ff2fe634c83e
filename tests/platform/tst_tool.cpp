/*
 * Tests the shared helpers: number parsing, SQL date and bool conversions, zero padding, rounding
 * by a display format, ini reading and backup names. It also covers connection settings read from
 * an ini file or a libpq-style text, and failure messages that hide the password. Statements run
 * through TKVNTOOL against test::TestDb; the live PostgreSQL check runs only when that is the
 * backend under test.
 */
#include "platform/core/error.h"
#include "platform/core/fieldlimits.h"
#include "platform/core/kvntool.h"
#include "platform/core/querybuilder.h"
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
        // A comma passes only as a thousands separator with full groups of three before any point,
        // so "1,5" and "1,00" fail instead of being read as decimal commas.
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
        // The one number parser; an empty text is no number here.
        const pm::ParsedNumber n = pm::ParseNumber(text, QString(), std::nullopt);
        // Success needs both ok and a non-null value.
        QCOMPARE(n.ok && !n.value.isNull(), ok);
        if (ok)
            QCOMPARE(n.value.toDouble(), value);
    }

    void dateToSql_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("isNull");
        // The zero day and every date in 1905 map to SQL null and count as no date, while the
        // neighbouring 1900 and 1904 dates are kept; an invalid QDate is null too.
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
        // Zeros are added on the left up to width and a longer text is never cut; blanks inside
        // also become zeros, so "A B" at width 5 gives "00A0B".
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
        // The digits after the point in the format set the decimals: "0.00" turns 2.345 into 2.35,
        // "0" turns 2.5 into 3, and "#,##0.000" gives 1.234 from 1.23449.
        QCOMPARE(TKVNTOOL::RoundByFormat(QStringLiteral("0.00"), 2.345), 2.35);
        QCOMPARE(TKVNTOOL::RoundByFormat(QStringLiteral("0"), 2.5), 3.0);
        QCOMPARE(TKVNTOOL::RoundByFormat(QStringLiteral("#,##0.000"), 1.23449), 1.234);
    }

    void backupFileName()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("sysfile.ini"));
        TKVNTOOL::WriteIniString(QStringLiteral("system"), QStringLiteral("database"), QStringLiteral("jqgz"), ini);
        // The database name from [system] followed by year, month, day, hour, minute and second
        // without leading zeros: 2024-03-05 08:07:09 gives 2024 3 5 8 7 9. A missing key or file
        // reads as an empty string.
        QCOMPARE(TKVNTOOL::BackupFileName(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)), ini), QStringLiteral("jqgz202435879"));
        QCOMPARE(TKVNTOOL::ReadIniString(QStringLiteral("system"), QStringLiteral("nokey"), ini), QString());
        QCOMPARE(TKVNTOOL::ReadIniString(QStringLiteral("system"), QStringLiteral("database"), dir.filePath(QStringLiteral("missing.ini"))), QString());
    }

    void settingsFilePasswords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("password");
        // Quoted values are taken literally, commas, semicolons, backslashes and a leading @
        // included; a doubled quote stands for one quote and blanks inside quotes are kept.
        QTest::newRow("comma") << R"~(password="a,b,c")~" << "a,b,c";
        QTest::newRow("semicolon") << R"~(password="x;y")~" << "x;y";
        QTest::newRow("backslash") << R"~(password="c:\dir\n")~" << R"~(c:\dir\n)~";
        QTest::newRow("at sign first") << R"~(password="@Variant(x)")~" << "@Variant(x)";
        QTest::newRow("quote and blanks") << R"~(password = " he said ""hi"" " )~" << R"~( he said "hi" )~";
        QTest::newRow("unquoted as it stands") << R"~(password=p,w;x\@y)~" << R"~(p,w;x\@y)~";
    }

    void settingsFilePasswords()
    {
        QFETCH(QString, line);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("sysfile.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The [system] password and the [other] user must not leak into the [Connection] values;
        // the extra keys become options in file order, and the quoted path with a blank and
        // non-ASCII letters must survive.
        f.write(QStringLiteral("; the workshop server\n[system]\npassword=other\n\n[Connection]\ndriver=postgres\nhost=db.example\n"
                               "port=5433\ndatabase=jqgz\nuser=workshop\n%1\nsslmode=verify-full\n"
                               "sslrootcert=\"/etc/ssl/我的 root.crt\"\n[other]\nuser=x\n").arg(line).toUtf8());
        f.close();
        const ConnectionSettings s = ConnectionSettings::fromIni(ini);
        QCOMPARE(s.backend, Backend::PostgreSQL);
        QCOMPARE(s.password, password);
        QCOMPARE(s.user, QStringLiteral("workshop"));
        QCOMPARE(s.port, 5433);
        using Option = std::pair<QString, QString>;
        QCOMPARE(s.options, (QList<Option>{{QStringLiteral("sslmode"), QStringLiteral("verify-full")},
                                           {QStringLiteral("sslrootcert"), QStringLiteral("/etc/ssl/我的 root.crt")}}));
        QVERIFY(!s.describe().contains(password));
        // The options reach the driver quoted, the password through its own field.
        Db db(s, QStringLiteral("settings"));
        // connect_timeout=5 appears here because the file sets none.
        QCOMPARE(db.handle().connectOptions(),
                 QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3;sslmode='verify-full';sslrootcert='/etc/ssl/我的 root.crt'"));
        QCOMPARE(db.handle().password(), password);
    }

    void adminConnectionTextKeepsEveryKey()
    {
        // Blanks around = are allowed, a backslash escapes the next character inside or outside
        // quotes, and keys not held as fields stay as options in order.
        const ConnectionSettings s = ConnectionSettings::fromPgText(
            QStringLiteral(R"~(host=h port = 5434 dbname=d user=u password='p w\'x' sslmode=require application_name=pm\ admin connect_timeout=2)~"));
        QCOMPARE(s.host, QStringLiteral("h"));
        QCOMPARE(s.port, 5434);
        QCOMPARE(s.database, QStringLiteral("d"));
        QCOMPARE(s.password, QStringLiteral("p w'x"));
        using Option = std::pair<QString, QString>;
        QCOMPARE(s.options, (QList<Option>{{QStringLiteral("sslmode"), QStringLiteral("require")},
                                           {QStringLiteral("application_name"), QStringLiteral("pm admin")},
                                           {QStringLiteral("connect_timeout"), QStringLiteral("2")}}));
        Db db(s, QStringLiteral("admintext"));
        // The text sets connect_timeout itself, so the default connect_timeout=5 is left out and
        // only the keepalive defaults come before the given options.
        QCOMPARE(db.handle().connectOptions(), QStringLiteral("keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3;sslmode='require';application_name='pm admin';connect_timeout='2'"));
        // An unclosed quote throws Error.
        QVERIFY_THROWS_EXCEPTION(Error, ConnectionSettings::fromPgText(QStringLiteral("host=h password='open")));

        // On the server the extra keys are really in force.
        if (test::backendUnderTest() != Backend::PostgreSQL)
            return;
        // PM_TEST_PG supplies the live server's connection text; application_name is then read
        // back from the server to show it was applied.
        ConnectionSettings live = ConnectionSettings::fromPgText(qEnvironmentVariable("PM_TEST_PG")
                                                                 + QStringLiteral(" dbname=postgres application_name='pm check' sslmode=disable"));
        Db pg(live, QStringLiteral("live"));
        QString why;
        QVERIFY2(pg.open(&why), qPrintable(why));
        QCOMPARE(pg.scalar(QStringLiteral("select current_setting('application_name')")).toString(), QStringLiteral("pm check"));
    }

    void connectionFailureSaysWhyWithoutThePassword()
    {
        // Port 1 on loopback normally has no listener, so open fails with a reason from the
        // driver.
        ConnectionSettings s = ConnectionSettings::fromPgText(QStringLiteral("host=127.0.0.1 port=1 dbname=jqgz user=nobody password=Geheim-42"));
        Db db(s, QStringLiteral("unreachable"));
        QString why;
        QVERIFY(!db.open(&why));
        // A second line holding the password is appended to the reason, yet the result has exactly
        // two lines: the fixed header and one line naming the host.
        const QStringList lines = s.failureMessage(why + QStringLiteral("\nsecond Geheim-42")).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("连接失败"));
        QVERIFY2(lines[1].contains(QStringLiteral("127.0.0.1")), qPrintable(lines[1]));
        // The password is replaced by ***, and an empty reason leaves just the header.
        QCOMPARE(s.failureMessage(QStringLiteral("password Geheim-42 refused")), QStringLiteral("连接失败\npassword *** refused"));
        QCOMPARE(s.failureMessage(QString()), QStringLiteral("连接失败"));
    }

    void execSqlOnDatabase()
    {
        test::TestDb t;
        TKVNTOOL tool(t.db());
        QVERIFY(!tool.ExecSql(QStringLiteral("   \t ")));
        // The || true makes the result irrelevant: this only checks that a valid statement
        // touching no rows does not throw.
        QVERIFY(tool.ExecSql(QStringLiteral("update SYS_CS set SVALUE=SVALUE where 1=0")) || true);
        try {
            tool.ExecSql(QStringLiteral("update no_such_table set x=1"));
            QFAIL("a bad statement must throw");
        } catch (const Error& e) {
            // The error prefix is followed directly by the driver text, with no blank after the
            // colon.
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
            // Within two minutes of local time, or more than 86000 seconds apart when the two
            // times fall on either side of midnight.
            QVERIFY(qAbs(t2.time().secsTo(QTime::currentTime())) < 120 || qAbs(t2.time().secsTo(QTime::currentTime())) > 86000);
        }
        QVERIFY(!tool.ServerTimeOnDate(QDate(1899, 12, 30)).isValid());
    }

    void likeEscaping_data()
    {
        QTest::addColumn<bool>("conformingStrings");
        QTest::newRow("standard strings") << true;
        QTest::newRow("backslash escapes in literals") << false;
    }

    void likeEscaping()
    {
        QFETCH(bool, conformingStrings);
        test::TestDb t;
        Db& db = t.db();
        // On PostgreSQL the test runs with standard_conforming_strings on and off, so escaped
        // patterns holding backslashes are checked both ways; other backends skip the off row.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(conformingStrings ? QStringLiteral("SET standard_conforming_strings = on")
                                      : QStringLiteral("SET standard_conforming_strings = off"));
        else if (!conformingStrings)
            QSKIP("a server setting");
        // The rows hold a percent sign, an underscore and quote, a backslash and the escape
        // character !, each special in a LIKE pattern.
        db.execCount(QStringLiteral("insert into JC_CKINFO(ID, ck_mc) values(1, ?), (2, ?), (3, ?), (4, ?)"),
                     {QStringLiteral("100%合格"), QStringLiteral("1000件库"), QStringLiteral("a_b'库"), QStringLiteral("C:\\备件!库")});
        auto count = [&](const QString& typed) {
            return db.scalar(QStringLiteral("select count(*) from JC_CKINFO where ck_mc ") + db.likeOp()
                                 + QStringLiteral(" ? escape '!'"),
                             {QStringLiteral("%") + escapeLike(typed) + QStringLiteral("%")}).toInt();
        };
        // "0%" matches only the literal percent, not "1000件库", so escapeLike made % a plain
        // character; "!" and "!库" match only the row holding the escape character itself.
        QCOMPARE(count(QStringLiteral("0%")), 1);
        QCOMPARE(count(QStringLiteral("_")), 1);
        QCOMPARE(count(QStringLiteral("'")), 1);
        QCOMPARE(count(QStringLiteral("库")), 3);
        QCOMPARE(count(QStringLiteral("\\备")), 1);
        QCOMPARE(count(QStringLiteral("!")), 1);
        QCOMPARE(count(QStringLiteral("!库")), 1);
        // The report statements take the same clause.
        QueryBuilder q(db, QStringLiteral("select count(*) from JC_CKINFO where 1=1"));
        // addContains builds the same escaped clause, so the typed backslash and ! still match one
        // row.
        q.addContains(QStringLiteral("ck_mc"), QStringLiteral("\\备件!"));
        QCOMPARE(db.scalar(q.sql, q.binds).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstTool)
#include "tst_tool.moc"
