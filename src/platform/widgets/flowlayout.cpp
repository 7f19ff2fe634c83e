/*
 * Lays items out left to right and starts a new line when the next item would pass the right edge
 * or carries a break flag. Each item is stored with that flag, which addBreak sets for the next
 * item added. arrange walks the items once and serves two uses: as a dry run it measures height
 * for heightForWidth and sizeHint, and with apply set it places the items for setGeometry. Items
 * report only sizeHint, never stretch, and empty items take no room.
 */
#include "flowlayout.h"

#include <QWidget>

namespace pm {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpace_(hSpacing), vSpace_(vSpacing)
{
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items; the widgets they held stay alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    // The pending break applies to this item only and is then consumed.
    items_.append({item, pendingBreak_});
    pendingBreak_ = false;
    invalidate();
}

void FlowLayout::insertWidget(int index, QWidget* w)
{
    addChildWidget(w);
    // An out-of-range index is clamped, e.g. -1 inserts first and a too-large index appends.
    const int at = std::clamp(index, 0, int(items_.size()));
    items_.insert(at, {new QWidgetItem(w), pendingBreak_});
    pendingBreak_ = false;
    invalidate();
}

void FlowLayout::addBreak() { pendingBreak_ = true; }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // Returns null outside the range, which QLayout's iteration over items relies on.
    return index >= 0 && index < items_.size() ? items_.at(index).item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index).item;
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    QSize s;
    // The minimum is the largest single item's minimum plus margins, as when each item sits on its
    // own line.
    for (const Entry& e : items_)
        if (!e.item->isEmpty())
            s = s.expandedTo(e.item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on as few lines as the breaks allow.
    int w = 0, lineW = 0;
    for (const Entry& e : items_) {
        if (e.item->isEmpty())
            continue;
        if (e.breakBefore && lineW > 0) {
            w = std::max(w, lineW);
            lineW = 0;
        }
        // Sums the widths plus spacing of items on one line; only explicit breaks split lines
        // here, and the widest line sets the width.
        lineW += (lineW > 0 ? hSpace_ : 0) + e.item->sizeHint().width();
    }
    w = std::max(w, lineW);
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), heightForWidth(w + m.left() + m.right()));
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.top();
    QList<int> line;   // indexes of the items on the line being filled
    int lineW = 0;
    // Ends the current line: its height is that of its tallest item, and each item is centred
    // vertically within it.
    auto place = [&](bool last) {
        int h = 0;
        for (int i : line)
            h = std::max(h, items_.at(i).item->sizeHint().height());
        if (apply) {
            int x = area.left();
            for (int i : line) {
                QLayoutItem* it = items_.at(i).item;
                const QSize s = it->sizeHint();
                // On the last line only, the final item is pushed to the right edge, e.g. with
                // area.right() at 399 and a width of 80 it starts at x 320 unless earlier items
                // already reach past that.
                if (last && lastRight_ && i == items_.size() - 1)
                    x = std::max(x, area.right() + 1 - s.width());
                // Items of one line share its middle, so labels sit level with their boxes.
                it->setGeometry(QRect(QPoint(x, y + (h - s.height()) / 2), s));
                x += s.width() + hSpace_;
            }
        }
        y += h;
        line.clear();
        lineW = 0;
        return h;
    };
    for (int i = 0; i < items_.size(); ++i) {
        const Entry& e = items_.at(i);
        if (e.item->isEmpty())
            continue;
        const int w = e.item->sizeHint().width();
        // A line is full only when it already holds something, so an item wider than the area sits
        // alone on its own line.
        const bool full = lineW > 0 && lineW + hSpace_ + w > area.width();
        if (!line.isEmpty() && (e.breakBefore || full)) {
            place(false);
            // Spacing goes between lines, never after the last one.
            y += vSpace_;
        }
        line << i;
        lineW += (lineW > 0 ? hSpace_ : 0) + w;
    }
    if (!line.isEmpty())
        place(true);
    const QMargins m = contentsMargins();
    // Returns the total height, margins included.
    return y - area.top() + m.top() + m.bottom();
}

} // namespace pm
