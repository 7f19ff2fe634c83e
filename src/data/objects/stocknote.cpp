#include "stocknote.h"

#include "stockdocs.h"

namespace pm {

int StoreStockNote(Db& db, const StockNote& note)
{
    Transaction tx(db);
    tdbjl header(db);
    if (note.id > 0)
        header.LoadById(note.id);
    else
        header.CreateNew();
    header.setckid(note.warehouse);
    header.setDJLX(note.type);
    header.setDWID(note.unit);
    header.setDJRQ(note.date);
    header.setdjbh(note.number);
    header.setzdr(note.maker);
    header.setsh(1);
    header.setbz(note.remark);
    const bool issue = note.type == 23;
    std::vector<std::unique_ptr<tdbjlsub>> lines;
    for (const StockNoteLine& l : note.lines) {
        if (l.item < 1)
            continue;
        auto line = std::make_unique<tdbjlsub>(db);
        line->CreateNew();
        line->setsub_wpid(l.item);
        line->setsub_wpsl(l.quantity);
        line->setsub_wpdj(l.price);
        line->setsub_fzsl(l.auxQuantity);
        line->setsub_wpje(l.amount);
        if (!issue)
            line->setsub_cbj(l.price);   // the receipt price is the cost of the goods received
        line->setsub_bz(l.remark);
        line->setsub_fg(issue ? -1 : 1);
        line->setsub_scph(l.batch);
        line->setsub_a1(l.colour);
        lines.push_back(std::move(line));
    }
    // Every item of the note, old lines and new, locked in ascending order before anything is
    // written: two notes sharing items wait for each other instead of deadlocking.
    header.StoreWithLines(lines);
    const int id = header.ID();
    tx.commit();
    return id;
}

void DeleteStockNote(Db& db, int id)
{
    Transaction tx(db);
    tdbjl header(db);
    header.LoadById(id);
    header.Delete();
    tx.commit();
}

} // namespace pm
