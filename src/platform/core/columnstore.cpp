/*
 * Stores one column of values as 64-bit cells with a type tag, keeping a tag per row only once the
 * column stops being uniform. Ints of one integer type, doubles, texts, valid dates, local
 * date-times and bools are packed. Other values are boxed as a QVariant, including nulls of
 * another type and ints of a second integer type. Texts go to a side list, shared through a hash
 * map until the column looks mostly distinct. The appendLoaded family gives fast paths for loader
 * values and keeps a byte index, so repeated UTF-8 texts skip decoding.
 */
#include "columnstore.h"

#include <QDate>
#include <QDateTime>
#include <bit>
#include <cmath>

namespace pm {

namespace {
constexpr qint64 kMsPerDay = 86400000;
}

// The cell's bits are the index into boxed_; each boxed value gets its own entry.
ColumnStore::Cell ColumnStore::box(const QVariant& v)
{
    boxed_.push_back(v);
    return {Boxed, uint64_t(boxed_.size() - 1)};
}

ColumnStore::Cell ColumnStore::encode(const QVariant& v)
{
    const int type = v.typeId();
    if (v.isNull()) {
        // The first null fixes the column's null type. Later nulls of that type cost a bare tag;
        // others are boxed, so at() returns them exactly.
        if (nullType_ < 0)
            nullType_ = type;
        return type == nullType_ ? Cell{Null, 0} : box(v);
    }
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // The first integer type seen likewise fixes how Int cells read back. For example, a
        // LongLong arriving in an Int column is boxed.
        if (intType_ < 0)
            intType_ = type;
        if (type == intType_)
            return {Int, uint64_t(v.toLongLong())};
        break;
    case QMetaType::Double:
        return {Real, std::bit_cast<uint64_t>(v.toDouble())};
    case QMetaType::QString:
        return encodeText(*static_cast<const QString*>(v.constData()));
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (d.isValid())
            return {Date, uint64_t(d.toJulianDay())};
        break;
    }
    case QMetaType::QDateTime: {
        // Kept as the day and time shown, so loading converts nothing to or from UTC.
        const QDateTime t = v.toDateTime();
        // Only valid local-time values are packed, as day times milliseconds-per-day plus
        // milliseconds into the day; other specs are boxed so they survive. For example, Julian
        // day 2460000 at 00:00:01 packs to 2460000*86400000+1000.
        if (t.timeSpec() == Qt::LocalTime && t.isValid())
            return {DateTime, uint64_t(t.date().toJulianDay() * kMsPerDay + t.time().msecsSinceStartOfDay())};
        break;
    }
    case QMetaType::Bool:
        return {Bool, v.toBool() ? 1u : 0u};
    default:
        break;
    }
    return box(v);
}

ColumnStore::Cell ColumnStore::encodeText(const QString& s)
{
    if (!squeezed_) {
        // A text equal to the previous one reuses its index without a hash lookup.
        if (lastText_ != UINT32_MAX && texts_[lastText_] == s)
            return {Text, lastText_};
        // A column of mostly different texts (notes, times) gains nothing from the index.
        if (texts_.size() >= 4096 && texts_.size() * 2 > size_t(size())) {
            squeezed_ = true;
            pool_ = {};
            lastText_ = UINT32_MAX;
            texts_.push_back(s);
            return {Text, uint64_t(texts_.size() - 1)};
        }
        const auto it = pool_.constFind(s);
        if (it != pool_.constEnd()) {
            lastText_ = *it;
            return {Text, *it};
        }
        // A new text takes the next index in texts_; it is recorded in the pool here and appended
        // below.
        lastText_ = uint32_t(texts_.size());
        pool_.insert(s, lastText_);
    }
    texts_.push_back(s);
    return {Text, uint64_t(texts_.size() - 1)};
}

void ColumnStore::appendLoaded(const QVariant& v)
{
    const int type = v.typeId();
    // Non-null values of the usual loader types skip encode's general dispatch. Int and LongLong
    // still fall back to append when the column's integer type differs.
    if (!v.isNull()) {
        switch (type) {
        case QMetaType::Double:
            appendLoadedReal(*static_cast<const double*>(v.constData()));
            return;
        case QMetaType::LongLong:
            appendLoadedInt64(*static_cast<const qlonglong*>(v.constData()));
            return;
        case QMetaType::Int:
            appendLoadedInt(*static_cast<const int*>(v.constData()));
            return;
        case QMetaType::QString:
            push(Text, encodeText(*static_cast<const QString*>(v.constData())).bits);
            return;
        default:
            break;
        }
    } else if (type == nullType_) {
        push(Null, 0);
        return;
    }
    append(v);
}

