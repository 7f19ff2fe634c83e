#include "startup.h"

#include "datamodule.h"

#include "app/backup/ui/backupcommands.h"
#include "data/schema/installer.h"
#include "platform/core/apppaths.h"
#include "platform/core/error.h"

#include "app/security/ui/frm_login.h"
#include "app/security/ui/security_screens.h"
#include "app/shell/frm_main.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/waitbox.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace pm {

void ApplyApplicationFont()
{
    const QStringList preferred{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                                QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")};
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : preferred) {
        if (!installed.contains(family))
            continue;
        QFont f = QApplication::font();
        f.setFamily(family);
        QApplication::setFont(f);
        return;
    }
}

Client::Client(ConnectionSettings settings, QString defaultDatabase)
    : settings_(std::move(settings)), defaultDatabase_(std::move(defaultDatabase))
{
}

Client::~Client()
{
    delete main_.data();
    delete CurrentOperator;
    CurrentOperator = nullptr;
    FreeSharedObjects();
    delete DM;
    DM = nullptr;
}

bool Client::start()
{
    ApplyApplicationFont();
    RegisterSecurityScreens();
    RegisterBackupScreens();

    QString notice;
    // A first start of an installed client: the embedded database it would use is not there
    // yet, so it is made now, empty but for the seed rows, and the login window says where.
    // A file the settings name is not made behind the user's back: a mistyped name would give
    // an empty database that fails on its first table.
    const bool firstStart = !defaultDatabase_.isEmpty() && settings_.file == defaultDatabase_;
    if (settings_.backend == Backend::SQLite && !QFileInfo::exists(settings_.file)
        && (firstStart || QFileInfo(QFileInfo(settings_.file).absolutePath()).isDir())) {
        if (!firstStart
            && !dialogs().question(QStringLiteral("数据库文件 %1 不存在。\n是否建立一个新的空数据库？")
                                       .arg(QDir::toNativeSeparators(settings_.file)),
                                   QStringLiteral("提示")))
            return false;
        QString why;
        if (CreateEmbeddedDatabase(settings_.file, &why))
            notice = QStringLiteral("已建立新的数据库：") + QDir::toNativeSeparators(settings_.file);
        else
            dialogs().error(QStringLiteral("错误:无法建立数据库 ") + QDir::toNativeSeparators(settings_.file) + QLatin1Char(' ') + why);
    }

    // The data module: connection, tool service, object holder.
    DM = new TDM(settings_);
    Tool = new TKVNTOOLUI(DM->adoc);
    // A server that is slow to answer or a database another program holds: the box says
    // what we wait for rather than leaving the screen blank.
    ShowWait(QStringLiteral("正在连接数据库，请稍候……"));
    DM->connected = Tool->Connect(&DM->connectError);
    if (DM->connected) {
        // A database an earlier version made gets what this one adds, before anyone works on it.
        try {
            SchemaInstaller(DM->adoc).upgrade();
        } catch (const Error& e) {
            DM->connected = false;
            DM->connectError = e.text();
        }
    }
    HideWait();
    if (!DM->connected) {
        // The box says why in one line; the log keeps the whole text and where we tried.
        qWarning().noquote() << "连接失败:" << settings_.describe() << settings_.hidePassword(DM->connectError);
        dialogs().message(settings_.failureMessage(DM->connectError));
    }
    DbLink = new tdblink;

    bool loggedIn = false;
    {
        Tfrm_login login(DM->adoc);
        login.setNotice(notice);
        loggedIn = ExecModal(&login) == QDialog::Accepted && CurrentOperator;
    }
    if (!loggedIn)
        return false;

    main_ = new Tfrm_main;
    // Without a window manager (a bare X server) maximising does nothing: fill the screen anyway.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main_->setGeometry(screen->availableGeometry());
    main_->showMaximized();
    main_->openLauncher();
    QPointer<Tfrm_main> w = main_;
    SetQuitHandler([w] {
        if (w)
            w->close();
        else
            QCoreApplication::quit();
    });
    return true;
}

int Client::exec(QApplication& app)
{
    if (!start())
        return 0;
    return app.exec();
}

std::optional<ConnectionSettings> ReadStartSettings(const QString& iniPath, const QString& defaultDatabase)
{
    std::optional<ConnectionSettings> settings;
    try {
        settings = ConnectionSettings::fromIni(iniPath, defaultDatabase);
    } catch (const Error& e) {
        dialogs().error(e.text());
        return std::nullopt;
    }
    static bool warned = false;
    if (!warned && SettingsPasswordExposed(iniPath)) {
        warned = true;
        dialogs().message(QStringLiteral("设置文件 %1 中保存着密码，而其他用户也能读取这个文件。\n"
                                         "请把它改为只有您自己能读（例如 chmod 600）。")
                              .arg(QDir::toNativeSeparators(iniPath)));
    }
    return settings;
}

int runClient(QApplication& app)
{
    const AppPaths& paths = AppPaths::current();
    const std::optional<ConnectionSettings> settings = ReadStartSettings(paths.settingsFile, paths.databaseFile);
    if (!settings)
        return 1;
    Client client(*settings, paths.databaseFile);
    return client.exec(app);
}

} // namespace pm
