#pragma once
// What the task sheet and the part production sheet share.
#include "app/datamodule.h"
#include "data/objects/tasksheet.h"
#include "frm_scrwdgx.h"

#include <QList>
#include <QVariantMap>

class QWidget;

namespace pm {
class DataSet;
}

namespace pm::production {

// The logged-in operator's production settings; the defaults when nobody is logged in.
inline ProductionSettings OperatorSettings()
{
    return CurrentOperator ? ProductionSettings::Of(*CurrentOperator) : ProductionSettings{};
}

// A new line of a stored sheet as task sheet management starts it: the next sequence number,
// the route step of that number as its process, and the sheet's actual feed as planned feed.
Tfrm_scrwdgx::NewLine ProposeLine(Db& db, int sheetId);

// The rows of a list whose tick field is set: every field, names in lower case.
QList<QVariantMap> TickedRows(DataSet* ds, const QString& tickField);
// "选择" of a list used as a picker: closes the dialog holding the screen with OK.
void AcceptHolder(QWidget* screen);

} // namespace pm::production
