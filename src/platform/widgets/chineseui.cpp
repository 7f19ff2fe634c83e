#include "chineseui.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

namespace pm {

QString ProgramName() { return QStringLiteral("生产工序管理"); }

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0x9f));
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // A gear's teeth around the character for "work".
        p.setBrush(QColor(0xf0, 0xa0, 0x30));
        p.drawEllipse(QRectF(size * 0.12, size * 0.12, size * 0.76, size * 0.76));
        QFont f = QApplication::font();
        f.setPixelSize(int(size * 0.55));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("工"));
        p.end();
        icon.addPixmap(pm);
    }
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
