#pragma once
#include "app/shell/frm_main.h"
#include "platform/core/db.h"

#include <QPointer>
#include <optional>

class QApplication;

namespace pm {

// One run of the program: the data module with its connection, Tool and DbLink, the login,
// then the main window with the launcher. The globals DM, Tool, DbLink and CurrentOperator
// live as long as the client (Tool and DbLink only until the main window closes).
class Client {
public:
    // defaultDatabase: the embedded database used when the settings name none; made with the
    // seed rows at start-up when it does not exist yet.
    explicit Client(ConnectionSettings settings, QString defaultDatabase = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Start-up up to the message loop. A connection that fails shows "连接失败" once and the
    // login window comes all the same. True when a login succeeded and the main window with
    // its launcher is up; false when the login window was closed without one.
    bool start();
    Tfrm_main* mainWindow() const { return main_; }

    // start(), then the message loop until the main window closes.
    int exec(QApplication& app);

private:
    ConnectionSettings settings_;
    QString defaultDatabase_;
    QPointer<Tfrm_main> main_;
};

// Screens show Chinese: a CJK font for the whole program when one is installed.
void ApplyApplicationFont();

// The settings a start uses; none, after a message naming the problem, when the file cannot
// be read or understood. Warns once a run when the file holds a password others may read.
std::optional<ConnectionSettings> ReadStartSettings(const QString& iniPath, const QString& defaultDatabase);

// The program: settings and database from AppPaths (beside the executable or the user's
// folders), then Client::exec.
int runClient(QApplication& app);

} // namespace pm
