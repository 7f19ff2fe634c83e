#pragma once
class QApplication;

namespace pm {
// Data module, connection, login, main window; returns when the message loop ends.
int runClient(QApplication& app);
} // namespace pm
