#pragma once
#include <QDialog>
#include <optional>

class QLineEdit;

namespace pm {

// "工艺路线": enters a new route (tag 0) or edits the route whose ID is in the hidden key box
// (tag 1). Returns OK after a successful save; the key box then holds the route's ID.
class Tfrm_gyinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_gyinfo(QWidget* parent = nullptr, int tag = 0);

    // A new route with the boxes filled in beforehand; its ID when the user saved it.
    static std::optional<int> NewRoute(QWidget* parent, const QString& name, const QString& partName,
                                       const QString& drawing);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    QLineEdit* edt_gymc() const { return gymc_; }   // "流程路线："
    QLineEdit* edt_ljmc() const { return ljmc_; }   // "零售名称：" (the part name)
    QLineEdit* edt_gyth() const { return gyth_; }   // "图    号："
    QLineEdit* edt_id() const { return id_; }       // hidden key
    int routeId() const;

    void BitBtn1Click();   // "确定"

private:
    int tag_;
    QLineEdit* gymc_;
    QLineEdit* ljmc_;
    QLineEdit* gyth_;
    QLineEdit* id_;
};

} // namespace pm
