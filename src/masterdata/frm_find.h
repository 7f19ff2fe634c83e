#pragma once
#include "data/objects/tablefields.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace pm {

class DataSet;

// "查找": pick a searchable column of one table from the field catalogue, type a value and
// choose to filter the list or to move to the first exact match.
class Tfrm_find : public QDialog {
    Q_OBJECT
public:
    enum Mode { Filter, Locate };
    struct Choice {
        QString field;   // the catalogue's column name (tbfields)
        QString caption; // its title (zyfields)
        QString value;   // as typed, trimmed
        Mode mode = Filter;
    };

    explicit Tfrm_find(QWidget* parent = nullptr);

    // Fills the field list with the catalogue entries of the table, in catalogue order.
    void fill(const QString& table);
    const Txt_tablefields::List& entries() const { return entries_; }

    // The chosen field (empty when none is chosen), the value and the mode.
    Choice choice() const;

    // Shows the dialog for a table; nothing when cancelled or when no field was chosen.
    static std::optional<Choice> Ask(QWidget* parent, const QString& table);
    // Applies a choice to a list held on the client: a contains-filter or a move to the first
    // row whose column equals the value. The column must be one of the list's own fields;
    // nothing ever reaches SQL. False when the column is not in the list.
    static bool Apply(DataSet& ds, const Choice& choice);

private:
    Txt_tablefields::List entries_;
    QComboBox* fields_;
    QLineEdit* value_;
    QRadioButton* filter_;
    QRadioButton* locate_;
};

} // namespace pm
