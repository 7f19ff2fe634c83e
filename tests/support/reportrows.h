#pragma once
// For tests that link the report windows: their rows, cells and footers read as the user
// sees them, and the report windows commands put into the main window.
#include "support/children.h"
#include "platform/core/dataset.h"
#include "platform/widgets/reportscreen.h"

#include <QPointer>
#include <QStringList>

namespace pm::test {

// The rows of the report as "field=value" texts joined by "|", one string per row.
inline QStringList rowsOf(ReportScreen* r, const QStringList& fields)
{
    QStringList out;
    DataSet* ds = r->dataSet();
    for (int row = 0; row < ds->recordCount(); ++row) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant v = ds->value(row, f);
            cells << (v.isNull() ? QString() : isNumberValue(v) ? QString::number(roundTo(toNumber(v), 4)) : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A cell as the grid shows it (formats, pick lists, hidden repeats).
inline QString cell(ReportScreen* r, int row, const char* field)
{
    return r->grid()->model()->index(row, r->grid()->columnOf(QString::fromLatin1(field))).data().toString();
}

inline QString footer(ReportScreen* r, const char* field)
{
    return r->grid()->footerText(r->grid()->columnOf(QString::fromLatin1(field)));
}

} // namespace pm::test
