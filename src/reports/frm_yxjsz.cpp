/*
 * Provides the dialog that edits one task sheet's priority number and state. It holds a spin box
 * that shows whole numbers in accounting style, a three-entry combo box, and an OK button that
 * accepts. Callers read priority(), state() and sheetId() once exec returns; the sheet id is only
 * carried through.
 */
#include "frm_yxjsz.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

// A whole number the accountant's way: thousands grouped, a negative one in parentheses.
class AccountingSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int v) const override
    {
        // The value is widened to qint64 before qAbs, so the smallest int cannot overflow. The
        // English locale groups thousands with commas, so -1234567 shows as (1,234,567).
        const QString digits = QLocale(QLocale::English).toString(qAbs(qint64(v)));
        return v < 0 ? u"("_s + digits + u")"_s : digits;
    }
    int valueFromText(const QString& text) const override
    {
        QString t = text.trimmed();
        const bool negative = t.startsWith(u'(') || t.startsWith(u'-');
        // Both sign forms are stripped along with the grouping commas: "(1,234)" becomes 1234 and
        // then -1234. Text that toInt cannot read gives 0.
        t.remove(u'(').remove(u')').remove(u'-').remove(u',');
        const int v = t.toInt();
        return negative ? -v : v;
    }
    QValidator::State validate(QString& text, int&) const override
    {
        static const QRegularExpression whole(u"^\\s*(\\(\\s*[\\d,]+\\s*\\)|-?[\\d,]+)\\s*$"_s);
        // The partial pattern lets text that is still being typed, such as "(" or "12,", pass as
        // Intermediate, so it is not rejected mid-entry.
        static const QRegularExpression partial(u"^\\s*\\(?-?[\\d,]*\\)?\\s*$"_s);
        if (whole.match(text).hasMatch())
            return QValidator::Acceptable;
        return partial.match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
    }
};

} // namespace

Tfrm_yxjsz::Tfrm_yxjsz(int sheetId, int priority, int state, QWidget* parent) : QDialog(parent), sheetId_(sheetId)
{
    setObjectName(u"Tfrm_yxjsz"_s);
    setWindowTitle(u"选择"_s);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    page->setObjectName(u"ts_yxj"_s);
    auto* form = new QFormLayout(page);
    edt_scxh = new AccountingSpinBox(page);
    edt_scxh->setObjectName(u"edt_scxh"_s);
    edt_scxh->setRange(-999999999, 999999999);
    edt_scxh->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edt_scxh->setValue(priority);
    form->addRow(u"优先级序号："_s, edt_scxh);
    cmb_zt = new QComboBox(page);
    cmb_zt->setObjectName(u"cmb_zt"_s);
    cmb_zt->addItems({u"执行中"_s, u"暂停"_s, u"完成"_s});
    // A state outside 0..2 falls back to the first entry.
    cmb_zt->setCurrentIndex(state >= 0 && state <= 2 ? state : 0);
    form->addRow(u"状态："_s, cmb_zt);
    tabs->addTab(page, u"优先级"_s);

    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"btn_ok"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(ok);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addLayout(foot);
}

int Tfrm_yxjsz::priority() const
{
    // What is typed counts even before the editor gives up its focus.
    edt_scxh->interpretText();
    return edt_scxh->value();
}

int Tfrm_yxjsz::state() const { return cmb_zt->currentIndex(); }

} // namespace pm
