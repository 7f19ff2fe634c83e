#pragma once
#include <Qt>

namespace pm {
// Model roles the platform pieces agree on.
enum ItemRole {
    // The value a spreadsheet cell gets: a number stays a number, a coded value its label.
    ExportRole = Qt::UserRole + 1,
    // Field name of a column, on the horizontal header.
    FieldNameRole = Qt::UserRole + 2,
};
} // namespace pm
