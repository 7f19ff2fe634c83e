#pragma once
// Small helpers the item and quota screens share: the connection, the caller protocol and
// the DbLink slot a command keeps its object in.
#include "app/datamodule.h"
#include "data/objects/dblink.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"

#include <QLineEdit>
#include <QPalette>
#include <functional>
#include <memory>

namespace pm::items {

inline Db& adoc() { return DM->adoc; }

// One command, one transaction; a refusal or database error is shown as it stands.
inline bool Run(const std::function<void()>& body)
{
    return RunCommand(adoc(), body, [](const QString& text) { dialogs().error(text); });
}

// Puts a fresh object of class T into a DbLink slot for the length of a command and clears
// the slot again however the command ends.
template <class T>
class Slot {
public:
    explicit Slot(std::unique_ptr<Tbase>& slot) : slot_(slot) { slot_ = std::make_unique<T>(adoc()); }
    ~Slot() { slot_.reset(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    T* operator->() const { return static_cast<T*>(slot_.get()); }
    T& operator*() const { return *operator->(); }

private:
    std::unique_ptr<Tbase>& slot_;
};

// A box the user reads but does not type into: read-only, greyed, skipped by Tab and Enter.
inline void ShowOnly(QLineEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
}

// A grid column by field, title and width; everything else left at its default.
inline DataGrid::ColumnSpec Col(const QString& field, const QString& title, int width)
{
    DataGrid::ColumnSpec c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

// The current row with the table's columns under their own spelling (PostgreSQL hands names
// back in lower case), then any further fields of the row as the statement named them.
inline QVariantMap CanonicalRow(const DataSet& ds, const TableDef& def)
{
    QVariantMap out;
    if (ds.isEmpty())
        return out;
    for (const Column& c : def.columns)
        if (ds.hasField(c.name))
            out.insert(c.name, ds.value(c.name));
    for (const QString& f : ds.fieldNames())
        if (def.indexOf(f) < 0)
            out.insert(f, ds.value(f));
    return out;
}

} // namespace pm::items
