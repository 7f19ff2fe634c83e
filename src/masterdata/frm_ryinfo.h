#pragma once
#include <QDialog>
#include <QVariantMap>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace pm {

class DataGrid;
class DataSet;

class RecordNavigator;

// "人员管理": outsourced units ("委外单位") or in-house workers ("自制加工人员"), edited in
// the grid. Every posted row is stored through the person object with the kind of the list
// shown, whatever its "委外否" cell says; "选中" closes with OK on the current person.
class Tfrm_ryinfo : public QDialog {
    Q_OBJECT
public:
    enum Kind { Workers, OutsideUnits };

    explicit Tfrm_ryinfo(QWidget* parent = nullptr);

    // Selects the choice and reloads the list for it (the choice's own handler).
    void setKind(Kind kind);
    Kind kind() const { return kind_; }
    // "查找": reloads the list of the chosen kind whose names contain the name box's text.
    void search();
    // Keeps the choice fixed, for a chooser that must return one kind only.
    void lockKind(bool on);

    DataSet* list() const { return list_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* nameBox() const { return name_; }

    void choose();   // "选中"

    // Shows the window as a chooser of one kind; returns the chosen person's rybh, ryxm and
    // iswxdwf. The kind cannot be switched there.
    static std::optional<QVariantMap> Pick(QWidget* parent, Kind kind, const QString& name = {});

public slots:
    void reject() override;   // a pending row is posted before the window closes

private:
    void beforePost(DataSet& ds);
    void beforeDelete(DataSet& ds);
    void choiceToggled();
    DataSet* list_;
    DataGrid* grid_;
    RecordNavigator* navigator_;
    QRadioButton* outside_;
    QRadioButton* workers_;
    QLineEdit* name_;
    Kind kind_ = OutsideUnits;   // the kind of the list shown, written on every post
};

} // namespace pm
