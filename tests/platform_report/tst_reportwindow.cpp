/*
 * Drives ShowReport in both modes with a one-column warehouse report, and checks the
 * document-viewer registry. A child report goes to the installed child-window host, is searched
 * before it shows, opens maximized when asked, and is freed after its close button. A modal report
 * opens without a search and is freed once its dialog returns. One screen environment, seeded with
 * two warehouses, serves all three tests.
 */
#include "app/datamodule.h"
#include "app/reportwindow.h"
#include "app/shell/screens.h"
#include "platform/widgets/modal.h"
#include "support/screenenv.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace pm;

namespace {

// The smallest report on the program's connection: the warehouses.
class Warehouses : public ReportWindow {
public:
    Warehouses()
    {
        setWindowTitle(QStringLiteral("仓库"));
        addStandardButtons();
        setColumns({Col(QStringLiteral("ck_mc"), QStringLiteral("仓库名称"))});
        // The report keeps only this builder: the child test expects it to run before showing, the
        // modal test expects no search.
        setQuery([this] { return builder(QStringLiteral("select ck_mc from jc_ckinfo order by id")); });
    }
};

} // namespace

class TstReportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScreenEnv> env_;

private slots:
    void initTestCase()
    {
        env_ = std::make_unique<test::ScreenEnv>();
        env_->db().exec(QStringLiteral("insert into JC_CKINFO (ID, CK_NO, CK_MC) values (1, '01', '原料库'), (2, '02', '成品库')"));
    }

    void cleanupTestCase() { env_.reset(); }

    void childWindowSearchesFirstAndFreesItself()
    {
        QList<QWidget*> hosted;
        SetChildWindowHost([&](QWidget* w) {
            hosted << w;
            w->show();
        });
        auto* r = new Warehouses;
        r->setMaximizedOnOpen(true);
        QPointer<ReportScreen> p(r);
        QCOMPARE(&r->db(), &DM->adoc);
        ShowReport(r, ReportMode::Child, true);
        // Clearing the host right after the call keeps the lambda, which captures the local list,
        // from outliving this test.
        SetChildWindowHost({});
        QCOMPARE(hosted, QList<QWidget*>{r});
        QCOMPARE(r->dataSet()->recordCount(), 2);   // searched before it showed
        QVERIFY(r->windowState() & Qt::WindowMaximized);
        r->button(QStringLiteral("btn_gb"))->click();
        // QTRY_VERIFY keeps events flowing until the guard clears, which allows for a release that
        // lands after click() returns.
        QTRY_VERIFY(p.isNull());
    }

    void modalIsFreedAfterwards()
    {
        auto* r = new Warehouses;
        QPointer<ReportScreen> p(r);
        int rows = -1;
        ScopedModalHandler h([&](QDialog* d) {
            // An unopened set counts as 0 rows, so the comparison below holds whether the set
            // stayed closed or opened empty.
            rows = ReportDialog::screenOf(d)->dataSet()->isOpen() ? ReportDialog::screenOf(d)->dataSet()->recordCount() : 0;
            return int(QDialog::Rejected);
        });
        ShowReport(r, ReportMode::Modal);
        QCOMPARE(rows, 0);   // opened without a search
        QVERIFY(p.isNull());
    }

    void documentViewers()
    {
        QVariantList opened;
        QVERIFY(!ViewTaskSheet(5));   // nothing registered: nothing happens
        RegisterDocumentViewer(QStringLiteral("Tfrm_scrwddj"), [&](const QVariant& id) { opened << id; });
        // ViewTaskSheet reaches the viewer registered under Tfrm_scrwddj; a null id and an
        // unregistered name both return false and call no viewer.
        QVERIFY(ViewTaskSheet(5));
        QVERIFY(!ViewTaskSheet(QVariant()));
        QVERIFY(!ViewDocument(QStringLiteral("Tfrm_qtrkdgl"), 7));
        QCOMPARE(opened, QVariantList{5});
    }
};

QTEST_MAIN(TstReportWindow)
#include "tst_reportwindow.moc"
