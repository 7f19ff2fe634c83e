/*
 * Turns an HTML template with {{...}} tags into a filled page and sends it to preview, printer or
 * PDF. parseInto() builds a tree of text, value and section nodes; render() lower-cases all field
 * names and lets Renderer walk the tree, resolving names from the detail row, then variables, then
 * master fields, then built-ins. A <!-- page: ... --> comment picks paper size and orientation,
 * and paintHtml() cuts the laid-out document into pages with a page-number footer. Template paths
 * use the directory set by setTemplateDir(), or AppPaths when none is set.
 */
#include "templateprint.h"
#include "dialogs.h"
#include "templatedesigner.h"
#include "platform/core/apppaths.h"
#include "modal.h"
#include "valuetext.h"

#include "platform/core/kvntool.h"
#include "platform/core/roles.h"

#include <QAbstractItemModel>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>

namespace pm {

namespace {

// ---- the template language -------------------------------------------------------------

struct Node {
    // One parsed piece: plain text, a {{name|format}} value, or a {{#name}} section whose children
    // run up to its close tag.
    enum Type { Text, Value, Section } type = Text;
    QString text;   // Text
    QString name;   // Value, Section (lower case)
    QString format; // Value
    QList<Node> children;
};

// Parses from pos into out until the tag that closes `closing` (or the end: an unclosed section
// runs to the end of the template; a closing tag that matches nothing is dropped).
qsizetype parseInto(const QString& t, qsizetype pos, QList<Node>& out, const QString& closing)
{
    const qsizetype len = t.size();
    while (pos < len) {
        const qsizetype open = t.indexOf(QLatin1String("{{"), pos);
        // The close is searched after the opening braces, so "{{}}" ends at its own close and
        // yields an empty tag that is dropped; with no close the rest is literal text.
        const qsizetype end = open < 0 ? -1 : t.indexOf(QLatin1String("}}"), open + 2);
        if (open < 0 || end < 0) {
            out.append(Node{Node::Text, t.mid(pos), {}, {}, {}});
            return len;
        }
        if (open > pos)
            out.append(Node{Node::Text, t.mid(pos, open - pos), {}, {}, {}});
        const QString tag = t.mid(open + 2, end - open - 2).trimmed();
        pos = end + 2;
        if (tag.startsWith(QLatin1Char('#'))) {
            Node section{Node::Section, {}, tag.mid(1).trimmed().toLower(), {}, {}};
            pos = parseInto(t, pos, section.children, section.name);
            out.append(section);
        } else if (tag.startsWith(QLatin1Char('/'))) {
            // A close tag only matches the innermost open section: in {{#a}}{{#b}}{{/a}}{{/b}} the
            // /a is dropped inside b, and a then runs to the end.
            if (!closing.isEmpty() && tag.mid(1).trimmed().toLower() == closing)
                return pos;
        } else if (!tag.isEmpty()) {
            const qsizetype bar = tag.indexOf(QLatin1Char('|'));
            Node value{Node::Value, {}, {}, {}, {}};
            // Name and format split at the first bar: "{{ Amount | #,##0.00 }}" gives name
            // "amount" and format "#,##0.00"; the format keeps its case for date patterns.
            value.name = (bar < 0 ? tag : tag.left(bar)).trimmed().toLower();
            value.format = bar < 0 ? QString() : tag.mid(bar + 1).trimmed();
            out.append(value);
        }
    }
    return pos;
}

using Fields = QHash<QString, QVariant>;

// Lower-cased keys match the lower-cased tag names, making lookups case-insensitive; keys
// differing only by case collapse, the later one in map order winning.
Fields lowered(const QVariantMap& m)
{
    Fields f;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        f.insert(it.key().toLower(), it.value());
    return f;
}

bool isNumberFormat(const QString& fmt)
{
    // Needs at least one 0 or #, then only commas, an optional 0/# fraction and a trailing
    // percent: "#,##0.00" and "0%" pass, "," and "yyyy-MM-dd" do not, the latter going to date
    // formatting.
    static const QRegularExpression re(QStringLiteral("^[#0,]*(\\.[#0]+)?%?$"));
    return !fmt.isEmpty() && (fmt.contains(QLatin1Char('0')) || fmt.contains(QLatin1Char('#')))
           && re.match(fmt).hasMatch();
}

bool toNumber(const QVariant& v, double* out)
{
    // Invalid, null, non-numeric text, infinities and NaN all report false, so such values fall
    // back to plain text or are left out of sums.
    if (!v.isValid() || v.isNull())
        return false;
    if (isNumber(v)) {
        *out = v.toDouble();
        return std::isfinite(*out);
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        *out = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(*out);
    }
    return false;
}

// "0.00", "#,##0.00", "0.##", "0%": fixed places for 0, optional places for #, grouping by ",".
QString formatNumber(double v, QString fmt)
{
    const bool percent = fmt.endsWith(QLatin1Char('%'));
    if (percent) {
        fmt.chop(1);
        v *= 100;
    }
    const qsizetype dot = fmt.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? fmt : fmt.left(dot);
    const QString frac = dot < 0 ? QString() : fmt.mid(dot + 1);
    const int maxPlaces = int(frac.size());
    const int minPlaces = int(frac.count(QLatin1Char('0')));
    // The absolute value is rounded to the longest fraction, then zeros beyond the 0 places are
    // cut: 2.5 with "0.##" gives "2.50" then "2.5", and 3 gives "3" once the bare point goes.
    QString s = QString::number(std::fabs(v), 'f', maxPlaces);
    if (maxPlaces > minPlaces) {
        const qsizetype point = s.indexOf(QLatin1Char('.'));
        while (s.size() - point - 1 > minPlaces && s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    qsizetype point = s.indexOf(QLatin1Char('.'));
    QString digits = point < 0 ? s : s.left(point);
    const QString rest = point < 0 ? QString() : s.mid(point);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    // A lone 0 before a fraction is dropped when the integer part has no 0: 0.5 with "#.##" gives
    // ".5", with "0.##" gives "0.5".
    if (digits == QLatin1String("0") && minInt == 0 && !rest.isEmpty())
        digits.clear();
    while (digits.size() < minInt)
        digits.prepend(QLatin1Char('0'));
    if (intPart.contains(QLatin1Char(','))) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    }
    s = digits + rest;
    // The sign is added after rounding and only when a nonzero digit survives, so -0.001 with
    // "0.00" prints "0.00", not "-0.00".
    const bool zero = !s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (v < 0 && !zero)
        s.prepend(QLatin1Char('-'));
    return percent ? s + QLatin1Char('%') : s;
}

QString formatValue(const QVariant& v, const QString& fmt)
{
    // With a format, empty or null values print nothing, number formats need a number, other
    // formats apply to date-times, and any mismatch falls back to plain text.
    if (fmt.isEmpty())
        return plainText(v);
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return {};
    if (isNumberFormat(fmt)) {
        double d = 0;
        return toNumber(v, &d) ? formatNumber(d, fmt) : plainText(v);
    }
    QDateTime dt;
    if (asDateTime(v, &dt))
        return dt.toString(fmt);
    return plainText(v);
}

QString escaped(const QString& s)
{
    // Escaping makes field content show as text rather than markup, and newlines become <br/> so
    // multi-line values keep their breaks.
    return s.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

bool truthy(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    double d = 0;
    // Numbers and booleans count when nonzero, numeric strings by their value ("0" is false),
    // anything else when its plain text is not blank.
    if (isNumber(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble() != 0;
    if (toNumber(v, &d))
        return d != 0;
    return !plainText(v).trimmed().isEmpty();
}

// Holds the lower-cased data plus the walk state; padRows pads the detail section with blank rows
// up to that count.
struct Renderer {
    Fields master;
    Fields vars;
    QList<Fields> detail;
    int padRows = 0;

    // The current detail row while inside {{#detail}}.
    const Fields* row = nullptr;
    bool inDetail = false;
    bool padding = false;
    int rowNo = 0;

    bool lookup(const QString& name, QVariant* out) const
    {
        // In a padding row every name resolves to nothing, so values print blank and nested
        // sections are skipped.
        if (inDetail) {
            if (padding) {
                *out = QVariant();
                return true;
            }
            if (row->contains(name)) {
                *out = row->value(name);
                return true;
            }
        }
        // A variable is set on purpose by the screen, so it wins over a master field.
        if (vars.contains(name)) {
            *out = vars.value(name);
            return true;
        }
        if (master.contains(name)) {
            *out = master.value(name);
            return true;
        }
        return builtIn(name, out);
    }

    bool builtIn(const QString& name, QVariant* out) const
    {
        if (name == QLatin1String("rowno")) {
            *out = inDetail && !padding ? QVariant(rowNo) : QVariant();
            return true;
        }
        if (name == QLatin1String("count")) {
            *out = int(detail.size());
            return true;
        }
        if (name == QLatin1String("today")) {
            *out = QDate::currentDate();
            return true;
        }
        if (name.startsWith(QLatin1String("sum:"))) {
            // sum:name totals the field over all detail rows, skipping non-numbers: rows holding
            // 2, "3.5" and "x" give 5.5.
            const QString field = name.mid(4).trimmed();
            double total = 0;
            for (const Fields& r : detail) {
                double d = 0;
                if (toNumber(r.value(field), &d))
                    total += d;
            }
            *out = total;
            return true;
        }
        return false;
    }

    void run(const QList<Node>& nodes, QString& out)
    {
        for (const Node& n : nodes) {
            switch (n.type) {
            case Node::Text:
                out += n.text;
                break;
            case Node::Value: {
                QVariant v;
                lookup(n.name, &v);
                out += escaped(formatValue(v, n.format));
                break;
            }
            case Node::Section:
                // Only the outermost detail section iterates rows; a detail section nested inside
                // it is handled as an ordinary condition section.
                if (n.name == QLatin1String("detail") && !inDetail) {
                    inDetail = true;
                    for (int i = 0; i < detail.size(); ++i) {
                        row = &detail.at(i);
                        rowNo = i + 1;
                        run(n.children, out);
                    }
                    static const Fields none;
                    row = &none;
                    padding = true;
                    // Blank rows are added only when real rows fall short: 3 rows with __padrows
                    // 10 give 7 blank ones.
                    for (int i = int(detail.size()); i < padRows; ++i)
                        run(n.children, out);
                    padding = false;
                    inDetail = false;
                    row = nullptr;
                } else {
                    QVariant v;
                    // Any other section renders its children once when its name resolves to a
                    // truthy value; unknown names render nothing.
                    if (lookup(n.name, &v) && truthy(v))
                        run(n.children, out);
                }
                break;
            }
        }
    }
};

// ---- pages ------------------------------------------------------------------------------

void paintHtml(const QString& html, QPrinter* printer)
{
    QTextDocument doc;
    doc.setDefaultFont(printFont(10));
    doc.setDocumentMargin(0);
    doc.documentLayout()->setPaintDevice(printer);
    doc.setHtml(html);

    QPainter p;
    if (!p.begin(printer))
        return;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QFont numberFont = printFont(8);
    const QFontMetricsF fm(numberFont, printer);
    const double footer = fm.height() * 1.5;
    // Each page body leaves 1.5 lines of the 8-point font at the bottom for the page number.
    doc.setPageSize(QSizeF(page.width(), page.height() - footer));
    const int pages = doc.pageCount();
    const double h = page.height() - footer;
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            printer->newPage();
        p.save();
        // Page i shows the slice of the continuous layout from i*h to (i+1)*h: the painter shifts
        // it up and the clip keeps other pages' content out; a single page gets no footer.
        p.translate(0, -i * h);
        ctx.clip = QRectF(0, i * h, page.width(), h);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        if (pages > 1) {
            p.setFont(numberFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, h, page.width(), footer), Qt::AlignCenter,
                       QStringLiteral("第 %1 页 / 共 %2 页").arg(i + 1).arg(pages));
        }
    }
    p.end();
}

QString& templateDirSlot()
{
    static QString dir;
    return dir;
}

} // namespace

// ---- TemplateData -------------------------------------------------------------------------

QVariantMap TemplateData::rowOf(const QAbstractItemModel* model, int row)
{
    QVariantMap out;
    if (!model)
        return out;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Columns are named by FieldNameRole, else their display header; unnamed columns are
        // skipped and a repeated name keeps the last column.
        QString name = model->headerData(c, Qt::Horizontal, FieldNameRole).toString();
        if (name.isEmpty())
            name = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (name.isEmpty())
            continue;
        const QModelIndex ix = model->index(row, c);
        // ExportRole is preferred over EditRole; the name keeps its case here and render() lowers
        // it later.
        QVariant v = ix.data(ExportRole);
        if (!v.isValid())
            v = ix.data(Qt::EditRole);
        out.insert(name, v);
    }
    return out;
}

QList<QVariantMap> TemplateData::rowsOf(const QAbstractItemModel* model)
{
    QList<QVariantMap> out;
    if (!model)
        return out;
    // Fetching more rows changes the model, hence the const_cast; all pending rows are pulled in
    // so the printout covers every row, not only those loaded for display.
    auto* m = const_cast<QAbstractItemModel*>(model);
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    for (int r = 0; r < model->rowCount(); ++r)
        out << rowOf(model, r);
    return out;
}

// ---- TemplatePrinter ----------------------------------------------------------------------

void TemplatePrinter::setTemplateDir(const QString& dir) { templateDirSlot() = dir; }

QString TemplatePrinter::templateDir()
{
    return templateDirSlot().isEmpty() ? AppPaths::current().installedTemplateDir : templateDirSlot();
}

QString TemplatePrinter::templatePath(const QString& baseName)
{
    const QString file = baseName + QStringLiteral(".html");
    return templateDirSlot().isEmpty() ? AppPaths::current().templateFile(file) : QDir(templateDirSlot()).filePath(file);
}

QString TemplatePrinter::userTemplatePath(const QString& baseName)
{
    const QString file = baseName + QStringLiteral(".html");
    return templateDirSlot().isEmpty() ? AppPaths::current().userTemplateFile(file) : QDir(templateDirSlot()).filePath(file);
}

QString TemplatePrinter::render(const QString& templateText, const TemplateData& data)
{
    QList<Node> nodes;
    parseInto(templateText, 0, nodes, QString());
    Renderer r;
    r.master = lowered(data.master);
    r.vars = lowered(data.vars);
    for (const QVariantMap& row : data.detail)
        r.detail << lowered(row);
    // A missing or non-numeric __padrows variable gives 0, so no padding.
    r.padRows = r.vars.value(QStringLiteral("__padrows")).toInt();
    QString out;
    out.reserve(templateText.size() * 2);
    r.run(nodes, out);
    return out;
}

QPageLayout TemplatePrinter::pageLayoutOf(const QString& templateText)
{
    QPageLayout layout = defaultPageLayout();
    static const QRegularExpression re(QStringLiteral("<!--\\s*page\\s*:([^>]*)-->"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Only the first page comment counts; its words apply in order, so in "a4 landscape portrait"
    // the last orientation wins, and unknown words are ignored.
    const QRegularExpressionMatch m = re.match(templateText);
    if (!m.hasMatch())
        return layout;
    const QStringList words = m.captured(1).toLower().split(QRegularExpression(QStringLiteral("[\\s,;]+")),
                                                           Qt::SkipEmptyParts);
    for (const QString& w : words) {
        if (w == QLatin1String("landscape"))
            layout.setOrientation(QPageLayout::Landscape);
        else if (w == QLatin1String("portrait"))
            layout.setOrientation(QPageLayout::Portrait);
        else if (w == QLatin1String("a3"))
            layout.setPageSize(QPageSize(QPageSize::A3));
        else if (w == QLatin1String("a4"))
            layout.setPageSize(QPageSize(QPageSize::A4));
        else if (w == QLatin1String("a5"))
            layout.setPageSize(QPageSize(QPageSize::A5));
        else if (w == QLatin1String("b5"))
            layout.setPageSize(QPageSize(QPageSize::B5));
    }
    return layout;
}

PrintRender TemplatePrinter::htmlRender(const QString& html)
{
    const QPageLayout layout = pageLayoutOf(html);
    // The lambda holds its own copies of the HTML and layout, so the job can run later or more
    // than once, each time setting the layout on the printer it is given.
    return [html, layout](QPrinter* printer) {
        printer->setPageLayout(layout);
        paintHtml(html, printer);
    };
}

bool TemplatePrinter::load(const QString& baseName, QString* text)
{
    const QString path = templatePath(baseName);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        dialogs().info(QStringLiteral("报表模板文件不存在：") + QDir::toNativeSeparators(path), QStringLiteral("提示"));
        return false;
    }
    *text = QString::fromUtf8(f.readAll());
    if (text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return true;
}

bool TemplatePrinter::preview(const QString& baseName, const TemplateData& data)
{
    QString text;
    if (!load(baseName, &text))
        return false;
    showPrintPreview(baseName, htmlRender(render(text, data)));
    return true;
}

bool TemplatePrinter::print(const QString& baseName, const TemplateData& data)
{
    QString text;
    if (!load(baseName, &text))
        return false;
    const PrintRender job = htmlRender(render(text, data));
    // With a preview sink installed the job goes there instead of to a printer and counts as
    // printed.
    if (previewSink()) {
        previewSink()(baseName, job);
        return true;
    }
    if (QPrinterInfo::defaultPrinter().isNull()) {
        dialogs().error(QStringLiteral("没有找到默认打印机"));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(baseName);
    job(&printer);
    if (printer.printerState() == QPrinter::Error) {
        dialogs().error(QStringLiteral("错误:打印失败"));
        return false;
    }
    return true;
}

bool TemplatePrinter::savePdf(const QString& baseName, const TemplateData& data, const QString& path)
{
    QString text;
    if (!load(baseName, &text))
        return false;
    if (!renderToPdf(htmlRender(render(text, data)), path)) {
        dialogs().error(QStringLiteral("PDF文件保存失败：") + QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

void TemplatePrinter::design(const QString& baseName, const TemplateData& data)
{
    TemplateDesigner designer(templatePath(baseName), data, QApplication::activeWindow(), userTemplatePath(baseName));
    ExecModal(&designer);   // tests answer it like any modal screen
}

} // namespace pm
