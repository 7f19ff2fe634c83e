#pragma once
#include "data/objects/planning.h"

#include <QDialog>
#include <array>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

namespace pm {

class DataSet;
class FieldBinding;

// "部件加工卡制作": every stage of one processing card, with the one stage the calling work
// screen names open for editing. "保存" stores the card in one transaction; the first card
// of a plan makes the plan too.
class Tfrm_bjjgk : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_bjjgk(QWidget* parent = nullptr);

    // A new card (mode New or NewPlan, production stage) started from these values.
    static bool OpenNew(QWidget* parent, CardEntry::Mode mode, const QVariantMap& values);
    // A stored card on a stage; prefill goes into the row before it shows; readOnly hides
    // nothing but disables "保存".
    static bool OpenStored(QWidget* parent, int cardId, CardStage stage, const QVariantMap& prefill = {},
                           bool readOnly = false);

    void Prepare(CardEntry::Mode mode, CardStage stage, int cardId, const QVariantMap& values);
    DataSet* dt_bjjg() const { return dt_bjjg_; }
    CardEntry::Mode mode() const { return mode_; }
    CardStage stage() const { return stage_; }

    void ChooseItem();      // "..." beside "产品归属"
    void ProcessChosen();   // "工  序" changed: the item's quota as price
    bool Store();           // "保存"; true when stored (the window closes with OK)

private:
    QWidget* page(const QString& name, const QList<QPair<QString, QWidget*>>& rows, QWidget* parent);
    QWidget* edit(const QString& field, bool date = false);
    QComboBox* lookup(const QString& field, const QString& sql);
    void applyStage();

    DataSet* dt_bjjg_;
    FieldBinding* binding_;
    QTabWidget* tabs_;
    QGroupBox* issueBox_;
    QGroupBox* stockBox_;
    std::array<QCheckBox*, 5> confirm_{};   // by stage, 1..4
    QCheckBox* last_;
    QPushButton* save_;
    CardEntry::Mode mode_ = CardEntry::New;
    CardStage stage_ = CardStage::Production;
    int cardId_ = 0;
};

} // namespace pm
