/*
 * Registers the item, process and partner commands, then installs the route screen adapter and the
 * process and outside unit pickers that the item screens call. The adapter wraps one Tfrm_gygxinfo
 * for the length of one command. The pickers turn a picked row into the field pairs the item
 * screens read.
 */
#include "register_masterdata.h"

#include "frm_gxinfo.h"
#include "frm_gyinfo.h"
#include "frm_gygxinfo.h"
#include "frm_ryinfo.h"
#include "items_links.h"
#include "platform/core/dataset.h"
#include "platform/widgets/modal.h"
#include "register_items.h"
#include "register_partners.h"
#include "register_process.h"

#include <QDialog>

namespace pm {

namespace {

// The item catalogue's "工艺" command drives the route screen through this.
class RouteScreenForItems : public ItemRouteScreen {
public:
    // The route screen is created at once, owned by this object and deleted in the destructor.
    explicit RouteScreenForItems(QWidget* parent) : parent_(parent), screen_(new Tfrm_gygxinfo(parent)) {}
    ~RouteScreenForItems() override { delete screen_; }

    int searchExact(const QString& drawingNo) override
    {
        screen_->Search(drawingNo, true);
        return screen_->dt_gy()->recordCount();
    }
    std::optional<int> addRoute(const QString& name, const QString& drawingNo) override
    {
        // The name is passed as both route name and part name. The route list is reopened whether
        // the entry was accepted or not, and the new row is made current only when an ID came
        // back.
        const std::optional<int> id = Tfrm_gyinfo::NewRoute(parent_, name, name, drawingNo);
        screen_->ReopenRoutes();
        if (id)
            screen_->dt_gy()->locate(QStringLiteral("ID"), *id);
        return id;
    }
    std::optional<int> choose() override
    {
        // A cancelled dialog, or an accepted one with no current route, gives nullopt.
        if (ExecModal(screen_) != QDialog::Accepted)
            return std::nullopt;
        const auto row = screen_->currentRoute();
        if (!row)
            return std::nullopt;
        return row->value(QStringLiteral("ID")).toInt();
    }

private:
    QWidget* parent_;
    Tfrm_gygxinfo* screen_;
};

} // namespace

void RegisterMasterdataScreens()
{
    RegisterItemScreens();
    RegisterProcessScreens();
    RegisterPartnerScreens();

    SetItemRouteScreenFactory([](QWidget* parent) -> std::unique_ptr<ItemRouteScreen> {
        return std::make_unique<RouteScreenForItems>(parent);
    });
    // Each picker answers nullopt when the chooser returns no row.
    SetProcessPicker([](QWidget* parent) -> std::optional<ProcessChoice> {
        const auto row = Tfrm_gxinfo::Pick(parent);
        if (!row)
            return std::nullopt;
        return ProcessChoice{row->value(QStringLiteral("GXBH")).toString(), row->value(QStringLiteral("GXMC")).toString()};
    });
    SetOutsideUnitPicker([](QWidget* parent) -> std::optional<UnitChoice> {
        const auto row = Tfrm_ryinfo::Pick(parent, Tfrm_ryinfo::OutsideUnits);
        if (!row)
            return std::nullopt;
        return UnitChoice{row->value(QStringLiteral("rybh")).toString(), row->value(QStringLiteral("ryxm")).toString()};
    });
}

} // namespace pm
