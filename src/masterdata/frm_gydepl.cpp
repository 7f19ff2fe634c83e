/*
 * Builds a work list of process quotas for the route screen. dt_gx_ holds every process. dt_gxde_
 * starts as the JC_GXDEINFO rows with WPID 0, with the process name joined in. AddClick moves the
 * current process into the work list with quota 0 and removes it from the process list,
 * RemoveClick removes the current work row, and SaveClick posts a quota still being typed and
 * accepts. The caller reads workList after the dialog is accepted.
 */
#include "frm_gydepl.h"

#include "app/screencommand.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pm {

Tfrm_gydepl::Tfrm_gydepl(QWidget* parent) : QDialog(parent), dt_gx_(new DataSet(this)), dt_gxde_(new DataSet(this))
{
    setObjectName(QStringLiteral("Tfrm_gydepl"));
    setWindowTitle(QStringLiteral("工艺批量更新"));
    resize(720, 460);
    dt_gx_->setObjectName(QStringLiteral("dt_gx"));
    dt_gxde_->setObjectName(QStringLiteral("dt_gxde"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("工艺批量"));

    grd_gxde_ = new DataGrid(page);
    grd_gxde_->setObjectName(QStringLiteral("grd_gxde"));
    grd_gxde_->setColumns({Col(QStringLiteral("GXBH"), QStringLiteral("工序编号"), 80),
                           Col(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 150),
                           Col(QStringLiteral("DJJE"), QStringLiteral("定额"), 80).format(QStringLiteral("0.######")).editable()});
    grd_gxde_->setDataSet(dt_gxde_);

    grd_gx_ = new DataGrid(page);
    grd_gx_->setObjectName(QStringLiteral("grd_gx"));
    grd_gx_->setColumns({Col(QStringLiteral("GXBH"), QStringLiteral("工序号"), 70),
                         Col(QStringLiteral("GXMC"), QStringLiteral("工序名称"), 150)});
    grd_gx_->setReadOnly(true);
    grd_gx_->horizontalHeader()->setStretchLastSection(true);
    grd_gx_->setDataSet(dt_gx_);
    // A double-click on a process does the same as "<".
    connect(grd_gx_, &QAbstractItemView::doubleClicked, this, [this] { AddClick(); });
    ShowRefusals(grd_gx_);
    ShowRefusals(grd_gxde_);

    // None of these buttons auto-default, so Enter in a grid never presses one of them.
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = button("btn_jr", QStringLiteral("<"));
    QPushButton* remove = button("btn_yc", QStringLiteral(">"));
    QPushButton* save = button("btn_bc", QStringLiteral("保存"));
    QPushButton* cancel = button("btn_qx", QStringLiteral("取消"));
    add->setFixedWidth(40);
    remove->setFixedWidth(40);
    connect(add, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* pl = new QHBoxLayout(page);
    pl->addWidget(grd_gxde_, 3);
    pl->addLayout(middle);
    pl->addWidget(grd_gx_, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs, 1);
    lay->addLayout(buttons);

    // Rows come only from "<": Enter past the last quota must not open an empty one.
    dt_gxde_->onNewRecord = [this](DataSet&) {
        // adding_ is true only around AddClick's append, so any other new record, such as one the
        // grid starts, is refused.
        if (!adding_)
            RefuseSilently();
    };

    Guarded([this] {
        Db& db = Adoc();
        // Processes are listed in code order; the work list's gxmc comes from the join.
        dt_gx_->open(db, QStringLiteral("select * from JC_GXINFO order by GXBH"));
        dt_gxde_->open(db, QStringLiteral("select a.*, b.GXMC as gxmc from JC_GXDEINFO a "
                                          "left join JC_GXINFO b on a.GXBH = b.GXBH where a.WPID = 0"));
    });
}

void Tfrm_gydepl::AddClick()
{
    // The click does nothing without a current process and an open work list.
    if (!dt_gx_->isOpen() || dt_gx_->isEmpty() || !dt_gxde_->isOpen())
        return;
    Guarded([this] {
        // Code and name are read from the current process up front, because that row is removed at
        // the end.
        const QVariant code = dt_gx_->value(QStringLiteral("GXBH"));
        const QVariant name = dt_gx_->value(QStringLiteral("GXMC"));
        adding_ = true;
        // The catch clears adding_ before rethrowing, so a failed append does not leave later new
        // records allowed.
        try {
            dt_gxde_->append();
        } catch (...) {
            adding_ = false;
            throw;
        }
        adding_ = false;
        // A new work row starts with WPID 0 and quota 0 and is posted at once. The cursor is then
        // put on DJJE so the user can type the quota.
        dt_gxde_->setValue(QStringLiteral("GXBH"), code);
        dt_gxde_->setValue(QStringLiteral("gxmc"), name);
        dt_gxde_->setValue(QStringLiteral("WPID"), 0);
        dt_gxde_->setValue(QStringLiteral("DJJE"), 0.0);
        dt_gxde_->post();
        dt_gx_->remove();   // on the client only: the list of processes is never written
        grd_gxde_->setCurrentColumn(grd_gxde_->columnOf(QStringLiteral("DJJE")));
    });
}

void Tfrm_gydepl::RemoveClick()
{
    if (!dt_gxde_->isOpen() || dt_gxde_->isEmpty())
        return;
    Guarded([this] { dt_gxde_->remove(); });
}

// checkBrowseMode posts a quota still being typed; if that post fails, the dialog stays open.
void Tfrm_gydepl::SaveClick()
{
    if (!Guarded([this] { dt_gxde_->checkBrowseMode(); }))
        return;
    accept();
}

// Reads every work row in list order, with the code trimmed and the quota converted by toNumber.
// The list is empty when the work list never opened.
QList<Tfrm_gydepl::WorkRow> Tfrm_gydepl::workList() const
{
    QList<WorkRow> out;
    if (!dt_gxde_->isOpen())
        return out;
    for (int r = 0; r < dt_gxde_->recordCount(); ++r) {
        WorkRow w;
        w.code = displayText(dt_gxde_->value(r, QStringLiteral("GXBH"))).trimmed();
        w.name = displayText(dt_gxde_->value(r, QStringLiteral("gxmc")));
        w.quota = toNumber(dt_gxde_->value(r, QStringLiteral("DJJE")));
        out << w;
    }
    return out;
}

} // namespace pm
