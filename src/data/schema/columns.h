#pragma once
#include "platform/core/fieldlimits.h"

namespace pm {

// Every table's columns with their declared lengths and digits, read from the schema script
// (postgres.sql declares the same, as a test checks). The first call also installs them for
// the platform's grids, editors and number reading.
const FieldCatalogue& SchemaColumns();

} // namespace pm
