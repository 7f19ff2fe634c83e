#pragma once
#include "app/reportwindow.h"

namespace pm {

// "计件系数审核管理": process lines issued in a date range with their piece coefficient. The
// user marks lines ("选择", or the context menu) and audits or reverses the marked ones; each
// line is its own command and one message tells what changed and what was refused.
class Tfrm_xssh : public ReportWindow {
public:
    explicit Tfrm_xssh(QWidget* parent = nullptr);

    // Marks the rows the test accepts (by the row's sub_xssh), clearing the others.
    void markWhere(const std::function<bool(int audited)>& test);
    QList<int> markedLines() const;
    void auditMarked(bool approve);   // "审核" / "反审"
};

} // namespace pm
