#pragma once
#include "app/reportwindow.h"

#include <QList>
#include <QVariantMap>

namespace pm {

// "加工卡查找及管理": task sheets whose chosen date lies in a range, with what they finished
// and their shortfall.
class Tfrm_gxcxwin : public ReportWindow {
    Q_OBJECT
public:
    explicit Tfrm_gxcxwin(QWidget* parent = nullptr);
};

// "工序查询": the unfinished lines of one process, ticked for the outsourcing screens.
class Tfrm_scrwdsel : public ReportWindow {
    Q_OBJECT
public:
    explicit Tfrm_scrwdsel(const QString& process, QWidget* parent = nullptr);
    // The ticked lines (every field, names in lower case) after "选中"; empty otherwise.
    static QList<QVariantMap> Pick(QWidget* parent, const QString& process);
    QList<QVariantMap> markedRows() const;
    void MarkAll(bool on);   // "全选" / "反选"
    void Choose();           // "选中"

private:
    QString process_;
};

} // namespace pm
