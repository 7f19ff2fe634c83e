#pragma once
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPrinter;

namespace pm {

// Paints a whole print onto a printer: every page, newPage() between them.
using PrintRender = std::function<void(QPrinter*)>;
// Receives a print instead of the preview window (tests render it to a PDF file).
using PreviewSink = std::function<void(const QString& title, const PrintRender& render)>;

// Installs the sink; an empty function goes back to the preview window.
void setPreviewSink(PreviewSink sink);
const PreviewSink& previewSink();

// The print preview of the render, from which the user prints or saves a PDF; the sink
// when one is set.
void showPrintPreview(const QString& title, const PrintRender& render);

// Renders into a PDF file. The file appears whole or not at all.
bool renderToPdf(const PrintRender& render, const QString& path);

// A4 portrait with 12 mm margins: where every print starts.
QPageLayout defaultPageLayout(QPageLayout::Orientation orientation = QPageLayout::Portrait);

// The font of printed pages: 宋体 where installed, else a Chinese font whose text copies out
// of a PDF exactly.
QFont printFont(qreal pointSize);

// Moves a finished temporary file over the target, replacing it in one step.
bool replaceFile(const QString& tempPath, const QString& path, QString* error = nullptr);
// A name beside the target for writing before replaceFile().
QString tempPathFor(const QString& path);

} // namespace pm
