/*
 * Lets the user pick a date range and up to ten processes, then opens a Tfrm_gxhzmx summary for
 * that choice. Two in-memory DataSets hold rows of the same process table. move() copies the
 * current row from one set to the other by field name and removes it from the source, so each
 * process sits in one list at a time. openLists() must run before the lists are used, since it
 * fills both sets and sets the range. confirm() reads the chosen list in its row order, and that
 * order becomes the column order of the summary.
 */
#include "frm_gxhzb.h"

#include "app/screencommand.h"
#include "app/tool/toolui.h"
#include "platform/core/dataset.h"
#include "platform/core/db.h"
#include "platform/core/kvntool.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogbuttons.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pm {

namespace {

// A read-only grid of process code and name over the given set; the name column takes the spare
// width.
DataGrid* processList(QWidget* parent, DataSet* ds, const QString& name)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->setColumns({Col(u"GXBH"_s, u"工序号"_s, 70), Col(u"GXMC"_s, u"工序名称"_s, 140)});
    g->setReadOnly(true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setDataSet(ds);
    return g;
}

// Puts a caption label over a list; the list gets all the height the label leaves.
QWidget* titled(QWidget* parent, const QString& title, QWidget* body)
{
    auto* box = new QWidget(parent);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(title, box));
    lay->addWidget(body, 1);
    return box;
}

} // namespace

Tfrm_gxhzb::Tfrm_gxhzb(QWidget* parent)
    : QDialog(parent), chosen_(new DataSet(this)), available_(new DataSet(this))
{
    setObjectName(u"Tfrm_gxhzb"_s);
    setWindowTitle(u"工序汇总表"_s);
    resize(620, 460);
    chosen_->setObjectName(u"dt_yx"_s);
    available_->setObjectName(u"dt_kx"_s);

    auto* group = new QGroupBox(u"供选工序"_s, this);
    group->setObjectName(u"grp_gx"_s);
    from_ = new DateEdit(group);
    from_->setObjectName(u"dtp_from"_s);
    to_ = new DateEdit(group);
    to_->setObjectName(u"dtp_to"_s);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(u"下达日期："_s, group));
    dates->addWidget(from_);
    dates->addWidget(new QLabel(u"至"_s, group));
    dates->addWidget(to_);
    dates->addStretch();

    chosenGrid_ = processList(group, chosen_, u"grd_yx"_s);
    availableGrid_ = processList(group, available_, u"grd_kx"_s);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    const struct {
        const char16_t* name;
        const char16_t* caption;
        void (Tfrm_gxhzb::*fn)();
    } buttons[] = {{u"btn_add", u"<", &Tfrm_gxhzb::add},
                   {u"btn_remove", u">", &Tfrm_gxhzb::remove},
                   {u"btn_addall", u"<<", &Tfrm_gxhzb::addAll},
                   {u"btn_removeall", u">>", &Tfrm_gxhzb::removeAll}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption), group);
        button->setObjectName(QString::fromUtf16(b.name));
        // Keeps Enter from firing a move button while it has focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, fn = b.fn] { Guarded([&] { (this->*fn)(); }); });
        moves->addWidget(button);
    }
    moves->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(titled(group, u"已选"_s, chosenGrid_), 1);
    lists->addLayout(moves);
    lists->addWidget(titled(group, u"可选"_s, availableGrid_), 1);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addLayout(dates);
    inGroup->addLayout(lists, 1);

    // "确定" opens a summary and keeps this window for another choice.
    QHBoxLayout* foot = OkCancelButtons(this);
    auto* ok = findChild<QPushButton*>(u"btn_ok"_s);
    // Without this disconnect, 确定 would both open a summary and close this dialog.
    disconnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &Tfrm_gxhzb::confirm);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(group, 1);
    lay->addLayout(foot);
}

void Tfrm_gxhzb::openLists()
{
    Db& db = Adoc();
    // The range runs from the first day of the server's current month up to the server's today,
    // not the client's clock.
    const QDate today = db.serverDate();
    from_->setValue(TKVNTOOL::MonthStart(today));
    to_->setValue(today);
    // The chosen set is read from the same table as the available one, so both carry the same
    // field names, which move() copies by.
    chosen_->open(db, u"select * from JC_GXINFO where GXBH = ? order by GXBH"_s, {QString()});
    available_->open(db, u"select * from JC_GXINFO order by GXBH"_s);
}

QList<ProcessChoice> Tfrm_gxhzb::chosen() const
{
    QList<ProcessChoice> out;
    for (int row = 0; row < chosen_->recordCount(); ++row)
        out.append({chosen_->value(row, u"GXBH"_s).toString(), chosen_->value(row, u"GXMC"_s).toString()});
    return out;
}

void Tfrm_gxhzb::move(DataSet* from, DataSet* to)
{
    // Moving from a closed or empty list does nothing.
    if (!from->isOpen() || from->isEmpty())
        return;
    QVariantList row;
    for (const QString& f : to->fieldNames())
        row << from->value(f);
    to->appendRow(row);
    // The moved process becomes the current row of the target, and the source row that was current
    // is the one removed.
    to->last();
    from->remove();
}

void Tfrm_gxhzb::add() { move(available_, chosen_); }
void Tfrm_gxhzb::remove() { move(chosen_, available_); }

void Tfrm_gxhzb::addAll()
{
    // Starts at the first row; each pass moves the source's current row to the end of the chosen
    // list until the source is empty.
    available_->first();
    while (available_->isOpen() && !available_->isEmpty())
        move(available_, chosen_);
}

void Tfrm_gxhzb::removeAll()
{
    chosen_->first();
    while (chosen_->isOpen() && !chosen_->isEmpty())
        move(chosen_, available_);
}

void Tfrm_gxhzb::confirm()
{
    const QList<ProcessChoice> processes = chosen();
    // Eleven or more chosen processes stop here with a message; SummaryQuery enforces the same
    // limit by throwing.
    if (processes.size() > Tfrm_gxhzmx::kMaxProcesses) {
        TKVNTOOLUI::Info(u"最多选择10条"_s, u"提示"_s);
        return;
    }
    // A summary that cannot be read shows why and does not open.
    auto* summary = new Tfrm_gxhzmx(processes, from_->value(), to_->value());
    // The summary window is created without a parent, so it is deleted here when its read fails.
    if (!summary->search()) {
        delete summary;
        return;
    }
    ShowReport(summary, ReportMode::Modal, false);
}

} // namespace pm