void ColumnStore::appendLoadedReal(double d)
{
    // roundTo(v, 8), as toNumber reads every number; a whole number is already there
    if (std::isfinite(d) && std::fabs(d) * 1e8 < 4503599627370496.0 && double(int64_t(d)) != d)
        d = std::round(d * 1e8) / 1e8;
    push(Real, std::bit_cast<uint64_t>(d));
}

void ColumnStore::appendLoadedInt(int v)
{
    if (intType_ == QMetaType::Int)
        push(Int, uint64_t(qlonglong(v)));
    else
        append(QVariant(v));
}

void ColumnStore::appendLoadedInt64(qint64 v)
{
    if (intType_ == QMetaType::LongLong)
        push(Int, uint64_t(v));
    else
        append(QVariant(qlonglong(v)));
}

void ColumnStore::appendLoadedNull(int metaType)
{
    if (metaType == nullType_)
        push(Null, 0);
    else
        append(QVariant(QMetaType(metaType)));
}

void ColumnStore::appendLoadedDateTime(const QDate& day, int msOfDay)
{
    if (day.isValid())
        push(DateTime, uint64_t(day.toJulianDay() * kMsPerDay + msOfDay));
    else
        append(QVariant(QDateTime(day, QTime::fromMSecsSinceStartOfDay(msOfDay))));
}

void ColumnStore::appendLoadedUtf8(const char* bytes, qsizetype size)
{
    // A squeezed column keeps no index, so each text is decoded and stored anew.
    if (squeezed_) {
        texts_.push_back(QString::fromUtf8(bytes, size));
        push(Text, uint64_t(texts_.size() - 1));
        return;
    }
    // The byte index is tried before decoding; a hit reuses the text's index without building a
    // QString.
    const uint32_t known = utf8Pool_.find(bytes, size_t(size));
    if (known != UINT32_MAX) {
        lastText_ = known;
        push(Text, known);
        return;
    }
    const uint32_t before = uint32_t(texts_.size());
    const Cell c = encodeText(QString::fromUtf8(bytes, size));
    // encodeText may have just squeezed the column, which leaves the byte index unused.
    if (squeezed_)   // the column turned out to hold mostly different texts
        utf8Pool_.clear();
    else if (uint32_t(c.bits) == before)
        utf8Pool_.insertMissed(bytes, size_t(size), before);
    push(Text, c.bits);
}

uint64_t Utf8Index::hashOf(const char* p, size_t n)
{
    // Eight bytes a step, each step mixed by a multiply; the texts are short.
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
    // The length seeds the hash, so texts that differ only in trailing zero bytes still hash
    // apart.
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    }
    uint64_t k = 0;
    if (n > 0)
        std::memcpy(&k, p, n);
    h = (h ^ k) * 0x94d049bb133111ebULL;
    return h ^ (h >> 29);
}

uint32_t Utf8Index::find(const char* bytes, size_t size)
{
    // The hash first: a text of the same length as the last one (a date, a code) is then
    // told apart from it without comparing bytes.
    missedHash_ = hashOf(bytes, size);
    // The last hit is checked before probing, so a run of the same text costs one hash compare and
    // one byte compare.
    if (last_ != SIZE_MAX && slots_[last_].hash == missedHash_ && holds(slots_[last_], bytes, size))
        return slots_[last_].value;
    if (slots_.empty()) {
        missedSlot_ = SIZE_MAX;
        return UINT32_MAX;
    }
    const size_t mask = slots_.size() - 1;
    // Linear probing over a power-of-two table. The loop always reaches an empty slot, because
    // insertMissed keeps the table at most half full.
    for (size_t i = size_t(missedHash_) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.value == UINT32_MAX) {
            // The empty slot is remembered along with missedHash_, so insertMissed can fill it
            // without probing again.
            missedSlot_ = i;
            return UINT32_MAX;
        }
        if (s.hash == missedHash_ && holds(s, bytes, size)) {
            last_ = i;
            return s.value;
        }
    }
}

