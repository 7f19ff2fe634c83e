#pragma once
// One field of a data set's rows, stored by column: numbers, dates and times unboxed in eight
// bytes a cell, texts kept once each and named by index, anything rarer boxed as it came.
// A value read back is the QVariant that went in (same type, nulls keep their type).
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace pm {

class ColumnStore {
public:
    int size() const { return int(data_.size()); }
    void reserve(size_t n) { data_.reserve(n); }
    void append(const QVariant& v);
    QVariant at(int slot) const;
    void set(int slot, const QVariant& v);
    void clear() { *this = ColumnStore(); }
    // Loading is over: the index that shares equal texts is let go (edits add texts as they come).
    void squeeze();

private:
    enum Tag : uint8_t { Null, Int, Real, Text, Date, DateTime, Bool, Boxed, Unset = 255 };
    struct Cell {
        Tag tag;
        uint64_t bits;
    };
    Cell encode(const QVariant& v);
    Cell box(const QVariant& v);
    Tag tagAt(int slot) const { return tags_.empty() ? uniform_ : Tag(tags_[size_t(slot)]); }
    void store(int slot, const Cell& c);

    Tag uniform_ = Unset;              // every cell's tag while tags_ is empty
    std::vector<uint8_t> tags_;        // one tag per cell once the column holds several kinds
    std::vector<uint64_t> data_;       // the number, day, milliseconds or index
    std::vector<QString> texts_;
    QHash<QString, uint32_t> pool_;
    bool squeezed_ = false;
    std::vector<QVariant> boxed_;
    int nullType_ = -1, intType_ = -1; // the QVariant types the column's nulls and integers came as
};

} // namespace pm
