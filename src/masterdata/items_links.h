#pragma once
// Screens of the process, route and personnel areas that the item and quota screens open.
// Those areas install their own screens here at start-up; until one is installed a plain
// chooser over the table stands in, so every command still works.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace pm {

// The route screen as the item catalogue's "工艺" command drives it. One object lives for one
// run of the command.
class ItemRouteScreen {
public:
    virtual ~ItemRouteScreen() = default;
    // Puts the drawing number into the search box, ticks "精确查找" and searches; answers the
    // number of routes listed.
    virtual int searchExact(const QString& drawingNo) = 0;
    // The route entry in new mode with route and part name := name, drawing number :=
    // drawingNo. On OK the route list is read again; answers the ID of its last row (nullopt
    // when the entry was cancelled or the list is empty).
    virtual std::optional<int> addRoute(const QString& name, const QString& drawingNo) = 0;
    // Shows the route screen modally; the current route's ID when it returns OK on a row.
    virtual std::optional<int> choose() = 0;
};
using ItemRouteScreenFactory = std::function<std::unique_ptr<ItemRouteScreen>(QWidget* parent)>;
void SetItemRouteScreenFactory(ItemRouteScreenFactory factory);
std::unique_ptr<ItemRouteScreen> MakeItemRouteScreen(QWidget* parent);

// A process chosen from the process screen in chooser mode.
struct ProcessChoice {
    QString GXBH, GXMC;
};
using ProcessPicker = std::function<std::optional<ProcessChoice>(QWidget* parent)>;
void SetProcessPicker(ProcessPicker picker);
std::optional<ProcessChoice> PickProcess(QWidget* parent);

// An outsourced unit chosen from the personnel screen with "委外单位" applied.
struct UnitChoice {
    QString rybh, ryxm;
};
using OutsideUnitPicker = std::function<std::optional<UnitChoice>(QWidget* parent)>;
void SetOutsideUnitPicker(OutsideUnitPicker picker);
std::optional<UnitChoice> PickOutsideUnit(QWidget* parent);

} // namespace pm