void Utf8Index::insertMissed(const char* bytes, size_t size, uint32_t value)
{
    // insertMissed must follow a missed find for the same bytes, since it reuses the hash and slot
    // that find left. Growing happens when the table is empty or would pass half full, and growing
    // moves entries, so the slot is probed again.
    if (missedSlot_ == SIZE_MAX || (used_ + 1) * 2 > slots_.size()) {
        grow();
        const size_t mask = slots_.size() - 1;
        missedSlot_ = size_t(missedHash_) & mask;
        while (slots_[missedSlot_].value != UINT32_MAX)
            missedSlot_ = (missedSlot_ + 1) & mask;
    }
    // The slot records the bytes' offset and length in arena_, where the bytes are then appended.
    slots_[missedSlot_] = Slot{missedHash_, arena_.size(), uint32_t(size), value};
    if (size > 0)
        arena_.append(bytes, size);
    last_ = missedSlot_;
    missedSlot_ = SIZE_MAX;
    ++used_;
}

void Utf8Index::grow()
{
    // Starts at 64 slots and doubles, so the size stays a power of two for the mask.
    std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2), Slot{0, 0, 0, UINT32_MAX});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.value == UINT32_MAX)
            continue;
        size_t i = size_t(s.hash) & mask;
        while (slots_[i].value != UINT32_MAX)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
    // Slot positions have changed, so the remembered last hit is dropped.
    last_ = SIZE_MAX;
}

void ColumnStore::store(int slot, const Cell& c)
{
    // On append, tags_ stays empty while every cell shares one tag, kept in uniform_. The first
    // differing tag fills tags_ with the old tag for all earlier rows. For example, three Int
    // cells then a Text give {Int, Int, Int, Text}.
    if (slot == size()) {
        data_.push_back(c.bits);
        if (!tags_.empty())
            tags_.push_back(c.tag);
        else if (uniform_ == Unset || size() == 1)
            uniform_ = c.tag;
        else if (uniform_ != c.tag) {
            tags_.assign(data_.size(), uniform_);
            tags_.back() = c.tag;
        }
        return;
    }
    data_[size_t(slot)] = c.bits;
    // Overwriting a uniform column with a different tag expands tags_ first.
    if (tags_.empty() && c.tag != uniform_)
        tags_.assign(data_.size(), uniform_);
    if (!tags_.empty())
        tags_[size_t(slot)] = c.tag;
}

void ColumnStore::append(const QVariant& v) { store(size(), encode(v)); }

void ColumnStore::set(int slot, const QVariant& v) { store(slot, encode(v)); }

// squeeze is one-way: squeezed_ stays true, and later texts are still accepted, each stored
// without sharing.
void ColumnStore::squeeze()
{
    pool_ = {};
    utf8Pool_.clear();
    lastText_ = UINT32_MAX;
    squeezed_ = true;
    data_.shrink_to_fit();
    tags_.shrink_to_fit();
    texts_.shrink_to_fit();
}

QVariant ColumnStore::at(int slot) const
{
    const uint64_t bits = data_[size_t(slot)];
    switch (tagAt(slot)) {
    // A Null tag reads back as a null of the column's null type.
    case Null: return QVariant(QMetaType(nullType_));
    case Int:
        switch (intType_) {
        case QMetaType::Int: return int(bits);
        case QMetaType::UInt: return uint(bits);
        default: return qlonglong(bits);
        }
    case Real: return std::bit_cast<double>(bits);
    case Text: return texts_[size_t(bits)];
    case Date: return QDate::fromJulianDay(qint64(bits));
    case DateTime: {
        // Floor division keeps the milliseconds into the day non-negative for negative values. For
        // example, v = -1 gives day -1 and 86399999 ms.
        const qint64 v = qint64(bits), day = v >= 0 ? v / kMsPerDay : (v - kMsPerDay + 1) / kMsPerDay;
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(v - day * kMsPerDay)));
    }
    case Bool: return bits != 0;
    case Boxed: return boxed_[size_t(bits)];
    case Unset: break;
    }
    return {};
}

} // namespace pm
