#pragma once
#include <QIcon>
#include <QString>

class QCoreApplication;

namespace pm {

// The program's name on every message box and window.
QString ProgramName();
// The program's own window icon, drawn here so no framework logo shows anywhere.
QIcon ProgramIcon();

// A Chinese program whatever the system's locale: Qt's own Chinese translations (file dialogs,
// standard buttons, calendar), the Chinese locale for month and day names, the program's name and
// icon. False when Qt's translation file is missing (the texts then stay in English).
bool SetUpChineseUi(QCoreApplication& app);

} // namespace pm
