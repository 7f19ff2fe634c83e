/*
 * Prints a table view through the print preview. The grid is first copied into a snapshot: column
 * titles and widths, the footer, and each cell's text, alignment and colours. A render function
 * then lays that copy out over pages. The render closure shares the snapshot, so the preview can
 * repaint after a page set-up change without reading the grid again. Layout is done in 96 dpi grid
 * pixels scaled to the printer. Landscape is chosen once, when the grid is wider than a portrait
 * page. The header and column titles repeat on every page.
 */
#include "gridprint.h"
#include "dialogs.h"
#include "gridcolumns.h"
#include "valuetext.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pm {

namespace {

// One printed cell: its text flattened to one line and its alignment. The background stays NoBrush
// and the foreground stays invalid when the model gives none, and render tests for exactly that.
struct Cell {
    QString text;
    Qt::Alignment align;
    QBrush background;
    QColor foreground;
};

struct Column {
    QString group;
    QString title;
    // Grid pixels, at least 24 so a very narrow column still gets a printable box.
    double width = 0;
};

// What is printed, copied out of the grid so a print can be rendered again later
// (the preview repaints when the user changes the page set-up).
struct GridPrint {
    QString title;
    QList<Column> columns;
    QList<QList<Cell>> rows;
    QStringList footer; // one per printed column; empty when there is none
    // Set when any column has a group; the title area is then two rows high across every column.
    bool twoLevel = false;
    double totalWidth = 0;
    // Set by the first render, so later repaints keep whatever orientation the user picks in the
    // preview.
    bool orientationChosen = false;
};

Qt::Alignment alignmentOf(const QVariant& align, const QVariant& value)
{
    // The model's own alignment wins. Otherwise numbers go right and other values left, both
    // vertically centred.
    if (align.isValid())
        return Qt::Alignment(align.toInt());
    return (isNumber(value) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString cellText(const QVariant& display)
{
    // Line breaks become spaces because every printed row is one line high.
    return plainText(display).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

std::shared_ptr<GridPrint> snapshot(QTableView* grid, const QString& title, const QStringList& footer)
{
    auto job = std::make_shared<GridPrint>();
    job->title = title;
    QAbstractItemModel* model = grid->model();
    // Fetch first, so rowCount below covers every row and not only those loaded so far.
    fetchAllRows(model);
    const QList<int> cols = visibleColumns(grid);
    bool anyFooter = false;
    for (int c : cols) {
        Column col;
        splitTitle(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), &col.group, &col.title);
        col.width = std::max(grid->columnWidth(c), 24);
        job->twoLevel = job->twoLevel || !col.group.isEmpty();
        job->totalWidth += col.width;
        job->columns << col;
        // footer is indexed by logical model column, not by position among the visible columns; a
        // shorter list leaves the remaining columns empty.
        const QString f = c < footer.size() ? footer.at(c) : QString();
        anyFooter = anyFooter || !f.isEmpty();
        job->footer << f;
    }
    // An all-empty footer is dropped, so render adds no blank row after the data.
    if (!anyFooter)
        job->footer.clear();
    const int rowCount = model->rowCount();
    job->rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        QList<Cell> row;
        row.reserve(cols.size());
        for (int c : cols) {
            const QModelIndex ix = model->index(r, c);
            const QVariant display = ix.data(Qt::DisplayRole);
            Cell cell;
            cell.text = cellText(display);
            cell.align = alignmentOf(ix.data(Qt::TextAlignmentRole), display);
            const QVariant bg = ix.data(Qt::BackgroundRole);
            if (bg.isValid())
                cell.background = bg.value<QBrush>();
            const QVariant fg = ix.data(Qt::ForegroundRole);
            if (fg.isValid())
                cell.foreground = fg.value<QBrush>().color();
            row << cell;
        }
        job->rows << row;
    }
    return job;
}

// A point size as a pixel size of the 96 dpi grid the page is laid out in.
QFont pixelFont(qreal points, bool bold = false)
{
    QFont f = printFont(points);
    f.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    return f;
}

void render(GridPrint& job, QPrinter* printer)
{
    // A grid wider than a portrait page starts in landscape; after that the user's choice holds.
    const double natural = printer->logicalDpiX() / 96.0;
    // The grid width (scaled by natural, the printer-to-96-dpi ratio) is compared with the shorter
    // side of the paint area, so the test holds whatever orientation the printer has now.
    if (!job.orientationChosen) {
        job.orientationChosen = true;
        const QRectF portrait = printer->pageLayout().paintRectPixels(printer->resolution());
        const double portraitWidth = std::min(portrait.width(), portrait.height());
        if (job.totalWidth * natural > portraitWidth)
            printer->setPageOrientation(QPageLayout::Landscape);
    }

    QPainter p;
    if (!p.begin(printer))
        return;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    // Scale is the natural ratio, shrunk further when the grid is wider than the page. At 1200 dpi
    // natural is 12.5; a 1000-pixel grid on a 9000-pixel paint width gives min(12.5, 9) = 9.
    const double scale = std::min(natural, page.width() / job.totalWidth);
    p.scale(scale, scale);
    // The page size in grid pixels, the unit all drawing below uses.
    const double pw = page.width() / scale;
    const double ph = page.height() / scale;

    const QFont headFont = pixelFont(10);
    const QFont titleFont = pixelFont(9, true);
    const QFont cellFont = pixelFont(9);
    const QFontMetricsF headFm(headFont, printer);
    const QFontMetricsF cellFm(cellFont, printer);
    const double headLine = headFm.height() * 1.3;
    const double rowH = std::ceil(cellFm.height() + 8);
    const double titleRowH = job.twoLevel ? 2 * rowH : rowH;
    const double headerH = 3 * headLine + 6;
    const double pageNoH = cellFm.height() + 8;
    // The rows that fit between the header, the column titles and the page number, never fewer
    // than one even on a tiny page.
    const int perPage = std::max(1, int((ph - headerH - titleRowH - pageNoH) / rowH));
    // The footer counts as one more body row, so it can land alone on the last page.
    const int bodyRows = int(job.rows.size()) + (job.footer.isEmpty() ? 0 : 1);
    // Ceiling division: 45 body rows at 20 per page give (45 + 19) / 20 = 3 pages. Zero rows still
    // print one page with its header.
    const int pages = std::max(1, (bodyRows + perPage - 1) / perPage);
    // Centres a table narrower than the page; a table scaled down to the page width starts at the
    // left edge.
    const double left = std::max(0.0, (pw - job.totalWidth) / 2);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Width 0 is a cosmetic pen, so grid lines stay one device pixel wide whatever the scale.
    const QPen gridPen(QColor(0, 0, 0), 0);
    const double pad = 3;

    // The border is drawn first, then the text inset by pad on each side and cut with an ellipsis
    // when it does not fit.
    auto drawCell = [&](const QRectF& r, const QString& text, Qt::Alignment align, const QFontMetricsF& fm) {
        p.drawRect(r);
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        p.drawText(inner, int(align), fm.elidedText(text, Qt::ElideRight, inner.width()));
    };

    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer->newPage();
        p.setPen(gridPen);
        p.setFont(headFont);
        double y = 0;
        p.drawText(QRectF(0, y, pw, headLine), Qt::AlignCenter, job.title);
        y += 2 * headLine; // the second line stays empty
        p.drawText(QRectF(0, y, pw, headLine), Qt::AlignCenter, today);
        y += headLine + 6;

        // Column titles on every page; a shared group title spans its columns.
        p.setFont(titleFont);
        const QFontMetricsF titleFm(titleFont, printer);
        double x = left;
        for (int i = 0; i < job.columns.size(); ++i) {
            const Column& c = job.columns.at(i);
            // Ungrouped columns take the whole title height: one row normally, both rows in a
            // two-level grid.
            if (!job.twoLevel || c.group.isEmpty()) {
                drawCell(QRectF(x, y, c.width, titleRowH), c.title, Qt::AlignCenter, titleFm);
            } else {
                // A group title is drawn once, at its first column, spanning the adjacent columns
                // with the same group. The same name appearing again after a different group
                // starts a new span.
                const bool startsGroup = i == 0 || job.columns.at(i - 1).group != c.group;
                if (startsGroup) {
                    double span = 0;
                    for (int j = i; j < job.columns.size() && job.columns.at(j).group == c.group; ++j)
                        span += job.columns.at(j).width;
                    drawCell(QRectF(x, y, span, rowH), c.group, Qt::AlignCenter, titleFm);
                }
                drawCell(QRectF(x, y + rowH, c.width, rowH), c.title, Qt::AlignCenter, titleFm);
            }
            x += c.width;
        }
        y += titleRowH;

        p.setFont(cellFont);
        const int first = page * perPage;
        const int last = std::min(bodyRows, first + perPage);
        for (int r = first; r < last; ++r) {
            x = left;
            // Indexes past the data rows are the footer row.
            const bool isFooter = r >= job.rows.size();
            for (int i = 0; i < job.columns.size(); ++i) {
                const QRectF rect(x, y, job.columns.at(i).width, rowH);
                if (isFooter) {
                    drawCell(rect, job.footer.at(i), Qt::AlignRight | Qt::AlignVCenter, cellFm);
                } else {
                    const Cell& cell = job.rows.at(r).at(i);
                    // The background is filled first, then the text in the cell's own colour. The
                    // pen is reset to black before the border so a coloured cell leaves no
                    // coloured grid line.
                    if (cell.background.style() != Qt::NoBrush)
                        p.fillRect(rect, cell.background);
                    if (cell.foreground.isValid())
                        p.setPen(QPen(cell.foreground, 0));
                    p.drawText(rect.adjusted(pad, 0, -pad, 0), int(cell.align),
                               cellFm.elidedText(cell.text, Qt::ElideRight, rect.width() - 2 * pad));
                    p.setPen(gridPen);
                    p.drawRect(rect);
                }
                x += job.columns.at(i).width;
            }
            y += rowH;
        }

        // The page number is drawn in the bottom band reserved by pageNoH, on every page.
        p.drawText(QRectF(0, ph - pageNoH, pw, pageNoH), Qt::AlignCenter,
                   QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(pages));
    }
    p.end();
}

} // namespace

PrintRender gridPrintRender(QTableView* grid, const QString& title, const QStringList& footer)
{
    std::shared_ptr<GridPrint> job = snapshot(grid, title, footer);
    // The closure holds the shared snapshot, so the render stays valid after this call returns and
    // after the grid changes.
    return [job](QPrinter* printer) { render(*job, printer); };
}

void PrintGrid(QTableView* grid, const QString& title, const QStringList& footer)
{
    // Rows are loaded before the test, so a lazy model with rows still unread is not taken as
    // empty.
    if (gridIsEmpty(grid)) {
        dialogs().message(QStringLiteral("没有要打印的记录"));
        return;
    }
    showPrintPreview(title, gridPrintRender(grid, title, footer));
}

} // namespace pm
