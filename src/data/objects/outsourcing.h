#pragma once
#include "issues.h"

#include <vector>

namespace pm {

// The header of an outsourced issue note as a screen or tool holds it. id 0: a new note.
struct OutsourcedNote {
    int id = 0;
    QString djbh;
    QDate djrq;
    QString gxbh;
    QString dwmc; // the outside unit's name
    QDate jhrq;
    QString thy, zdy, fhy, bz;
};

// One line of a note: pieces of one task sheet sent to the unit.
struct OutsourcedNoteLine {
    int sheetId = 0;
    QString rwdh;
    int wpid = 0;
    QDate flrq;
    double llsl = 0;
    double zl = 0;
    QString bz;
};

// Stores a note with its lines in one transaction and returns the note's id. Each line becomes
// an issue on its sheet's process line for the note's process; a sheet without that line gets
// one, outsourced, after its last process, with the sheet's planned dates and quantities. A
// stored note's old issues are deleted first (refused on a finished line). Every process line
// the note touches, before or now, has its issued total recomputed and its returns handed out.
int StoreOutsourcedNote(Db& db, const ProductionSettings& settings, const OutsourcedNote& note,
                        const std::vector<OutsourcedNoteLine>& lines);

// Deletes a stored note with its issues (refused on a finished line) in one transaction.
void DeleteOutsourcedNote(Db& db, const ProductionSettings& settings, int noteId);

// The condition of an outsourced line not yet back in full, on SC_LLD columns named with the
// prefix (an alias and its dot, or empty). It is written as the partial index ix_lld_whopen is:
// the databases read that index only for a condition written the same way.
QString OpenOutsourcedLines(const QString& prefix = {});

} // namespace pm
