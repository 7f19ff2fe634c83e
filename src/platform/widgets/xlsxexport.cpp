/*
 * Writes a model to an .xlsx file through libxlsxwriter, and offers that as the grid's export
 * command. writeXlsx checks Excel's size limits and builds one or two title rows from the column
 * headers. It writes each cell with a type chosen from its value, then closes the workbook into a
 * temporary file and only then replaces the target. ExportGridToExcel gathers the visible columns
 * and their widths from the view and reports any failure.
 */
#include "xlsxexport.h"
#include "dialogs.h"
#include "gridcolumns.h"
#include "preview.h"
#include "valuetext.h"

#include "platform/core/roles.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>

#include <xlsxwriter.h>

#include <cmath>

namespace pm {

namespace {

// Excel's limits.
constexpr int kMaxText = 32767;
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// left() counts UTF-16 units, so the cap applies to the text before it becomes the UTF-8 the
// library takes.
QByteArray utf8(const QString& s) { return s.left(kMaxText).toUtf8(); }

QVariant exportValue(const QModelIndex& ix)
{
    const QVariant v = ix.data(ExportRole);
    // ExportRole wins when the model supplies it, so a column can export a raw value while showing
    // formatted text.
    return v.isValid() ? v : ix.data(Qt::DisplayRole);
}

struct Book {
    lxw_workbook* wb = nullptr;
    // Closes the workbook when the block that made it is left early. The normal path takes wb out
    // first so it can read the result of the close.
    ~Book()
    {
        if (wb)
            workbook_close(wb);
    }
};

} // namespace

bool writeXlsx(QAbstractItemModel* model, const QList<int>& columns, const QString& path, QString* error,
               const QList<int>& pixelWidths)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!model)
        return fail(QStringLiteral("没有数据"));
    if (columns.size() > kMaxCols)
        return fail(QStringLiteral("列数超过EXCEL的上限"));
    // Lazily filled models are fetched in full before rowCount(), so every row is written, not
    // only those loaded so far.
    fetchAllRows(model);
    QStringList groups, titles;
    bool twoLevel = false;
    for (int c : columns) {
        QString g, t;
        splitTitle(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), &g, &t);
        groups << g;
        titles << t;
        twoLevel = twoLevel || !g.isEmpty();
    }
    // Example: 1,048,575 data rows with two title rows make 1,048,577, one over the limit, so the
    // export is refused.
    const int headRows = twoLevel ? 2 : 1;
    const int rowCount = model->rowCount();
    if (rowCount + headRows > kMaxRows)
        return fail(QStringLiteral("行数超过EXCEL的上限"));

    const QString temp = tempPathFor(path);
    if (temp.isEmpty())
        return fail(QStringLiteral("不能写入文件夹 ") + QDir::toNativeSeparators(QFileInfo(path).absolutePath()));

    lxw_error err = LXW_NO_ERROR;
    {
        Book book;
        book.wb = workbook_new(QFile::encodeName(temp).constData());
        if (!book.wb) {
            QFile::remove(temp);
            return fail(QStringLiteral("不能创建文件"));
        }
        lxw_worksheet* ws = workbook_add_worksheet(book.wb, nullptr);
        auto makeFormat = [&](const char* numFormat) {
            lxw_format* f = workbook_add_format(book.wb);
            format_set_font_name(f, "宋体");
            format_set_font_size(f, 9);
            if (numFormat)
                format_set_num_format(f, numFormat);
            return f;
        };
        lxw_format* text = makeFormat(nullptr);
        lxw_format* head = makeFormat(nullptr);
        format_set_align(head, LXW_ALIGN_CENTER);
        format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* date = makeFormat("yyyy-mm-dd");
        lxw_format* dateTime = makeFormat("yyyy-mm-dd hh:mm:ss");

        for (int i = 0; i < columns.size(); ++i) {
            // A missing width falls back to 80 pixels, and no column goes below 16. The column
            // format also styles cells left empty.
            const int px = i < pixelWidths.size() ? pixelWidths.at(i) : 80;
            worksheet_set_column_pixels(ws, lxw_col_t(i), lxw_col_t(i), uint32_t(std::max(px, 16)), text);
        }

        // Titles; a group title is merged across the neighbouring columns that share it.
        for (int i = 0; i < columns.size(); ++i) {
            const lxw_col_t col = lxw_col_t(i);
            if (!twoLevel) {
                worksheet_write_string(ws, 0, col, utf8(titles.at(i)).constData(), head);
            } else if (groups.at(i).isEmpty()) {
                worksheet_merge_range(ws, 0, col, 1, col, utf8(titles.at(i)).constData(), head);
            } else {
                // Only the first column of a run of equal neighbouring groups writes the group, so
                // the same group appearing again later gets a new header. Example: groups A, A and
                // empty give A merged over columns 0 and 1 in row 0, with their titles in row 1.
                // Column 2's title is merged down rows 0 and 1.
                if (i == 0 || groups.at(i - 1) != groups.at(i)) {
                    int last = i;
                    while (last + 1 < columns.size() && groups.at(last + 1) == groups.at(i))
                        ++last;
                    if (last > i)
                        worksheet_merge_range(ws, 0, col, 0, lxw_col_t(last), utf8(groups.at(i)).constData(), head);
                    else
                        worksheet_write_string(ws, 0, col, utf8(groups.at(i)).constData(), head);
                }
                worksheet_write_string(ws, 1, col, utf8(titles.at(i)).constData(), head);
            }
        }
        // The title rows stay in view while the data scrolls.
        worksheet_freeze_panes(ws, lxw_row_t(headRows), 0);

        // Both loops stop at the first write error, which is reported after the workbook is
        // closed.
        for (int r = 0; r < rowCount && err == LXW_NO_ERROR; ++r) {
            const lxw_row_t row = lxw_row_t(r + headRows);
            for (int i = 0; i < columns.size() && err == LXW_NO_ERROR; ++i) {
                const lxw_col_t col = lxw_col_t(i);
                const QVariant v = exportValue(model->index(r, columns.at(i)));
                if (!v.isValid() || v.isNull())
                    continue;
                QDateTime dt;
                bool timed = false;
                if (isNumber(v)) {
                    const double d = v.toDouble();
                    if (std::isfinite(d))
                        err = worksheet_write_number(ws, row, col, d, text);
                } else if (v.typeId() == QMetaType::Bool) {
                    err = worksheet_write_string(ws, row, col, v.toBool() ? "是" : "否", text);
                } else if ((v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                           && asDateTime(v, &dt, &timed) && dt.date().year() >= 1900) {
                    const QTime t = dt.time();
                    lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(),
                                   t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                    err = worksheet_write_datetime(ws, row, col, &x, timed ? dateTime : date);
                } else {
                    const QString s = plainText(v);
                    if (!s.isEmpty())
                        err = worksheet_write_string(ws, row, col, utf8(s).constData(), text);
                }
            }
        }
        lxw_workbook* wb = book.wb;
        book.wb = nullptr;
        // The file is written at this close, and a failed close is reported only when no write
        // error came first.
        const lxw_error closed = workbook_close(wb);
        if (err == LXW_NO_ERROR)
            err = closed;
    }
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        return fail(QString::fromUtf8(lxw_strerror(err)));
    }
    QString why;
    if (!replaceFile(temp, path, &why))
        return fail(why);
    return true;
}

void ExportGridToExcel(QTableView* grid)
{
    if (gridIsEmpty(grid)) {
        dialogs().message(QStringLiteral("空记录不能导入"));
        return;
    }
    const QString path = dialogs().saveFile(QStringLiteral("导出EXCEL"), QStringLiteral("EXCEL文件(*.xlsx)"),
                                            QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && !dialogs().question(QStringLiteral("此文件已经存在了,覆盖吗？"), QStringLiteral("提示")))
        return;
    const QList<int> columns = visibleColumns(grid);
    QList<int> widths;
    for (int c : columns)
        widths << grid->columnWidth(c);
    QString error;
    if (!writeXlsx(grid->model(), columns, path, &error, widths))
        dialogs().error(QStringLiteral("错误:导出EXCEL文件失败，") + error);
}

} // namespace pm
