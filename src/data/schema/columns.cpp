/*
 * Parses the SQLite schema script once, installs it for the platform, and returns that same
 * catalogue afterwards.
 */
#include "columns.h"

#include "installer.h"

namespace pm {

const FieldCatalogue& SchemaColumns()
{
    static const FieldCatalogue catalogue = [] {
        FieldCatalogue c = FieldCatalogue::fromDdl(SchemaInstaller::resource(QStringLiteral("sqlite.sql")));
        InstallFieldCatalogue(c);
        return c;
    }();
    return catalogue;
}

} // namespace pm
