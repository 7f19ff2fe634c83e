#include "chineseui.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

static void initIconResources() { Q_INIT_RESOURCE(programicon); }

namespace pm {

QString ProgramName() { return QStringLiteral("生产工序管理"); }

QIcon ProgramIcon()
{
    // The same drawing as the menu entry's icon of the installed program.
    initIconResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/programicon/%1.png").arg(size), QSize(size, size));
    return icon;
}

bool SetUpChineseUi(QCoreApplication& app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    if (qobject_cast<QApplication*>(&app))
        QApplication::setWindowIcon(ProgramIcon());
    bool loaded = false;
    for (const char* name : {"qtbase", "qt"}) {
        auto* t = new QTranslator(&app);
        if (t->load(chinese, QString::fromLatin1(name), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(t);
            loaded = true;
            break;   // qt_zh_CN only gathers qtbase_zh_CN and the modules we do not use
        }
        delete t;
    }
    return loaded;
}

} // namespace pm
