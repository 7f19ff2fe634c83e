// sysfile.ini and the targets the admin tool is given: what cannot be used is named in words,
// never quietly replaced by a new embedded database.
#include "app/datamodule.h"
#include "app/startup.h"
#include "app/security/ui/frm_login.h"
#include "app_shell/shellfixture.h"
#include "data/schema/installer.h"
#include "platform/widgets/scripteddialogs.h"

#include <QProcess>
#include <QtTest>
#include <unistd.h>

using namespace pm;
using namespace pm::test;
using Kind = ScriptedDialogs::Kind;

namespace {

// Writes the text to sysfile.ini in the given folder, truncating any earlier file, and returns its
// path; a file that cannot be opened ends the run with its name.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text, QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner)
{
    const QString ini = dir.filePath(QStringLiteral("sysfile.ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ini));
    f.write(text);
    f.close();
    // Permissions are set only after the text is written, so a mode without ReadOwner, as
    // unreadableSettings uses, still gets its content.
    f.setPermissions(perms);
    return ini;
}

} // namespace

class TstSettings : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a file text with a fragment the error message must quote: a line number, the
    // offending key=value, or the binary-content notice.
    void unusableSettingsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("problem");
        // 64 zero bytes, as a file left by a power cut may hold.
        QTest::newRow("zeros after a power cut") << QByteArray(64, '\0') << q8("已损坏：含有二进制内容");
        QTest::newRow("line of no kind") << QByteArray("[connection]\ndriver=postgres\nhost db1\n") << q8("第 3 行无法识别：host db1");
        QTest::newRow("section left open") << QByteArray("[connection\ndriver=sqlite\n") << q8("第 1 行无法识别");
        QTest::newRow("quote left open") << QByteArray("[connection]\ndriver=postgres\npassword=\"abc\n") << q8("第 3 行无法识别");
        QTest::newRow("unknown driver") << QByteArray("[connection]\ndriver=mysql\nhost=db1\n") << q8("driver=mysql 无法识别");
        QTest::newRow("port") << QByteArray("[connection]\ndriver=postgres\nport=54x\n") << q8("port=54x 不是有效的端口号");
        QTest::newRow("statement timeout") << QByteArray("[connection]\ndriver=postgres\nstatement_timeout=-1\n")
                                           << q8("statement_timeout=-1 不是有效的秒数");
    }

