/*
 * Edits a pay period's start and end dates in a small modal dialog. The caller runs prepareNew or
 * prepareEdit before showing it; each sets id_ and fills both date boxes. "确定" passes id_ and the
 * two dates to StorePayPeriod, and savedId then holds the id it returned.
 */
#include "frm_jqgzp1.h"

#include "app/screencommand.h"
#include "data/objects/payperiod.h"
#include "data/objects/wages.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

QDateEdit* dateBox(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"yyyy-MM-dd"_s);
    return d;
}

} // namespace

Tfrm_jqgzp1::Tfrm_jqgzp1(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"Tfrm_jqgzp1"_s);
    setWindowTitle(u"审核时间设置"_s);
    from_ = dateBox(u"dtp_qsrq"_s, this);
    to_ = dateBox(u"dtp_jsrq"_s, this);
    auto* form = new QFormLayout;
    form->addRow(u"开始日期："_s, from_);
    form->addRow(u"结束日期："_s, to_);

    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"btn_ok"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Tfrm_jqgzp1::store);
    auto* close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"btn_close"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
}

void Tfrm_jqgzp1::prepareNew()
{
    // Resets the id so that a dialog reused after prepareEdit does not pass the earlier period's
    // id to StorePayPeriod.
    id_ = 0;
    const QDate today = Adoc().serverDate();
    // The whole month of the server's date: in a 30-day month, the 1st to the 30th.
    from_->setDate(QDate(today.year(), today.month(), 1));
    to_->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
}

void Tfrm_jqgzp1::prepareEdit(int autoid)
{
    Tsys_yj p(Adoc());
    p.LoadById(autoid);
    id_ = autoid;
    from_->setDate(p.qsrq());
    to_->setDate(p.jsrq());
}

void Tfrm_jqgzp1::store()
{
    int stored = 0;
    // stored is copied into id_ only when the command succeeds, so after a refusal id_ keeps the
    // value it had and the next "确定" stores the same period again.
    if (RunScreenCommand([&] { stored = StorePayPeriod(Adoc(), id_, from_->date(), to_->date()); })) {
        id_ = stored;
        accept();
    }
}

} // namespace pm
