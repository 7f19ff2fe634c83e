/*
 * Builds a journal window that lists stock notes in a date range, with a detail grid of each
 * note's lines. Lookup opens the stock note screen for the two note kinds it knows. Delete goes
 * through DeleteStockNote inside RunScreenCommand. Both actions re-run the search afterwards, so
 * the list reflects the change.
 */
#include "app/screencommand.h"
#include "data/objects/stocknote.h"
#include "platform/widgets/dialogs.h"
#include "stockqueries.h"
#include "stockreports.h"

using namespace Qt::StringLiterals;

namespace pm {

Tfrm_crjylc::Tfrm_crjylc(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(u"Tfrm_crjylc"_s);
    setWindowTitle(u"经营历程"_s);
    setMaximizedOnOpen(true);
    addDateRange(u"开始日期："_s, u"结束日期："_s);
    addButton(ReportAction::Search);
    addButton(u"btn_sc"_s, u"删除"_s, [this] { deleteNote(); });
    addButton(ReportAction::Lookup, u"单据调阅"_s);
    addButton(ReportAction::Close);

    setNames(u"dt_dj"_s);
    setColumns({Col(u"djbh"_s, u"单据编号"_s, 110), Col(u"dw_no"_s, u"单位编号"_s), Col(u"dw_mc"_s, u"单位名称"_s, 120),
                Col(u"DJRQ"_s, u"日期"_s, 85).format(u"yyyy-MM-dd"_s), Col(u"djmc"_s, u"单据类型"_s, 90), Col(u"bz"_s, u"备注"_s, 120),
                Col(u"zdr"_s, u"制单员"_s)});
    // The lines follow the current note, read by its id on every move.
    setDetail(u"select a.*, b.wp_no, b.wp_mc, b.wp_jldw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.ID "
              "where a.sub_id=? order by a.autoid"_s,
              u"ID"_s, QString(),
              {Col(u"sub_scph"_s, u"批号"_s), Col(u"wp_no"_s, u"材料编号"_s), Col(u"wp_mc"_s, u"材料名称"_s, 120),
               Col(u"wp_jldw"_s, u"计量单位"_s, 60), Col(u"sub_wpsl"_s, u"数量"_s).format(u"0.####"_s), Col(u"sub_bz"_s, u"备注"_s, 120)},
              u"dt_djsub"_s);
    setLookup([this](const QVariantMap& row) {
        const QString kind = row.value(u"djmc"_s).toString();
        // Only 其他入库单 and 其他出库单 map to a screen. Any other djmc gives an empty name, and the lookup
        // then does nothing.
        const QString screen = kind == u"其他入库单"_s ? u"Tfrm_qtrkdgl"_s : kind == u"其他出库单"_s ? u"Tfrm_qtckdgl"_s : QString();
        if (!screen.isEmpty() && ViewDocument(screen, row.value(u"id"_s)))
            search();   // the note may have changed
    });

    setQuery([this] { return JournalQuery(db(), from(), to()); });
}

void Tfrm_crjylc::deleteNote()
{
    // The question is asked before the row check, so with an empty list the user still sees it,
    // and then nothing happens.
    if (!dialogs().confirm(u"删除当前记录吗?"_s) || !hasRows())
        return;
    // The id is read after the confirmation, from whichever row is current at that moment.
    const int id = current(u"ID"_s).toInt();
    // The search runs only when the command reports success, so a failed delete leaves the list as
    // it was.
    if (RunScreenCommand([&] { DeleteStockNote(Adoc(), id); }))
        search();
}

} // namespace pm
