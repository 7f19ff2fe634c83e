/*
 * Implements the template editor dialog. Typing on the left restarts a 300 ms single-shot timer,
 * and its timeout re-renders the source with the screen's data into the right-hand preview. The
 * document's modified flag drives the title's asterisk and decides whether closing asks to save.
 * Saving goes through QSaveFile to path_, which is the save path when one was given and otherwise
 * the opened path.
 */
#include "templatedesigner.h"
#include "dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace pm {

namespace {

// What a new template starts from, so the user sees the shape of the language at once.
QString skeleton(const QString& title)
{
    // %1 is the title HTML-escaped, so a base name containing < or & stays text; the page comment
    // is the one pageLayoutOf() reads.
    return QStringLiteral(
               "<!-- page: portrait -->\n"
               "<h2 align=\"center\">%1</h2>\n"
               "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
               "<thead><tr><th>序号</th><th>字段</th></tr></thead>\n"
               "{{#detail}}<tr><td>{{rowno}}</td><td>{{字段名}}</td></tr>{{/detail}}\n"
               "</table>\n")
        .arg(title.toHtmlEscaped());
}

QString namesOf(const QVariantMap& m)
{
    QStringList keys = m.keys();
    return keys.isEmpty() ? QStringLiteral("（无）") : keys.join(QStringLiteral("  "));
}

} // namespace

TemplateDesigner::TemplateDesigner(const QString& path, const TemplateData& data, QWidget* parent, const QString& savePath)
    : QDialog(parent), path_(savePath.isEmpty() ? path : savePath), data_(data)
{
    setObjectName(QStringLiteral("TemplateDesigner"));
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("edtSource"));
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    edit_->setFont(mono);
    preview_ = new QTextBrowser(this);
    preview_->setObjectName(QStringLiteral("txtPreview"));
    preview_->setOpenLinks(false);
    preview_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    preview_->document()->setDefaultFont(printFont(10));
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(edit_);
    split->addWidget(preview_);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setSizes({420, 740});

    // The names the screen hands this template, to save the user guessing.
    names_ = new QLabel(this);
    names_->setObjectName(QStringLiteral("lblNames"));
    names_->setWordWrap(true);
    names_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QVariantMap detailNames;
    // Detail names come from the first row only; with no rows the placeholder is shown.
    if (!data.detail.isEmpty())
        detailNames = data.detail.constFirst();
    names_->setText(QStringLiteral("主表字段：%1\n明细字段（在 {{#detail}} … {{/detail}} 内）：%2\n变量：%3")
                        .arg(namesOf(data.master), namesOf(detailNames), namesOf(data.vars)));

    save_ = new QPushButton(QStringLiteral("保存"), this);
    save_->setObjectName(QStringLiteral("btnSave"));
    close_ = new QPushButton(QStringLiteral("关闭"), this);
    close_->setObjectName(QStringLiteral("btnClose"));
    close_->setAutoDefault(false);
    save_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(names_, 1);
    buttons->addWidget(save_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(300);
    connect(timer_, &QTimer::timeout, this, &TemplateDesigner::refreshPreview);
    // Each keystroke restarts the timer, so the preview renders once typing pauses for 300 ms
    // rather than on every change.
    connect(edit_, &QPlainTextEdit::textChanged, timer_, qOverload<>(&QTimer::start));
    connect(edit_->document(), &QTextDocument::modificationChanged, this, &TemplateDesigner::updateTitle);
    connect(save_, &QPushButton::clicked, this, &TemplateDesigner::save);
    connect(close_, &QPushButton::clicked, this, &TemplateDesigner::reject);

    QString text;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(f.readAll());
        // A leading byte order mark decodes to U+FEFF and is dropped, so it neither shows in the
        // editor nor is written back on save.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        // A missing or unreadable file starts from the skeleton, titled with the save path's base
        // name: "a.b.html" gives "a.b".
        text = skeleton(QFileInfo(path_).completeBaseName());
    }
    edit_->setPlainText(text);
    // f is still open here after a successful read, so a loaded file starts unmodified and a
    // skeleton starts modified, making close ask to save it.
    edit_->document()->setModified(!f.isOpen());
    refreshPreview();
    updateTitle();
    resize(1200, 760);
}

QString TemplateDesigner::source() const { return edit_->toPlainText(); }

void TemplateDesigner::setSource(const QString& text)
{
    // setPlainText() counts as a fresh document; a replaced source is an unsaved change.
    edit_->setPlainText(text);
    edit_->document()->setModified(true);
}

bool TemplateDesigner::isModified() const { return edit_->document()->isModified(); }

void TemplateDesigner::refreshPreview()
{
    // Stopping first lets a direct call cancel a pending timed refresh, so the same text is not
    // rendered twice.
    timer_->stop();
    previewHtml_ = TemplatePrinter::render(source(), data_);
    // Lay the preview out at the width of the printed page, so line breaks match the paper.
    const QPageLayout page = TemplatePrinter::pageLayoutOf(source());
    // Wrap width is the paint rect's width in inches times the screen's horizontal DPI: 7.5 in at
    // 96 dpi gives 720 px.
    preview_->setLineWrapColumnOrWidth(int(page.paintRect(QPageLayout::Inch).width() * logicalDpiX()));
    // The vertical position is taken before setHtml() replaces the content and restored after, so
    // the preview stays where the user was reading.
    const int scroll = preview_->verticalScrollBar() ? preview_->verticalScrollBar()->value() : 0;
    preview_->setHtml(previewHtml_);
    if (preview_->verticalScrollBar())
        preview_->verticalScrollBar()->setValue(scroll);
    if (preview_->horizontalScrollBar())
        preview_->horizontalScrollBar()->setValue(0);
}

bool TemplateDesigner::save()
{
    // The folder is created first because path_ can point into a directory not yet made; QSaveFile
    // only replaces the target on commit().
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly) || f.write(source().toUtf8()) < 0 || !f.commit()) {
        dialogs().error(QStringLiteral("错误:报表模板保存失败：") + QDir::toNativeSeparators(path_) + QLatin1Char(' ')
                        + f.errorString());
        return false;
    }
    edit_->document()->setModified(false);
    return true;
}

void TemplateDesigner::reject()
{
    // Closing proceeds when unmodified, when the user answers No, or when the save succeeds; only
    // a failed save keeps the dialog open.
    if (isModified() && dialogs().question(QStringLiteral("报表模板已修改，保存吗？"), QStringLiteral("提示"))
        && !save())
        return;
    QDialog::reject();
}

void TemplateDesigner::updateTitle()
{
    setWindowTitle(QStringLiteral("打印设计 - ") + QDir::toNativeSeparators(path_) + (isModified() ? QStringLiteral(" *") : QString()));
}

} // namespace pm
