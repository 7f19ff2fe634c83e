#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace pm {

class DataGrid;
class DataSet;

// Nothing typed on an entry screen is dropped silently: before its window closes (Escape, a
// close button calling close(), the close box) with unsaved changes it asks
// "数据已修改，是否保存？" with 是/否/取消. 是 saves (a refused save keeps the window open),
// 否 drops the changes, 取消 keeps the window. Escape taken by a grid cell only cancels the cell.
class UnsavedGuard : public QObject {
    Q_OBJECT
public:
    // The window's guard, made on first use; it watches the window's close and Escape.
    static UnsavedGuard* of(QWidget* window);

    // An entry grid whose rows are stored one by one: a row typed in and not posted is unsaved.
    void watch(DataGrid* grid);
    // Rows stored together by the screen's own save: any change since markClean() is unsaved.
    void track(DataSet* ds);
    // The screen's save, true when stored. Without one, 是 posts the watched grids' rows.
    void setSave(std::function<bool()> save) { save_ = std::move(save); }
    // After reading or storing: what is shown now is what is stored.
    void markClean();
    // A screen that stores nothing (a view) never asks.
    void setReadOnly(bool on) { readOnly_ = on; }

    bool isModified() const;
    // Whether the window may close now; asks when something is unsaved.
    bool confirmClose();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit UnsavedGuard(QWidget* window);
    QList<QVariantMap> snapshot(const DataSet* ds) const;

    QPointer<QWidget> window_;
    QList<QPointer<DataGrid>> grids_;
    struct Tracked {
        QPointer<DataSet> ds;
        QList<QVariantMap> clean;
    };
    QList<Tracked> tracked_;
    std::function<bool()> save_;
    bool readOnly_ = false;
    bool asking_ = false;
};

} // namespace pm
