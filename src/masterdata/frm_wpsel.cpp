/*
 * Builds the flat item chooser over JC_WPINFO rows that are not categories and runs it modally
 * through Pick. The constructor lays out a search box, a read-only grid bound to dt_wpsel and
 * select/close buttons, then loads every non-category item. search reopens the same data set with
 * a LIKE filter over four columns. choose is reached from the select button, a double-click and
 * the Enter key filter, and accepts only while the list has rows. Pick builds the dialog on the
 * stack, may search first, and reads the chosen row after the dialog closes.
 */
#include "frm_wpsel.h"

#include "app/screencommand.h"
#include "data/objects/items.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/screenerrors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

namespace {
// Categories carry "*"; a flag never set reads as no category.
const QString kList = QStringLiteral("select * from JC_WPINFO where coalesce(WP_SFXJ,'') = ''");
// ID breaks ties between items with the same number, so the order of the rows is fixed.
const QString kOrder = QStringLiteral(" order by WP_NO, ID");
} // namespace

Tfrm_wpsel::Tfrm_wpsel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_wpsel"));
    setWindowTitle(QStringLiteral("物品供选"));
    resize(780, 500);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("物品编号、物品名称、图号：")));
    ed_find = new QLineEdit;
    ed_find->setObjectName(QStringLiteral("ed_find"));
    top->addWidget(ed_find, 1);
    bt_find = new QPushButton(QStringLiteral("查询"));
    bt_find->setObjectName(QStringLiteral("bt_find"));
    top->addWidget(bt_find);

    dt_wpsel = new DataSet(this);
    dt_wpsel->setObjectName(QStringLiteral("dt_wpsel"));
    dbg_wpsel = new DataGrid;
    dbg_wpsel->setObjectName(QStringLiteral("dbg_wpsel"));
    dbg_wpsel->setColumns({Col(QStringLiteral("ID"), QStringLiteral("ID"), 50),
                           Col(QStringLiteral("WP_NO"), QStringLiteral("物品编号"), 100),
                           Col(QStringLiteral("WP_MC"), QStringLiteral("物品名称"), 160),
                           Col(QStringLiteral("WP_XH"), QStringLiteral("图号"), 130),
                           Col(QStringLiteral("WP_GG"), QStringLiteral("型号及规格"), 150),
                           Col(QStringLiteral("WP_JLDW"), QStringLiteral("计量单位"), 70)});
    dbg_wpsel->setReadOnly(true);
    dbg_wpsel->setDataSet(dt_wpsel);
    dbg_wpsel->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bt_sel = new QPushButton(QStringLiteral("选择"));
    bt_sel->setObjectName(QStringLiteral("bt_sel"));
    auto* close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("bt_close"));
    buttons->addWidget(bt_sel);
    buttons->addWidget(close);
    // None of the buttons becomes the dialog's default, so Enter in ed_find only runs the search
    // and Enter in the grid reaches the event filter.
    for (auto* b : {bt_find, bt_sel, close})
        b->setAutoDefault(false);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(dbg_wpsel, 1);
    lay->addLayout(buttons);

    connect(bt_find, &QPushButton::clicked, this, [this] { search(ed_find->text()); });
    connect(ed_find, &QLineEdit::returnPressed, this, [this] { search(ed_find->text()); });
    connect(bt_sel, &QPushButton::clicked, this, &Tfrm_wpsel::choose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbg_wpsel, &QAbstractItemView::doubleClicked, this, &Tfrm_wpsel::choose);

    // The first list holds every non-category item, unfiltered.
    Guarded([&] { dt_wpsel->open(Adoc(), kList + kOrder); });
}

void Tfrm_wpsel::search(const QString& text)
{
    // Example: " ab " is trimmed to "ab" and becomes "%ab%"; an empty text becomes "%%", which
    // matches any non-null value in the four columns.
    const QString p = QStringLiteral("%") + escapeLike(text.trimmed()) + QStringLiteral("%");
    // The database's LIKE operator is spliced into each condition; the escape character '!' must
    // be the one escapeLike uses.
    const QString like = QStringLiteral(" %1 ? escape '!'").arg(Adoc().likeOp());
    Guarded([&] {
        // The four placeholders take the same pattern, in the order WP_NO, WP_MC, WP_GG, WP_XH,
        // and the whole OR group is ANDed with the category condition of kList.
        dt_wpsel->open(Adoc(),
                       kList + QStringLiteral(" and (WP_NO") + like + QStringLiteral(" or WP_MC") + like
                           + QStringLiteral(" or WP_GG") + like + QStringLiteral(" or WP_XH") + like + QLatin1Char(')') + kOrder,
                       {p, p, p, p});
    });
    // When Pick supplies the text, it is written into the box so the user sees what was searched;
    // a search started from the box itself leaves the box alone.
    if (ed_find->text() != text)
        ed_find->setText(text);
}

void Tfrm_wpsel::choose()
{
    // On an empty list the select does nothing and the dialog stays open.
    if (!dt_wpsel->isEmpty())
        accept();
}

bool Tfrm_wpsel::eventFilter(QObject* o, QEvent* e)
{
    // Enter on a row chooses it, as a double-click does.
    if (o == dbg_wpsel && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            // Returning true keeps the grid from handling the key as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

std::optional<QVariantMap> Tfrm_wpsel::Pick(QWidget* parent, const QString& searchText, bool takeSingleMatch)
{
    return GuardedPick<QVariantMap>([&]() -> std::optional<QVariantMap> {
        Tfrm_wpsel f(parent);
        if (!searchText.isEmpty()) {
            f.search(searchText);
            // Exactly one match answers that row at once; the dialog is destroyed without ever
            // being shown.
            if (takeSingleMatch && f.dt_wpsel->recordCount() == 1)
                return f.dt_wpsel->rowMap(f.dt_wpsel->currentRow(), TJC_WPINFO::Def.columnNames());
        }
        // Cancel, or a list that is empty when the dialog closes, answers nothing; f still lives
        // on the stack, so its data set can be read after ExecModal returns.
        if (ExecModal(&f) != QDialog::Accepted || f.dt_wpsel->isEmpty())
            return std::nullopt;
        // The map is keyed by every JC_WPINFO column name, not only the six columns the grid
        // shows.
        return f.dt_wpsel->rowMap(f.dt_wpsel->currentRow(), TJC_WPINFO::Def.columnNames());
    });
}

} // namespace pm
