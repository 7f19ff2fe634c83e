#pragma once
#include <QDateTime>
#include <QString>

namespace pm {

// "备份" (act_bf, key bf) and "恢复" (act_hf, key hf) of the system menu.
void RegisterBackupScreens();

// "备份": a save dialog, then a complete backup of the database into the chosen file.
void BackupCommand();
// "恢复": an open dialog, the file checked, the automatic backup, then the database replaced
// by the file's content and the program ended. A failure leaves the client working on the
// database as it was.
void RestoreCommand();

// The automatic backup: into <home>/backup/ named by BackupFileName of the moment (now when
// not given), asking before it overwrites a file. Failures are told and logged and go no
// further. True when a backup was written.
bool BackupDatabase(const QDateTime& moment = QDateTime());

// The folder holding sysfile.ini and backup/: the executable's. Tests point this at a folder
// of their own; empty goes back to the executable's.
void SetBackupHome(const QString& dir);
QString BackupHome();

} // namespace pm
