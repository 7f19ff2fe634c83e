/*
 * Registers the openers for the three system-menu commands and holds the two hooks that start a
 * new process and end the run. Both hooks live in function-local statics, so setting them before
 * or after registration changes what the next call does. Each opener is run through
 * ExecuteCommand, which shows any Error they throw.
 */
#include "security_screens.h"

#include "frm_czypsxg.h"
#include "frm_yhy.h"

#include "app/datamodule.h"
#include "app/shell/frm_main.h"
#include "app/shell/screens.h"
#include "platform/core/error.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/modal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>

namespace pm {

namespace {

ProcessStarter& starter()
{
    static ProcessStarter s;
    return s;
}

std::function<void()>& quitHandler()
{
    static std::function<void()> q;
    return q;
}

// Throws while DM is null. ExecuteCommand turns that into an error dialog, so no screen opens
// without a database.
Db& adoc()
{
    if (!DM)
        throw Error(QStringLiteral("错误:数据库未连接"));
    return DM->adoc;
}

} // namespace

void SetProcessStarter(ProcessStarter s) { starter() = std::move(s); }

void SetQuitHandler(std::function<void()> q) { quitHandler() = std::move(q); }

void EndProgram()
{
    if (quitHandler())
        quitHandler()();
    else
        QCoreApplication::quit();
}

bool SwitchOperator()
{
    // The program's own file by its full path, never a name looked up in the working folder.
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Passes every argument except the program name, so the new run gets the same command line. An
    // empty starter falls back to a detached start.
    const bool started = starter() ? starter()(program, args) : QProcess::startDetached(program, args);
    if (!started) {
        dialogs().error(QStringLiteral("错误:无法重新启动程序"));
        return false;
    }
    // This is reached only after a successful start, so a failed start leaves the current run
    // going.
    EndProgram();
    return true;
}

void RegisterSecurityScreens()
{
    RegisterScreen(QStringLiteral("act_czy"), [] {
        Tfrm_yhy w(adoc());
        ExecModal(&w);
    });
    RegisterScreen(QStringLiteral("Tfrm_czypsxg"), [] {
        // With no operator logged in, the command does nothing and opens no window.
        if (!CurrentOperator)
            return;
        Tfrm_czypsxg w(adoc(), *CurrentOperator);
        ExecModal(&w);
        // Whatever happened in the window, the operator in memory is the one stored.
        CurrentOperator->Reload();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<Tfrm_main*>(top))
                main->refreshStatus();
    });
    RegisterScreen(QStringLiteral("act_ghczy"), [] { SwitchOperator(); });
}

} // namespace pm
