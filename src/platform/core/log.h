#pragma once
#include <QString>
#include <QStringList>

namespace pm {

// The client's log file: the real cause of a failure the operator was only told about in
// general words. One line per entry, with the time. Beside the executable unless set.
void SetLogFile(const QString& path);   // empty: back to <AppDir>/pmain.log
QString LogFile();
// Appends "<time> <text>"; every text of hide (a password) is written as "***". A log that
// cannot be written is skipped: the failure being logged matters more.
void LogError(const QString& text, const QStringList& hide = {});

} // namespace pm
