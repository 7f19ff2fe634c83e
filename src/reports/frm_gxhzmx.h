#pragma once
#include "app/reportwindow.h"

#include <QList>
#include <QPair>

namespace pm {

// A chosen process: code and name.
using ProcessChoice = QPair<QString, QString>;

// "生产任务单汇总表": every task sheet with a process line issued in a date range, and for each
// chosen process (at most ten) what was issued to it and delivered from it on that sheet.
class Tfrm_gxhzmx : public ReportWindow {
public:
    static constexpr int kMaxProcesses = 10;

    Tfrm_gxhzmx(const QList<ProcessChoice>& processes, const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // The summary in one statement on any connection: columns scrwdh, wpid, wp_no, wp_mc, wp_xh,
    // wp_gg, then lls01, rks01 ... lls10, rks10 (0 past the chosen processes). Nothing is
    // written, so clients running it at once each read their own figures.
    static Query SummaryQuery(const Db& db, const QList<ProcessChoice>& processes, const QDate& from, const QDate& to);
};

} // namespace pm
