// The item screens reach the real route screen once the master data commands are registered.
#include "masterdata/items_links.h"
#include "masterdata/register_masterdata.h"
#include "support/screenenv.h"

#include <QDialog>
#include <QPushButton>

using namespace pm;

class TstMasterdataLinks : public QObject {
    Q_OBJECT
private slots:
    void routeScreenForTheItemCatalogue()
    {
        // The two strings passed here set up the screen environment before any row is added; the
        // route row inserted next is the one the searches below must find.
        test::ScreenEnv env({QStringLiteral("wpzl"), QStringLiteral("gxlxsz")});
        env.db().execCount(QStringLiteral("insert into JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc) values(7, '轴类加工', 'CB-02', '传动轴')"));
        // Registration comes after the seed row and before the screen is made, since the item
        // route screen is created through the registered master data commands.
        RegisterMasterdataScreens();

        auto screen = MakeItemRouteScreen(nullptr);
        QCOMPARE(screen->searchExact(QStringLiteral("CB-02")), 1);
        // "CB-0" is a prefix of the stored "CB-02" yet finds 0 rows, so searchExact compares whole
        // values rather than matching a part.
        QCOMPARE(screen->searchExact(QStringLiteral("CB-0")), 0); // exact, not contains

        // Only the dialog named Tfrm_gyinfo is answered, by pressing its BitBtn1 and returning
        // whatever result that press left; any other modal that opens is rejected.
        ScopedModalHandler answer([](QDialog* d) {
            if (d->objectName() != QLatin1String("Tfrm_gyinfo"))
                return int(QDialog::Rejected);
            d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            return d->result();
        });
        // The id returned by addRoute is checked against the stored row and then found again by
        // exact search.
        const std::optional<int> id = screen->addRoute(QStringLiteral("盘类加工"), QStringLiteral("PD-01"));
        QVERIFY(id.has_value());
        QCOMPARE(env.db().scalar(QStringLiteral("select gy_gyth from JC_GYINFO where ID=?"), {*id}).toString(), QStringLiteral("PD-01"));
        QCOMPARE(screen->searchExact(QStringLiteral("PD-01")), 1);
    }
};

QTEST_MAIN(TstMasterdataLinks)
#include "tst_masterdata_links.moc"
