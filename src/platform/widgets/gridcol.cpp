/*
 * Col builds a ColumnSpec by chaining: the constructor sets field, title and width and starts the
 * column read-only, and every setter returns *this, e.g. Col("qty", "Qty", 60).sum().editable().
 */
#include "gridcol.h"

namespace pm {

Col::Col(const QString& f, const QString& t, int w)
{
    field = f;
    title = t;
    width = w;
    readOnly = true;
}

Col& Col::format(const QString& f)
{
    // Qualified, because the method named format hides the inherited field.
    ColumnSpec::format = f;
    return *this;
}

Col& Col::sum()
{
    footerSum = true;
    return *this;
}

Col& Col::pick(const QList<QPair<QVariant, QString>>& list)
{
    pickList = list;
    return *this;
}

Col& Col::hidden()
{
    visible = false;
    return *this;
}

Col& Col::hideRepeats()
{
    ColumnSpec::hideRepeats = true;
    return *this;
}

Col& Col::check()
{
    checkBox = true;
    return *this;
}

Col& Col::editable()
{
    readOnly = false;
    return *this;
}

} // namespace pm
