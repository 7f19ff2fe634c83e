#pragma once
#include "preview.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class QAbstractItemModel;

namespace pm {

// What a report template is filled with: one master row (a document header), the detail
// rows (its lines, or the rows of a report grid) and named variables. Names are matched
// without regard to case, since PostgreSQL hands column names back in lower case.
struct TemplateData {
    QVariantMap master;
    QList<QVariantMap> detail;
    QVariantMap vars;

    // Rows of a model keyed by the columns' field names (pm::FieldNameRole on the header, the
    // header text when there is none); values are pm::ExportRole, else the edit value.
    static QList<QVariantMap> rowsOf(const QAbstractItemModel* model);
    static QVariantMap rowOf(const QAbstractItemModel* model, int row);
};

// Report templates: HTML files in pri/ filled by render() (the syntax is described in
// pri/README.md) and laid out on pages by QTextDocument.
class TemplatePrinter {
public:
    // The user's copy of a template when there is one, else the installed one.
    static QString templatePath(const QString& baseName);
    // Where "打印设计" saves: the user's copy, so an upgrade never overwrites the user's edits.
    static QString userTemplatePath(const QString& baseName);
    // Tests point this at a folder of their own (read and saved alike); empty goes back to the
    // program's template folders.
    static void setTemplateDir(const QString& dir);
    static QString templateDir();

    static QString render(const QString& templateText, const TemplateData& data);
    // The render function that lays the filled HTML out on pages; honours
    // "<!-- page: landscape -->" (and A3/A4/A5) in the template.
    static PrintRender htmlRender(const QString& html);
    // The page a template asks for: A4 portrait unless it says otherwise.
    static QPageLayout pageLayoutOf(const QString& templateText);

    // Each returns false (after saying why) when the template is missing or nothing was printed.
    bool preview(const QString& baseName, const TemplateData& data);
    // Straight to the default printer, no dialog. While a preview sink is set (tests) the print
    // goes to the sink instead, so no test ever reaches a real printer.
    bool print(const QString& baseName, const TemplateData& data);
    bool savePdf(const QString& baseName, const TemplateData& data, const QString& path);
    // "打印设计": edit the template with a live preview. A missing template starts from a
    // skeleton and is created by "保存".
    void design(const QString& baseName, const TemplateData& data);

private:
    bool load(const QString& baseName, QString* text);
};

} // namespace pm
