/*
 * Appends error lines to one log file, keeping the chosen path in a function-local static that a
 * single mutex guards for setting, reading and appending. LogError masks each non-empty hidden
 * text, indents the text's continuation lines under the first, creates the folder if needed and
 * appends one timestamped line.
 */
#include "log.h"

#include "apppaths.h"

#include "kvntool.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QTextStream>

namespace pm {

namespace {
QString& fileSlot()
{
    static QString path;
    return path;
}
QMutex& logLock()
{
    static QMutex m;
    return m;
}
} // namespace

void SetLogFile(const QString& path)
{
    QMutexLocker lock(&logLock());
    fileSlot() = path;
}

QString LogFile()
{
    QMutexLocker lock(&logLock());
    // An empty stored path falls back to the application's default log path on each call, so
    // SetLogFile with an empty string restores the default.
    return fileSlot().isEmpty() ? AppPaths::current().logFile : fileSlot();
}

void LogError(const QString& text, const QStringList& hide)
{
    QString line = text.trimmed();
    for (const QString& secret : hide)
        if (!secret.isEmpty())
            line.replace(secret, QStringLiteral("***"));
    line.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    // The path is fetched before locking because LogFile takes the same lock itself, and QMutex is
    // not recursive: locking first would deadlock this thread.
    const QString path = LogFile();
    QMutexLocker lock(&logLock());
    QDir().mkpath(QFileInfo(path).absolutePath());   // a user's data folder may not exist yet
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) << line << '\n';
}

} // namespace pm
