#pragma once
// For tests that link the widgets: every print handed to the preview goes into a PDF file
// instead of a window, and the PDF is read back as text with pdftotext (poppler-utils).
#include "platform/widgets/preview.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pm::test {

class PdfCapture {
public:
    explicit PdfCapture(const QString& dir) : dir_(dir)
    {
        setPreviewSink([this](const QString& title, const PrintRender& render) {
            const QString path = QDir(dir_).filePath(QStringLiteral("print%1.pdf").arg(titles.size() + 1));
            titles << title;
            if (renderToPdf(render, path))
                files << path;
        });
    }
    ~PdfCapture() { setPreviewSink({}); }
    PdfCapture(const PdfCapture&) = delete;
    PdfCapture& operator=(const PdfCapture&) = delete;

    QStringList titles;   // one per print, in order
    QStringList files;    // the PDF of each print that rendered

private:
    QString dir_;
};

inline bool havePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The text of a PDF in reading layout (columns kept apart by blanks).
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace pm::test
