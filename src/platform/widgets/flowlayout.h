#pragma once
#include <QLayout>
#include <QList>

namespace pm {

// Lays items out left to right and wraps to a new line when the width runs out, so a filter
// panel fits a narrow window without clipping. An item may start a new line on purpose
// (addBreak), and the last item may keep to the right edge of its line (the button bar).
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 12, int vSpacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // Puts the widget before the last item when that one keeps to the right.
    void insertWidget(int index, QWidget* w);
    // The next item added starts a new line.
    void addBreak();
    // The last item is placed at the right edge of the line it lands on.
    void setLastAtRight(bool on) { lastRight_ = on; }

    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        bool breakBefore;
    };
    int arrange(const QRect& rect, bool apply) const;

    QList<Entry> items_;
    bool pendingBreak_ = false;
    bool lastRight_ = false;
    int hSpace_, vSpace_;
};

} // namespace pm
