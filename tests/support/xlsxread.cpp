/*
 * Reads an .xlsx workbook back for tests. zipEntry finds a named member by walking the zip central
 * directory from its end record, and returns the bytes as stored or inflated with zlib. readXlsx
 * uses it three times, for sheet1, the shared strings and the styles. From the styles it builds
 * per-format lists; from the sheet it builds the cells, column widths, merged ranges and highest
 * row. Shared strings are read before the cells because string cells hold only an index into that
 * list. Failures are reported through error text or empty results, never through exceptions.
 */
#include "support/xlsxread.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zlib.h>

namespace pm::test {

namespace {
// Little-endian read with no bounds check, so callers must keep at+3 inside b. For example, bytes
// 01 02 00 00 give 513.
quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
           | quint32(quint8(b[at + 3])) << 24;
}
// Same little-endian rule as u32 for two bytes, and equally unchecked.
quint16 u16(const QByteArray& b, qsizetype at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

// Negative window bits select raw deflate without a zlib header, the form zip members use. The
// output buffer is pre-sized to the size the directory states, and one Z_FINISH call must reach
// Z_STREAM_END. A stream that needs more room, or that is cut short, leaves ok false.
QByteArray inflateRaw(const QByteArray& in, qsizetype outSize, bool* ok)
{
    QByteArray out(outSize, '\0');
    z_stream z{};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    *ok = inflateInit2(&z, -MAX_WBITS) == Z_OK;
    if (*ok) {
        const int rc = inflate(&z, Z_FINISH);
        *ok = rc == Z_STREAM_END;
        // Runs only after a successful init, and frees zlib's state whether or not the stream
        // finished.
        inflateEnd(&z);
    }
    return out;
}

} // namespace

// Bijective base 26, where each pass takes (c-1)%26 as a letter and moves on to (c-1)/26. For (0,
// 27), c=28 gives 'B', then c=1 gives 'A', then c=0 stops, so the result is "AB1".
QString cellRef(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QByteArray zipEntry(const QString& zipPath, const QString& name, QString* error)
{
    // Records why into error when one was passed, and returns the empty array that callers test
    // for.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open ") + zipPath);
    const QByteArray z = f.readAll();
    // End of central directory: the last signature PK\5\6.
    const qsizetype eocd = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0 || eocd + 22 > z.size())
        return fail(QStringLiteral("not a zip file"));
    // Offset 10 holds the total entry count, and offset 16 the start of the central directory.
    const int entries = u16(z, eocd + 10);
    qsizetype at = u32(z, eocd + 16);
    // Stops after the promised count, or earlier once a 46-byte fixed header no longer fits in the
    // file.
    for (int i = 0; i < entries && at + 46 <= z.size(); ++i) {
        if (u32(z, at) != 0x02014b50)
            return fail(QStringLiteral("bad central directory"));
        const int method = u16(z, at + 10);
        const quint32 compSize = u32(z, at + 20);
        const quint32 size = u32(z, at + 24);
        const int nameLen = u16(z, at + 28), extraLen = u16(z, at + 30), commentLen = u16(z, at + 32);
        const quint32 local = u32(z, at + 42);
        const QString entryName = QString::fromUtf8(z.mid(at + 46, nameLen));
        // Advances before the name test, so a skipped entry still moves the cursor to the next
        // header.
        at += 46 + nameLen + extraLen + commentLen;
        if (entryName != name)
            continue;
        // The local header has its own name and extra lengths, at offsets 26 and 28, which can
        // differ from the central copy. The data therefore starts 30 bytes plus those two lengths
        // after local.
        const qsizetype data = local + 30 + u16(z, local + 26) + u16(z, local + 28);
        const QByteArray raw = z.mid(data, compSize);
        // Method 0 is stored and returned as is; 8 is deflate. Anything else is refused.
        if (method == 0)
            return raw;
        if (method != 8)
            return fail(QStringLiteral("unknown compression"));
        bool ok = false;
        const QByteArray out = inflateRaw(raw, size, &ok);
        return ok ? out : fail(QStringLiteral("inflate failed"));
    }
    return fail(QStringLiteral("no entry ") + name);
}

// Only the first worksheet is read. The cells map, widths, merged list and maxRow all come from
// it.
XlsxSheet readXlsx(const QString& path)
{
    XlsxSheet sheet;
    QString err;
    const QByteArray sheetXml = zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"), &err);
    // sheet.ok stays false, so a missing sheet or an unreadable zip shows up through error.
    if (sheetXml.isEmpty()) {
        sheet.error = err;
        return sheet;
    }
    QStringList shared;
    {
        // A workbook without shared strings yields empty bytes, and the list simply stays empty.
        // Several t runs inside one si are joined, as rich text stores them.
        const QByteArray xml = zipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
        QXmlStreamReader r(xml);
        QString current;
        bool inSi = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
                current += r.readElementText();
            } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    {
        // Cell formats refer to fonts by index, so the fonts list must be complete before the
        // cellXfs entries are turned into names and sizes.
        const QByteArray xml = zipEntry(path, QStringLiteral("xl/styles.xml"));
        QXmlStreamReader r(xml);
        QMap<int, QString> numFmts;
        QStringList fontNames;
        QList<double> fontSizes;
        QString section;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            const auto n = r.name();
            const auto a = r.attributes();
            // Only custom codes are listed here. Built-in ids such as 0 fall through value() to
            // "", which is why general shows as an empty code.
            if (n == QLatin1String("numFmt"))
                numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs"))
                section = n.toString();
            else if (section == QLatin1String("fonts") && n == QLatin1String("font")) {
                // Each font adds a placeholder, which the following sz and name elements overwrite
                // through last().
                fontNames << QString();
                fontSizes << 0;
            } else if (section == QLatin1String("fonts") && n == QLatin1String("sz"))
                fontSizes.last() = a.value(QLatin1String("val")).toDouble();
            else if (section == QLatin1String("fonts") && n == QLatin1String("name"))
                fontNames.last() = a.value(QLatin1String("val")).toString();
            else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                const int fmt = a.value(QLatin1String("numFmtId")).toInt();
                const int font = a.value(QLatin1String("fontId")).toInt();
                // Appended in document order, so position i matches a cell whose s attribute is i.
                // Unknown font or format ids give "" and 0.
                sheet.numberFormats << numFmts.value(fmt);
                sheet.fontNames << fontNames.value(font);
                sheet.fontSizes << fontSizes.value(font);
            }
        }
    }
    QXmlStreamReader r(sheetXml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("col")) {
            const int min = a.value(QLatin1String("min")).toInt(), max = a.value(QLatin1String("max")).toInt();
            // min and max are inclusive and 1-based, so min=2 max=4 sets columns 2, 3 and 4 to the
            // same width.
            for (int c = min; c <= max; ++c)
                sheet.widths.insert(c, a.value(QLatin1String("width")).toDouble());
        } else if (r.name() == QLatin1String("mergeCell")) {
            sheet.merged << a.value(QLatin1String("ref")).toString();
        } else if (r.name() == QLatin1String("c")) {
            const QString ref = a.value(QLatin1String("r")).toString();
            const QString type = a.value(QLatin1String("t")).toString();
            XlsxCell cell;
            cell.style = a.value(QLatin1String("s")).toInt();
            QString v;
            // Reads to the cell's end tag, joining v with any inline t text. Inline strings
            // therefore land in v as well.
            while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t")))
                    v += r.readElementText();
            }
            // Type s means v is an index into the shared list. An index out of range gives an
            // empty value.
            if (type == QLatin1String("s"))
                cell.value = shared.value(v.toInt());
            else {
                cell.value = v;
                // Only cells without a type or with type n count as numbers. Str, b and inlineStr
                // stay text.
                cell.isNumber = type.isEmpty() || type == QLatin1String("n");
            }
            // A cell that has a style but no value and no type is empty, not the number zero.
            if (v.isEmpty() && type.isEmpty())
                cell.isNumber = false;
            sheet.cells.insert(ref, cell);
            static const QRegularExpression digits(QStringLiteral("\\d+$"));
            // The trailing digits of the reference are the row, so "AB12" raises maxRow to at
            // least 12.
            sheet.maxRow = std::max(sheet.maxRow, digits.match(ref).captured().toInt());
        }
    }
    // Only the sheet reader's XML errors count here. Broken shared strings or styles simply leave
    // those lists short.
    sheet.ok = !r.hasError();
    if (r.hasError())
        sheet.error = r.errorString();
    return sheet;
}

} // namespace pm::test
