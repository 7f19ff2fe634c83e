#pragma once
#include "platform/widgets/reportscreen.h"

#include <functional>

namespace pm {

// A report window on the program's connection (DM->adoc). Report classes derive from it and
// configure the base in their constructor; see docs/REPORTS.md.
class ReportWindow : public ReportScreen {
public:
    explicit ReportWindow(QWidget* parent = nullptr);
};

// How an opener shows a report: modal (through ExecModal, freed when it closes) or as a child
// window of the main window (shown without waiting, frees itself when closed). With search
// the statement runs once before the window shows.
enum class ReportMode { Modal, Child };
void ShowReport(ReportScreen* report, ReportMode mode, bool search = false);

// "调阅单据" across screen libraries: the library that owns a document's screen registers how to
// open it on an id (modal, Existing mode); reports ask for it by the screen's class name.
using DocumentViewer = std::function<void(const QVariant& id)>;
void RegisterDocumentViewer(const QString& screen, DocumentViewer viewer);
// False, doing nothing, when the id is empty or no viewer is registered.
bool ViewDocument(const QString& screen, const QVariant& id);
// The production task sheet screen, opened by most production reports.
inline bool ViewTaskSheet(const QVariant& id) { return ViewDocument(QStringLiteral("Tfrm_scrwddj"), id); }

} // namespace pm
