/*
 * Shows prints in Qt's print preview dialog, or hands them to an installed sink instead, and
 * writes them to PDF files. A PDF is rendered into a hidden temporary file beside the target and
 * then renamed over it. The target is therefore only replaced by a finished file. The print font
 * family is chosen once per process from a list of installed Chinese fonts.
 */
#include "preview.h"
#include "dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QToolBar>

#include <filesystem>
#include <system_error>

namespace pm {

namespace {
PreviewSink& sinkSlot()
{
    // Empty until setPreviewSink installs one; showPrintPreview checks it on every call.
    static PreviewSink sink;
    return sink;
}

QString printFamily()
{
    // Chosen on first use only; a font installed later in the run is not seen.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        // WenQuanYi before Noto: its glyphs map back to the right characters in a PDF.
        for (const char* name : {"宋体", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Serif CJK SC"}) {
            const QString n = QString::fromUtf8(name);
            if (installed.contains(n, Qt::CaseInsensitive))
                return n;
        }
        // None of the listed fonts is installed: the application's default family.
        return QFont().family();
    }();
    return family;
}

void savePdfFromPreview(const QString& title, const PrintRender& render)
{
    const QString path = dialogs().saveFile(QStringLiteral("保存PDF"), QStringLiteral("PDF文件(*.pdf)"),
                                            QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && !dialogs().question(QStringLiteral("此文件已经存在了,覆盖吗？"), QStringLiteral("提示")))
        return;
    // A failed save leaves any existing file at path as it was and reports the path in native
    // form.
    if (!renderToPdf(render, path))
        dialogs().error(QStringLiteral("PDF文件保存失败：") + QDir::toNativeSeparators(path));
}
} // namespace

void setPreviewSink(PreviewSink sink) { sinkSlot() = std::move(sink); }

const PreviewSink& previewSink() { return sinkSlot(); }

void showPrintPreview(const QString& title, const PrintRender& render)
{
    if (sinkSlot()) {
        sinkSlot()(title, render);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(defaultPageLayout());
    printer.setDocName(title);
    QPrintPreviewDialog dlg(&printer, QApplication::activeWindow());
    dlg.setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + title);
    // The lambdas capture render and title by reference; both outlive dlg because exec() below
    // blocks until the dialog closes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter* p) { render(p); });
    // The PDF action goes on the first tool bar found in the dialog; without one the preview has
    // no PDF button.
    if (auto* bar = dlg.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(QStringLiteral("保存PDF"));
        pdf->setObjectName(QStringLiteral("actSavePdf"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [&] { savePdfFromPreview(title, render); });
    }
    dlg.resize(1000, 760);
    dlg.exec();
}

bool renderToPdf(const PrintRender& render, const QString& path)
{
    const QString temp = tempPathFor(path);
    if (temp.isEmpty())
        return false;
    {
        // The printer lives in its own scope so it is destroyed, and its output finished, before
        // the file size is read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(defaultPageLayout());
        printer.setOutputFileName(temp);
        render(&printer);
    }
    // An empty file means nothing was painted, for example when the painter could not begin; the
    // target is then not touched.
    if (QFileInfo(temp).size() <= 0) {
        QFile::remove(temp);
        return false;
    }
    return replaceFile(temp, path);
}

QPageLayout defaultPageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

QFont printFont(qreal pointSize)
{
    QFont f(printFamily());
    f.setPointSizeF(pointSize);
    return f;
}

QString tempPathFor(const QString& path)
{
    const QFileInfo target(path);
    // A new ordinary file takes the mode the user's umask gives (a temporary file would be
    // private, a fixed mode would ignore the umask); a file being replaced keeps its own mode.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // A hidden name made of a dot, the file name and a random base-36 number, in the target's
        // folder so the later rename stays on one file system.
        const QString name = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
                             + QString::number(QRandomGenerator::global()->generate(), 36);
        QFile f(name);
        // NewOnly fails when the name exists, so a collision just tries another number, at most 50
        // times.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.close();
            if (target.exists())
                QFile::setPermissions(name, QFile::permissions(path));
            return name;
        }
        if (!QFileInfo::exists(name))
            return {};   // the folder refuses new files
    }
    return {};
}

bool replaceFile(const QString& tempPath, const QString& path, QString* error)
{
    std::error_code ec;
    // rename() replaces an existing target in one step on both POSIX and Windows.
    std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    // On failure the temporary file is deleted and the target left as it was; the system's message
    // is passed back only when error is given.
    if (ec) {
        QFile::remove(tempPath);
        if (error)
            *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    return true;
}

} // namespace pm
