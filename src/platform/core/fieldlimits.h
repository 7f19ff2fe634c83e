#pragma once
// What a column can hold, as the table definitions declare it, and the one reading of a
// number a user typed. Grids, editors, batch windows and the business objects all refuse
// through these, so a value the database cannot keep is refused with the same words
// wherever it is typed.
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace pm {

struct FieldLimit {
    enum Kind { Text, Number, Integer };
    Kind kind = Text;
    int length = 0;      // Text: characters, 0 for no limit
    int precision = 0;   // Number: digits in all
    int scale = 0;       // Number: digits after the point
};

// The declared columns of a set of tables, read from their CREATE TABLE statements.
class FieldCatalogue {
public:
    static FieldCatalogue fromDdl(const QString& script);

    std::optional<FieldLimit> find(const QString& table, const QString& column) const;
    // By the column's name alone, as a grid knows its fields. A name declared differently in
    // two tables answers the wider of the two, so input is never cut shorter than its column.
    std::optional<FieldLimit> find(const QString& column) const;
    bool isEmpty() const { return byTable_.isEmpty(); }

private:
    QHash<QString, FieldLimit> byTable_;   // "table.column", lower case
    QHash<QString, FieldLimit> byName_;    // "column", lower case
};

// The catalogue of the program's own tables; the data layer installs it at start.
void InstallFieldCatalogue(const FieldCatalogue& catalogue);
const FieldCatalogue& InstalledFieldCatalogue();

// A typed number: blanks around it, full-width digits and a thousands separator in its
// place ("1,000") are read; "1,5", "nan", "inf" and anything else that is not plainly a
// number are refused, and so is a value outside the column's digits. An empty text is the
// empty value (a null QVariant).
struct ParsedNumber {
    bool ok = false;
    QVariant value;   // double, or int for an integer column
    QString error;    // why not, naming the field; no "错误:" in front
};
ParsedNumber ParseNumber(const QString& text, const QString& label, const std::optional<FieldLimit>& limit);

// Why a value does not fit its column (empty when it does). Number columns keep
// precision - scale digits before the point once rounded to their scale.
QString NumberRefusal(double value, const QString& label, const std::optional<FieldLimit>& limit);
QString TextRefusal(const QString& text, const QString& label, const std::optional<FieldLimit>& limit);

} // namespace pm
