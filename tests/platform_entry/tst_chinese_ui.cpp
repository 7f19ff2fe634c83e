// A Chinese program whatever the system's locale: Qt's own dialogs, buttons and calendar in
// Chinese, message boxes under the program's name, the program's own window icon.
#include "platform/widgets/chineseui.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/scripteddialogs.h"
#include "platform/widgets/templateprint.h"
#include "production/frm_scrwddj.h"
#include "support/screenenv.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace pm;

namespace {

bool isChinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// The texts a file dialog shows a user: its labels and its buttons.
QStringList fileDialogTexts(QFileDialog* d)
{
    QStringList out;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        if (auto* l = d->findChild<QLabel*>(QLatin1String(name)))
            out << l->text();
    if (auto* box = d->findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            out << b->text();
    return out;
}

} // namespace

class TstChineseUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));   // a system in English
        QVERIFY(SetUpChineseUi(*qApp));
        TemplatePrinter::setTemplateDir(QStringLiteral(PM_PRI_DIR));
    }

    // Standard buttons, both file dialogs and the calendar's names.
    void qtOwnTextsInChinese()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save
                             | QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Close);
        for (QAbstractButton* b : box.buttons())
            QVERIFY2(isChinese(b->text()), qPrintable(b->text()));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

        QtDialogService qt;
        for (bool save : {false, true}) {
            QStringList seen;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                seen = fileDialogTexts(d);
                d->reject();
            });
            if (save)
                qt.saveFile(QStringLiteral("保存PDF"), QStringLiteral("PDF文件(*.pdf)"), QStringLiteral("pdf"));
            else
                qt.openFile(QStringLiteral("打开"), QStringLiteral("备份文件(*.bak)"));
            QCOMPARE(seen.size(), 5);
            for (const QString& t : seen)
                QVERIFY2(isChinese(t), qPrintable(t));
        }

        QCOMPARE(QLocale().monthName(12), QStringLiteral("十二月"));
        QCOMPARE(QLocale().dayName(1), QStringLiteral("星期一"));
    }

    // Every message box carries the program's name; every window its icon, also a maximised
    // child window whose icon shows in the menu bar.
    void programNameAndIcon()
    {
        QtDialogService qt;
        QStringList titles;
        for (int k = 0; k < 2; ++k) {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                titles << box->windowTitle();
                box->buttons().constFirst()->click();
            });
            if (k == 0)
                qt.message(QStringLiteral("连接失败"));
            else
                qt.error(QStringLiteral("错误:不能保存"));
        }
        QCOMPARE(titles, (QStringList{ProgramName(), ProgramName()}));
        ScopedDialogs scripted;
        dialogs().message(QStringLiteral("连接失败"));
        QCOMPARE(scripted->entries().at(0).caption, QStringLiteral("生产工序管理"));

        const QImage own = ProgramIcon().pixmap(16).toImage();
        QVERIFY(!own.isNull());
        QMdiArea area;
        QMdiSubWindow* sub = area.addSubWindow(new QWidget);
        area.show();
        sub->showMaximized();
        QCOMPARE(sub->windowIcon().pixmap(16).toImage(), own);
        QCOMPARE(area.windowIcon().pixmap(16).toImage(), own);
    }

    // The calendar of a date on the task sheet, as a clerk opens it: Chinese month and days.
    void taskSheetCalendarInChinese()
    {
        test::ScreenEnv env(QStringList{QStringLiteral("scrwdzd")});
        Tfrm_scrwddj f;
        f.PrepareNew();
        f.show();
        auto* date = f.findChild<DateEdit*>(QStringLiteral("XDRQ"));
        QVERIFY(date);
        date->setFocus();
        QTest::keyClick(date, Qt::Key_F4);
        QCalendarWidget* cal = date->calendarWidget();
        QTRY_VERIFY(cal->isVisible());
        auto* month = cal->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QLocale().monthName(cal->monthShown()));
        QVERIFY(isChinese(month->text()));
        cal->window()->hide();
    }
};

QTEST_MAIN(TstChineseUi)
#include "tst_chinese_ui.moc"
