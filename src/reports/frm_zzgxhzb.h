#pragma once
#include "app/reportwindow.h"

namespace pm {

// "在制半成品汇总表": for each task sheet the unfinished process line with the lowest sequence
// number, where its work now stands; "查找" narrows the loaded rows by process name.
class Tfrm_zzgxhzb : public ReportWindow {
public:
    explicit Tfrm_zzgxhzb(QWidget* parent = nullptr);
};

} // namespace pm
