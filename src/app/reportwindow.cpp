/*
 * Opens report windows on the program's connection and keeps a by-name registry of document
 * viewers. Reports use that registry to open a document's screen without linking to its library.
 */
#include "reportwindow.h"

#include "app/datamodule.h"
#include "app/shell/screens.h"

#include <QHash>

namespace pm {

ReportWindow::ReportWindow(QWidget* parent) : ReportScreen(DM->adoc, parent) {}

void ShowReport(ReportScreen* report, ReportMode mode, bool search)
{
    if (search)
        report->search();
    if (mode == ReportMode::Modal) {
        ExecReport(report);
        return;
    }
    // The maximized flag is added to the current state, so other state flags are kept.
    if (report->maximizedOnOpen())
        report->setWindowState(report->windowState() | Qt::WindowMaximized);
    ShowChildWindow(report);
}

namespace {
QHash<QString, DocumentViewer>& viewers()
{
    static QHash<QString, DocumentViewer> map;
    return map;
}
} // namespace

// Inserting into the hash replaces any earlier viewer registered for the same screen name.
void RegisterDocumentViewer(const QString& screen, DocumentViewer viewer) { viewers().insert(screen, std::move(viewer)); }

bool ViewDocument(const QString& screen, const QVariant& id)
{
    // value() gives an empty function for an unknown screen, which the check below refuses.
    const DocumentViewer viewer = viewers().value(screen);
    if (!viewer || id.isNull() || id.toString().trimmed().isEmpty())
        return false;
    viewer(id);
    return true;
}

} // namespace pm
