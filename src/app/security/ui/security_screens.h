#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace pm {

// Registers the operator commands of the system menu: operator management ("act_czy"), the
// password change ("Tfrm_czypsxg") and the switch of operator ("act_ghczy").
void RegisterSecurityScreens();

// "更换操作员": starts this program's own executable again, so a new login window comes up,
// and ends this one. Returns false, and ends nothing, when the new process could not start.
bool SwitchOperator();

// Tests replace how the new process is started; the default is QProcess::startDetached.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetProcessStarter(ProcessStarter starter);

// What ends this run after a switch or a restore; the default closes the main window (or quits).
void SetQuitHandler(std::function<void()> quit);
// Ends this run through the quit handler.
void EndProgram();

} // namespace pm