    // For each row, reading fails with exactly one dialog, an error naming both the problem and
    // the file's path. The default database path given as the second argument must still not exist
    // afterwards.
    void unusableSettingsAreNamed()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString ini = writeIni(dir, text);
        ScopedDialogs dlg;
        QVERIFY(!ReadStartSettings(ini, dir.filePath(QStringLiteral("jqgz.db"))));
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->entries()[0].kind, Kind::Error);
        QVERIFY2(dlg->lastText().contains(problem) && dlg->lastText().contains(ini), qPrintable(dlg->lastText()));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("jqgz.db"))));
    }

    // A folder named sysfile.ini fails the read for any user. A file with only WriteOwner fails it
    // only when not running as root, because root reads regardless of mode bits, so that half is
    // skipped for euid 0.
    void unreadableSettings()
    {
        QTemporaryDir dir;
        ScopedDialogs dlg;
        // A folder where the file should be: even root cannot read that.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sysfile.ini")));
        QVERIFY(!ReadStartSettings(dir.filePath(QStringLiteral("sysfile.ini")), {}));
        QVERIFY2(dlg->lastText().startsWith(q8("错误:无法读取设置文件")), qPrintable(dlg->lastText()));
        if (::geteuid() != 0) {
            QTemporaryDir other;
            const QString ini = writeIni(other, "[connection]\ndriver=sqlite\n", QFile::WriteOwner);
            QVERIFY(!ReadStartSettings(ini, {}));
            QVERIFY2(dlg->lastText().startsWith(q8("错误:无法读取设置文件")), qPrintable(dlg->lastText()));
        }
    }

    // A file counts as exposed only when it holds a non-empty password and group or others may
    // read it. The second case puts the password under [system], so that section counts as well as
    // [connection]. An empty password is never exposed, whatever the mode.
    void passwordOthersCanReadIsWarnedOnce()
    {
        using P = QFile::Permissions;
        const P own = QFile::ReadOwner | QFile::WriteOwner;
        const struct { const char* text; P perms; bool exposed; } cases[] = {
            {"[connection]\ndriver=postgres\npassword=pw\n", own | QFile::ReadOther, true},
            {"[system]\ndatabase=jqgz\npassword=pw\n", own | QFile::ReadGroup, true},
            {"[connection]\ndriver=postgres\npassword=pw\n", own, false},
            {"[connection]\ndriver=postgres\npassword=\n", own | QFile::ReadGroup | QFile::ReadOther, false},
        };
        QTemporaryDir dir;
        for (const auto& c : cases)
            QCOMPARE(SettingsPasswordExposed(writeIni(dir, c.text, c.perms)), c.exposed);

        // Reading the same exposed file twice still succeeds both times but gives a single warning
        // dialog.
        const QString ini = writeIni(dir, cases[0].text, cases[0].perms);
        ScopedDialogs dlg;
        QVERIFY(ReadStartSettings(ini, {}));
        QVERIFY(ReadStartSettings(ini, {}));
        QCOMPARE(dlg->entries().size(), 1);
        QVERIFY2(dlg->lastText().contains(q8("保存着密码")) && dlg->lastText().contains(ini), qPrintable(dlg->lastText()));
    }

    // A database file the settings name but that is not there: asked, never made unasked.
    void namedDatabaseFileMissing()
    {
        QTemporaryDir dir;
        const QString ini = writeIni(dir, "[connection]\ndriver=sqlite\nfile=werkstatt.db\n");
        const QString file = dir.filePath(QStringLiteral("werkstatt.db"));
        ScopedDialogs dlg;
        ModalScript modal;
        // The relative file=werkstatt.db is resolved against the folder of sysfile.ini, not
        // against the default database path.
        const std::optional<ConnectionSettings> s = ReadStartSettings(ini, dir.filePath(QStringLiteral("jqgz.db")));
        QVERIFY(s && s->file == file);
        {
            // First answer no: start fails after the one question, no login window is shown and no
            // file is made.
            dlg->answer(false);
            Client client(*s, dir.filePath(QStringLiteral("jqgz.db")));
            QVERIFY(!client.start());
        }
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->entries()[0].kind, Kind::Question);
        QCOMPARE(dlg->lastText(), q8("数据库文件 %1 不存在。\n是否建立一个新的空数据库？").arg(QDir::toNativeSeparators(file)));
        QVERIFY(modal.shown.isEmpty());
        QVERIFY(!QFileInfo::exists(file));

        QString notice;
        // The login window is cancelled after its notice is read, so start returns false even
        // though the new database was built and connected.
        modal.on(QStringLiteral("frm_login"), [&](QDialog* d) {
            notice = static_cast<Tfrm_login*>(d)->notice();
            return int(QDialog::Rejected);
        });
        dlg->answer(true);
        {
            Client client(*s, dir.filePath(QStringLiteral("jqgz.db")));
            QVERIFY(!client.start());
            // Checked inside the client's scope: the connection is up and sys_qxb holds seed rows.
            QVERIFY(DM->connected);
            QVERIFY(DM->adoc.scalar(QStringLiteral("select count(*) from sys_qxb")).toInt() > 0);
        }
        QCOMPARE(notice, q8("已建立新的数据库：") + QDir::toNativeSeparators(file));
    }

    // INI stands for the path of a sysfile.ini whose file= names /dev/null; it is replaced when
    // the test runs.
    void adminToolRefusesTargetsThatHoldNoDatabase_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << QStringList{QStringLiteral("--sqlite"), QString()} << q8("没有给出数据库文件名");
        QTest::newRow("memory") << QStringList{QStringLiteral("--sqlite"), QStringLiteral(":memory:")} << q8("不是数据库文件");
        QTest::newRow("device") << QStringList{QStringLiteral("--sqlite"), QStringLiteral("/dev/null")} << q8("设备或特殊文件");
        QTest::newRow("folder") << QStringList{QStringLiteral("--sqlite"), QStringLiteral("/tmp")} << q8("是一个文件夹");
        QTest::newRow("device in settings") << QStringList{QStringLiteral("--ini"), QStringLiteral("INI")} << q8("设备或特殊文件");
    }

    // Runs pmadmin create in a fresh folder and expects exit code 2 and a message on stderr
    // starting with 错误: that contains the problem.
    void adminToolRefusesTargetsThatHoldNoDatabase()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // Every row writes sysfile.ini, even where INI does not appear in the arguments, which is
        // why it is the one file expected afterwards.
        args.replaceInStrings(QStringLiteral("INI"), writeIni(dir, "[connection]\ndriver=sqlite\nfile=/dev/null\n"));
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pmadmin"), QStringList{QStringLiteral("create")} + args);
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.startsWith(q8("错误:")) && err.contains(problem), qPrintable(err));
        // Nothing else may be created in the working folder, and /dev/null must not have been
        // replaced by a regular file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sysfile.ini")});
        QCOMPARE(QFileInfo(QStringLiteral("/dev/null")).isFile(), false);
    }
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
