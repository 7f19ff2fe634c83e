#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace pm::test {

// Reads a file out of a zip archive (stored or deflated), enough for .xlsx files.
QByteArray zipEntry(const QString& zipPath, const QString& name, QString* error = nullptr);

// One worksheet of an .xlsx file, read back cell by cell.
struct XlsxCell {
    QString value;   // the text, or the number as written
    bool isNumber = false;
    int style = 0;   // index into the cell formats of styles.xml
};

struct XlsxSheet {
    bool ok = false;
    QString error;
    QMap<QString, XlsxCell> cells;     // by reference, "A1"
    QMap<int, double> widths;          // by column number from 1, in Excel's character units
    QStringList merged;                // "A1:B1"
    QStringList numberFormats;         // per cell format: its number format code ("" for general)
    QStringList fontNames;             // per cell format: its font's name
    QList<double> fontSizes;           // per cell format: its font's size
    QString text(const QString& ref) const { return cells.value(ref).value; }
    int maxRow = 0;
};

XlsxSheet readXlsx(const QString& path);
// "A1" from a zero-based row and column.
QString cellRef(int row, int col);

} // namespace pm::test
