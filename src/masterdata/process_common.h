#pragma once
// Pieces the process and route screens share: the connection, the caller protocol with the
// error display, the DbLink slots and the record navigator over an entry grid.
#include "app/datamodule.h"
#include "data/objects/dblink.h"
#include "platform/core/db.h"
#include "platform/core/error.h"
#include "platform/widgets/datagrid.h"

#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;

namespace pm {

class DataSet;

namespace process_ui {

Db& adoc();

// An error text as it stands; an empty text is a refusal the user has already been told about.
void showError(const QString& text);

// One command in one transaction; false when it was rolled back (the error has been shown).
bool runCommand(const std::function<void()>& body);

// Refuses a data set operation after the hook has told the user itself.
[[noreturn]] void refuseSilently();

// Runs a data set operation; a refusal is shown (unless already told) and answers false.
bool guarded(const std::function<void()>& op);

// The grid's refusals go to the error display, except the ones already told.
void showRefusals(DataGrid* grid);

// A business object in its DbLink slot for the length of one command; the slot is cleared
// again however the command ends.
template <class T>
class Slotted {
public:
    Slotted(std::unique_ptr<Tbase> tdblink::*slot, Db& db) : slot_(slot)
    {
        auto obj = std::make_unique<T>(db);
        obj_ = obj.get();
        if (DbLink)
            DbLink->*slot_ = std::move(obj);
        else
            own_ = std::move(obj);
    }
    ~Slotted()
    {
        if (DbLink && (DbLink->*slot_).get() == obj_)
            (DbLink->*slot_).reset();
    }
    Slotted(const Slotted&) = delete;
    Slotted& operator=(const Slotted&) = delete;
    T* operator->() const { return obj_; }
    T& operator*() const { return *obj_; }

private:
    std::unique_ptr<Tbase> tdblink::*slot_;
    T* obj_;
    std::unique_ptr<Tbase> own_;
};

// The record navigator of an entry grid: insert, delete, edit, post, cancel and refresh.
// Buttons are named nav_insert, nav_delete, nav_edit, nav_post, nav_cancel, nav_refresh.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget* parent = nullptr);
    void setDataSet(DataSet* ds);
    // Refresh reads the rows again; by default the data set's own statement.
    std::function<void()> onRefresh;

    QPushButton* button(const QString& name) const;

private:
    void update_();
    DataSet* ds_ = nullptr;
    QList<QMetaObject::Connection> conns_;
};

// A row with every field of the data set, plus the given names spelled as callers spell
// them (PostgreSQL hands names back in lower case).
QVariantMap namedRow(const DataSet& ds, int row, const QStringList& names);

// A grid column: field, title, width in pixels, display format, read-only.
struct Col {
    QString field{}, title{};
    int width = 80;
    QString format{};
    bool readOnly = false;
    bool checkBox = false;
};
QList<DataGrid::ColumnSpec> columns(const QList<Col>& cols);

// Reads a number typed by the user: "12.5", " 3 ", "1,000". False for anything else.
bool parseNumber(const QString& text, double* out);

} // namespace process_ui
} // namespace pm
