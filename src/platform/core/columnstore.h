#pragma once
// One field of a data set's rows, stored by column: numbers, dates and times unboxed in eight
// bytes a cell, texts kept once each and named by index, anything rarer boxed as it came.
// A value read back is the QVariant that went in (same type, nulls keep their type).
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace pm {

// A growing array of plain cells in blocks of 8192: growing never copies a cell nor touches
// memory twice, as a doubling vector does (a million-row load passes through here once per
// field). The first block starts small and grows by realloc, so a short column stays small.
template <class T>
class CellArray {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr size_t kShift = 13, kBlock = size_t(1) << kShift, kMask = kBlock - 1;

public:
    CellArray() = default;
    CellArray(const CellArray& o) { *this = o; }
    CellArray(CellArray&& o) noexcept { swap(o); }
    CellArray& operator=(const CellArray& o)
    {
        if (this != &o) {
            CellArray copy;
            for (size_t b = 0; b < o.blocks_.size(); ++b) {
                const size_t cells = std::min(kBlock, o.n_ - b * kBlock);
                copy.blocks_.push_back(allocate(nullptr, cells));
                std::memcpy(copy.blocks_.back(), o.blocks_[b], cells * sizeof(T));
                copy.lastCap_ = cells;
            }
            copy.n_ = o.n_;
            swap(copy);
        }
        return *this;
    }
    CellArray& operator=(CellArray&& o) noexcept
    {
        swap(o);
        return *this;
    }
    ~CellArray()
    {
        for (T* b : blocks_)
            std::free(b);
    }

    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    T& operator[](size_t i) { return blocks_[i >> kShift][i & kMask]; }
    const T& operator[](size_t i) const { return blocks_[i >> kShift][i & kMask]; }
    T& back() { return (*this)[n_ - 1]; }
    void push_back(T v)
    {
        if (n_ == capacity())
            grow();
        (*this)[n_++] = v;
    }
    void assign(size_t n, T v)
    {
        CellArray fresh;
        for (size_t k = 0; k < n; ++k)
            fresh.push_back(v);
        swap(fresh);
    }
    // The last block gives back what it holds beyond its cells (a shrink in place).
    void shrink_to_fit()
    {
        if (blocks_.empty() || lastCap_ == n_ - (blocks_.size() - 1) * kBlock)
            return;
        const size_t cells = n_ - (blocks_.size() - 1) * kBlock;
        if (cells == 0) {
            std::free(blocks_.back());
            blocks_.pop_back();
            lastCap_ = blocks_.empty() ? 0 : kBlock;
            return;
        }
        blocks_.back() = allocate(blocks_.back(), cells);
        lastCap_ = cells;
    }

private:
    size_t capacity() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + lastCap_; }
    void grow()
    {
        if (!blocks_.empty() && lastCap_ < kBlock) {
            const size_t cap = std::min(kBlock, std::max<size_t>(16, lastCap_ * 2));
            blocks_.back() = allocate(blocks_.back(), cap);
            lastCap_ = cap;
            return;
        }
        const size_t cap = blocks_.empty() ? 16 : kBlock;
        blocks_.push_back(allocate(nullptr, cap));
        lastCap_ = cap;
    }
    static T* allocate(T* old, size_t cells)
    {
        T* p = static_cast<T*>(std::realloc(old, cells * sizeof(T)));
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void swap(CellArray& o) noexcept
    {
        std::swap(blocks_, o.blocks_), std::swap(n_, o.n_), std::swap(lastCap_, o.lastCap_);
    }

    std::vector<T*> blocks_;
    size_t n_ = 0;
    size_t lastCap_ = 0;   // cells the last block can hold
};

// Texts read as UTF-8 bytes, each matched to its number by its bytes while a column loads:
// open addressing over a cheap hash, the bytes kept in one arena, so a look-up allocates
// nothing and touches no reference count (the text index of a million-row load is its hot loop).
class Utf8Index {
public:
    // The number stored for these bytes, or UINT32_MAX; the last match is tried first.
    uint32_t find(const char* bytes, size_t size);
    // Stores a number for the bytes the last find() did not know.
    void insertMissed(const char* bytes, size_t size, uint32_t value);
    void clear() { *this = Utf8Index(); }

private:
    struct Slot {
        uint64_t hash;
        uint64_t offset;
        uint32_t size;
        uint32_t value;   // UINT32_MAX: empty
    };
    static uint64_t hashOf(const char* p, size_t n);
    bool holds(const Slot& s, const char* bytes, size_t size) const
    {
        return s.size == size && (size == 0 || std::memcmp(arena_.data() + s.offset, bytes, size) == 0);
    }
    void grow();

    std::vector<Slot> slots_;   // a power of two in size, at most half full
    std::string arena_;
    size_t used_ = 0;
    size_t last_ = SIZE_MAX;       // the slot matched last
    uint64_t missedHash_ = 0;      // of the bytes find() was given last,
    size_t missedSlot_ = SIZE_MAX; // and the empty slot where it stopped looking for them
};

class ColumnStore {
public:
    int size() const { return int(data_.size()); }
    void append(const QVariant& v);
    // A value as a statement gave it: a real number is rounded as toNumber rounds it. This is
    // the loading loop of every data set, so the common kinds take a short way in.
    void appendLoaded(const QVariant& v);
    // The same for a value read straight from a statement: a 32- or 64-bit integer, a real, a
    // null of the given type, a local date-time, or a UTF-8 text (equal texts are matched by
    // their bytes, so a repeated text costs no conversion).
    void appendLoadedInt(int v);
    void appendLoadedInt64(qint64 v);
    void appendLoadedReal(double v);
    void appendLoadedNull(int metaType);
    void appendLoadedUtf8(const char* bytes, qsizetype size);
    // A local date and time of day, as QDateTime(day, time) would hold it.
    void appendLoadedDateTime(const QDate& day, int msOfDay);
    QVariant at(int slot) const;
    // The number in a slot without making a QVariant: a plain number, or no number (null,
    // text and the rest), which the caller reads through at().
    enum Kind { Number, Empty, Other };
    Kind number(int slot, double* out) const
    {
        switch (tagAt(slot)) {
        case Real: *out = std::bit_cast<double>(data_[size_t(slot)]); return Number;
        case Int:
            *out = intType_ == QMetaType::Int    ? double(int(data_[size_t(slot)]))
                   : intType_ == QMetaType::UInt ? double(uint(data_[size_t(slot)]))
                                                 : double(qlonglong(data_[size_t(slot)]));
            return Number;
        case Null: return Empty;
        default: return Other;
        }
    }
    // A text cell's number among the column's texts (equal texts share one), or -1 for a
    // cell that holds no text; textOf gives the text of a number.
    int textNumber(int slot) const { return tagAt(slot) == Text ? int(data_[size_t(slot)]) : -1; }
    const QString& textOf(int number) const { return texts_[size_t(number)]; }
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
    void push(Tag tag, uint64_t bits)
    {
        if (tags_.empty() && tag == uniform_)
            data_.push_back(bits);
        else
            store(size(), Cell{tag, bits});
    }
    Cell encodeText(const QString& s);

    Tag uniform_ = Unset;              // every cell's tag while tags_ is empty
    CellArray<uint8_t> tags_;          // one tag per cell once the column holds several kinds
    CellArray<uint64_t> data_;         // the number, day, milliseconds or index
    std::vector<QString> texts_;
    QHash<QString, uint32_t> pool_;
    Utf8Index utf8Pool_;               // while loading texts read as bytes
    bool squeezed_ = false;
    uint32_t lastText_ = UINT32_MAX;  // the text appended last: runs of one text skip the hash
    std::vector<QVariant> boxed_;
    int nullType_ = -1, intType_ = -1; // the QVariant types the column's nulls and integers came as
};

} // namespace pm
