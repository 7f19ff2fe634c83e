#pragma once
#include "tasksheet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace pm {

// One issue ("领用记录") of a part production line as entered.
struct PartIssue {
    QString worker;          // SUB_CZY
    QDate date;              // SUB_FLRQ
    double qty = 0;          // SUB_LLSL
    QString note;            // SUB_BZ
    double weight = 0;       // sub_zl
    int outsourcingNote = 0; // wh_fid
    QDateTime secondDate;    // sub_flrq1
};

// One intake ("入库记录") as entered; id is the stored row's, 0 for a new one.
struct PartIntake {
    int id = 0;
    QString worker;          // SUB_CZY
    QDate date;              // SUB_RKRQ
    double good = 0, reusable = 0, scrap = 0, materialReturn = 0; // SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl
    QString note;            // SUB_BZ
    QDateTime secondDate;    // sub_rkrq1
    double hours = 0;        // sub_ljsj
    double weight = 0;       // sub_zl
    double rate = 0;         // sub_jqdj as shown
    double scrapDeduction = 0; // sub_pfkk
};

// One process line of a task sheet with its issues and intakes, as the part production sheet
// holds them. id 0 makes a new line of sheetId.
struct PartLine {
    int id = 0;
    int sheetId = 0;
    QString process;                 // SUB_GXBH
    QDate planStart, planEnd;        // SUB_JLKSRQ, SUB_JLWGRQ
    double planQty = 0;              // SUB_JLSL
    QString note;                    // SUB_BZ
    int state = 0;                   // SUB_ZT
    bool outsourced = false;         // SUB_WHF
    int settlement = 0;              // SUB_JSFS
    QDateTime started, ended;        // SUB_JSKSRQ, SUB_JSJSRQ
    QDate orderDate;                 // sub_xdrq
    double plannedInput = 0;         // sub_jltlsl
    int seq = 0;                     // sub_jgxh
    double manualWage = 0;           // sub_lrgz as entered; 0: none
    double quota = 0;                // the item's quota for the process, taken when no wage is entered
    double coefficient = 1;          // sub_jqbl; kept as stored once the coefficient is audited
    bool lastProcess = false;        // sub_endgx
    std::vector<PartIssue> issues;
    std::vector<PartIntake> intakes;

    // A stored line's own values, without rows: what storing it unchanged takes.
    static PartLine Of(const TSC_RWDSUB& stored);
};

// Stores a line with its issues and intakes in one transaction: the line, its issues and
// intakes replaced (audited intakes keep their rate), the ledger, the roll-ups, the
// provisional wages and the balancing of the issues against what came back, which may approve
// the line (and complete its sheet). Returns the line's id.
int StorePartLine(Db& db, const ProductionSettings& settings, const PartLine& in);

} // namespace pm
