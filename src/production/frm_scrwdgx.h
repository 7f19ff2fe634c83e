#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

namespace pm {

// "部件生产单": one process line of a task sheet with its issue and intake rows, stored
// together in one transaction.
class Tfrm_scrwdgx : public QDialog {
    Q_OBJECT
public:
    // A new line of a stored sheet (the task sheet's "新增"): the values copied in from the
    // sheet. xdrq is the line's order date; left empty, the user must enter it before saving.
    struct NewLine {
        int sheetId = 0;
        QString rwdh;
        int wpid = 0;
        QString wp_no, wp_mc, wp_xh, wp_gg;
        double jlsl = 0;
        QDate jlksrq, jlwgrq;
        double jltlsl = 0;
        int jgxh = 0;
        QString gxbh, gxmc;   // the proposed process; empty when none
        QDate xdrq;
    };

    // Opens a new line; true when the user stored it ("保存" closed the window with OK).
    static bool OpenNew(QWidget* parent, const NewLine& line);
    // Opens a stored line: "编辑" (readOnly false) or "查看" (readOnly true, "保存" hidden).
    static bool OpenStored(QWidget* parent, int lineId, bool readOnly);

    explicit Tfrm_scrwdgx(QWidget* parent = nullptr);
    ~Tfrm_scrwdgx() override;
};

} // namespace pm
