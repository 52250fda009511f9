#include "results_output.h"

#include "export/csv.h"
#include "export/export_file_name.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/dashboard/widgets/participant_list.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace {

constexpr double kOutputMessageHeight = 200;
constexpr int kOutputButtonHeight = 32;

// "1 row", "12 rows".
QString rowsText(qsizetype rows) {
    return QStringLiteral("%1 %2").arg(QString::number(rows),
                                       rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

// The offered path of a file: `fileName` in the documents folder, or in
// the home folder on a machine that has none (the dialog would otherwise
// open wherever the program was started from).
QString suggestedPath(const QString& fileName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

// ---------------------------------------------------------------------------
// The printed pages

// The printed pages go on a public notice board: rank, name and the last
// column (points or time), never an e-mail address or a phone number.
constexpr int kPrintColumns = 3;
// The values index the width array as well as the lists from printedHeadings and printedCells, so
// their order must match both lists, and kPrintColumns must equal their number.
enum PrintColumn { RankColumn, NameColumn, LastColumn };

QStringList printedHeadings(const ResultsTable& table) {
    return {QStringLiteral("Rank"), QStringLiteral("Name"), table.lastHeading};
}

// Same order as printedHeadings: widths and cells are looked up by column number alone, so a swap
// in one of the two would put texts under the wrong heading.
QStringList printedCells(const ParticipantRow& row) {
    return {row.ranking, row.name, row.last};
}

// Sizes in points and millimetres.
constexpr qreal kTitlePoints = 18;
constexpr qreal kSubtitlePoints = 13;
constexpr qreal kBodyPoints = 10;
constexpr qreal kFootPoints = 8;
// Left free on both sides of a cell: printColumnWidths adds it twice to the measured text, and the
// drawing takes it off twice.
constexpr qreal kCellPadMm = 1.5;
constexpr qreal kRuleMm = 0.3;
const QColor kPrintStripe(0xEE, 0xEE, 0xEE);

QFont printFont(qreal points, int weight = QFont::Normal) {
    QFont font = roboto(12, weight);
    font.setPointSizeF(points);
    return font;
}

// A cell's text on one line.
QString printedText(const QString& text) {
    // simplified() turns each run of white space, line breaks included, into one space and trims
    // both ends. Measuring and drawing both go through here, so a column is sized for the very
    // text that is put in it.
    return text.simplified();
}

// Measures shared by all pages of one print run. Lengths are in device pixels, with y counted down
// from the top margin.
struct PrintedPage {
    qreal mm;        // device pixels per millimetre
    QSizeF size;     // the area inside the margins
    qreal rowHeight; // of the heading row and of each row
    qreal firstHead; // the first page's block above the table
    qreal laterHead; // the following pages' line above the table
    qreal foot;      // the foot line and the space over it
};

// Splits the width among the columns. Rank and the last column get what
// their widest texts need (up to a share of the page); the name takes the
// rest, so the last column stands at the right edge.
std::array<qreal, kPrintColumns> printColumnWidths(const ResultsTable& table, const QFontMetricsF& body,
                                                   const QFontMetricsF& bold, qreal width, qreal pad) {
    std::array<qreal, kPrintColumns> natural{};
    const QStringList headings = printedHeadings(table);
    // Headings are measured in bold and the rows below in the body font, as they are drawn; a
    // heading wider than all its values sets the column's natural width.
    for (int c = 0; c < kPrintColumns; ++c)
        natural[c] = bold.horizontalAdvance(headings.at(c));
    // Goes through the whole table and not one page's rows, so the columns stand at the same place
    // on all pages.
    for (const ParticipantRow& row : table.rows) {
        const QStringList texts = printedCells(row);
        for (int c = 0; c < kPrintColumns; ++c)
            natural[c] = std::max(natural[c], body.horizontalAdvance(printedText(texts.at(c))));
    }
    for (qreal& w : natural)
        w += 2 * pad;
    std::array<qreal, kPrintColumns> widths{};
    // The caps leave the name at least 58 % of the width however long the other texts are. With a
    // width of 1000, a rank needing 80 and a last column needing 400, the columns become 80, 300
    // and 620, and the last column's longer texts are cut when drawn.
    widths[RankColumn] = std::min(natural[RankColumn], width * 0.12);
    widths[LastColumn] = std::min(natural[LastColumn], width * 0.3);
    widths[NameColumn] = width - widths[RankColumn] - widths[LastColumn];
    return widths;
}

} // namespace

int paintResultsPages(QPagedPaintDevice& device, const QList<ResultsTable>& tables) {
    if (tables.isEmpty())
        return 0;
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QFont title = printFont(kTitlePoints, QFont::Bold);
    const QFont subtitle = printFont(kSubtitlePoints);
    const QFont body = printFont(kBodyPoints);
    const QFont bold = printFont(kBodyPoints, QFont::Bold);
    const QFont foot = printFont(kFootPoints);
    const QFontMetricsF titleMetrics(title, &device), subtitleMetrics(subtitle, &device), bodyMetrics(body, &device),
        boldMetrics(bold, &device), footMetrics(foot, &device);

    PrintedPage page;
    page.mm = device.logicalDpiX() / 25.4;
    page.size = QSizeF(device.width(), device.height());
    page.rowHeight = bodyMetrics.height() * 1.7;
    page.firstHead = titleMetrics.height() + subtitleMetrics.height() * 1.3 + bodyMetrics.height() + 6 * page.mm;
    page.laterHead = boldMetrics.height() + 3 * page.mm;
    page.foot = footMetrics.height() + 4 * page.mm;
    const qreal pad = kCellPadMm * page.mm;

    // Rows per page, after the heading row.
    const auto rowsFitting = [&](qreal head) {
        return std::max(1, int((page.size.height() - head - page.foot - page.rowHeight) / page.rowHeight));
    };
    const int firstRows = rowsFitting(page.firstHead);
    const int laterRows = rowsFitting(page.laterHead);
    // Each table starts on a page of its own.
    const auto pagesOf = [&](const ResultsTable& table) {
        const int count = int(table.rows.size());
        return count <= firstRows ? 1 : 1 + (count - firstRows + laterRows - 1) / laterRows;
    };
    int pages = 0;
    for (const ResultsTable& table : tables)
        pages += pagesOf(table);

    const auto text = [&](const QRectF& box, const QString& value, const QFont& font, const QFontMetricsF& metrics,
                          Qt::Alignment align) {
        painter.setFont(font);
        painter.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                         metrics.elidedText(printedText(value), Qt::ElideRight, box.width()));
    };

    painter.setPen(Qt::black);
    int number = 0;
    for (const ResultsTable& table : tables) {
        const std::array<qreal, kPrintColumns> widths =
            printColumnWidths(table, bodyMetrics, boldMetrics, page.size.width(), pad);
        const auto cells = [&](qreal y, const QStringList& values, const QFont& font, const QFontMetricsF& metrics) {
            qreal x = 0;
            for (int c = 0; c < kPrintColumns; ++c) {
                const QRectF box(x + pad, y, widths[c] - 2 * pad, page.rowHeight);
                text(box, values.at(c), font, metrics, c == LastColumn ? Qt::AlignRight : Qt::AlignLeft);
                x += widths[c];
            }
        };
        const QString listLine = table.listLine();
        // What the paper is and when it was made, so that an old sheet left
        // on the board is not taken for the last word.
        const QString stamp = table.statusText() + QStringLiteral(" \u2013 ") + table.madeText();
        const int count = int(table.rows.size());
        const int tablePages = pagesOf(table);
        int next = 0;
        for (int own = 1; own <= tablePages; ++own) {
            ++number;
            if (number > 1 && !device.newPage())
                return 0;
            qreal y = 0;
            if (own == 1) {
                text({0, y, page.size.width(), titleMetrics.height()}, table.eventName, title, titleMetrics,
                     Qt::AlignLeft);
                y += titleMetrics.height();
                text({0, y, page.size.width(), subtitleMetrics.height() * 1.3}, listLine, subtitle, subtitleMetrics,
                     Qt::AlignLeft);
                y += subtitleMetrics.height() * 1.3;
                text({0, y, page.size.width(), bodyMetrics.height()}, stamp, body, bodyMetrics, Qt::AlignLeft);
                y = page.firstHead;
            } else {
                text({0, y, page.size.width(), boldMetrics.height()},
                     table.eventName + QStringLiteral(" \u2013 ") + listLine, bold, boldMetrics, Qt::AlignLeft);
                y = page.laterHead;
            }

            // The heading row, ruled below.
            cells(y, printedHeadings(table), bold, boldMetrics);
            y += page.rowHeight;
            painter.fillRect(QRectF(0, y - kRuleMm * page.mm, page.size.width(), kRuleMm * page.mm), Qt::black);

            const int last = std::min(count, next + (own == 1 ? firstRows : laterRows));
            if (count == 0)
                text({pad, y, page.size.width() - 2 * pad, page.rowHeight}, QStringLiteral("No one yet."), body,
                     bodyMetrics, Qt::AlignLeft);
            for (; next < last; ++next) {
                if (next % 2 == 1)
                    painter.fillRect(QRectF(0, y, page.size.width(), page.rowHeight), kPrintStripe);
                cells(y, printedCells(table.rows.at(next)), body, bodyMetrics);
                y += page.rowHeight;
            }

            const QRectF footLine(0, page.size.height() - footMetrics.height(), page.size.width(),
                                  footMetrics.height());
            // The stamp and the names leave the right quarter to the page
            // number; the stamp comes first, so a long name never cuts it.
            const QRectF footNames(footLine.topLeft(), QSizeF(footLine.width() * 0.75, footLine.height()));
            text(footNames,
                 stamp + QStringLiteral(" \u2013 ") + table.eventName + QStringLiteral(" \u2013 ") + listLine, foot,
                 footMetrics, Qt::AlignLeft);
            painter.setFont(foot);
            painter.drawText(footLine, int(Qt::AlignRight | Qt::AlignVCenter),
                             QStringLiteral("Page %1 of %2").arg(number).arg(pages));
        }
    }
    painter.end();
    return pages;
}

int paintResultsPages(QPagedPaintDevice& device, const ResultsTable& table) {
    return paintResultsPages(device, QList<ResultsTable>{table});
}

// ---------------------------------------------------------------------------
// The dialogs and the two flows

QString ResultsOutput::nativeSaveDialog(QWidget* context, const QString& suggested) {
    // Returns an empty string when the user cancels, which exportCsv takes as the sign to stop.
    return QFileDialog::getSaveFileName(context ? context->window() : nullptr, QStringLiteral("Export CSV"), suggested,
                                        QStringLiteral("CSV files (*.csv)"));
}

bool ResultsOutput::nativePrintDialog(QWidget* context, QPrinter& printer) {
    QPrintDialog dialog(&printer, context ? context->window() : nullptr);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // exec() waits in its own event loop, during which the page may go away. The choices made are
    // stored in `printer`, which the caller then paints on.
    return dialog.exec() == QDialog::Accepted;
}

QString resultsFileName(const ResultsTable& table, const QDate& date, const QString& extension) {
    return exportFileName({table.eventName, table.listName}, date, extension);
}

QCoro::Task<> exportCsv(QPointer<QWidget> context, QList<QStringList> records, QString fileName, SaveFileChooser choose,
                        QList<int> textColumns, int headLines) {
    const QString path = choose ? choose(context, suggestedPath(fileName)) : QString();
    if (path.isEmpty())
        co_return;
    const std::optional<QString> failure = writeCsvFile(path, records, textColumns);
    if (!context)
        co_return;
    const qsizetype rows = records.size() - headLines;
    const QString written = QStringLiteral("Exported %1 to\n%2").arg(rowsText(rows), QFileInfo(path).fileName());
    const QString message = failure ? QStringLiteral("Export failed!\n") + *failure : written;
    co_await responseDialog(context, message, kOutputMessageHeight);
}

QCoro::Task<> exportResultsCsv(QPointer<QWidget> context, ResultsTable table, SaveFileChooser choose) {
    if (!table.madeAt.isValid())
        table.madeAt = QDateTime::currentDateTime();
    const QString fileName = resultsFileName(table, table.madeAt.date(), QStringLiteral("csv"));
    QList<QStringList> records = table.records();
    QList<int> textColumns{ResultsTable::phoneColumn};
    co_await exportCsv(context, std::move(records), fileName, std::move(choose), std::move(textColumns),
                       resultsHeadLines);
}

QCoro::Task<> printResults(QPointer<QWidget> context, ResultsTable table, PrinterSetup setUp) {
    if (!table.madeAt.isValid())
        table.madeAt = QDateTime::currentDateTime();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(resultsFileName(table, table.madeAt.date(), QStringLiteral("pdf")).chopped(4));
    if (!setUp || !setUp(context, printer))
        co_return;
    if (paintResultsPages(printer, table) > 0 || !context)
        co_return;
    const QString message = QStringLiteral("Printing failed!\nThe printer could not be started.");
    co_await responseDialog(context, message, kOutputMessageHeight);
}

QString pdfBeside(const QString& csvPath) {
    QString base = csvPath;
    if (base.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".pdf");
}

std::optional<QString> writeResultsPdf(const QString& path, const QList<ResultsTable>& tables) {
    const auto failed = [&](const QString& reason) {
        return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason);
    };
    // Through a temporary file, as the CSV: a failed write leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    int pages = 0;
    {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        if (!tables.isEmpty())
            pdf.setTitle(tables.first().eventName);
        pages = paintResultsPages(pdf, tables);
    }
    if (pages == 0) {
        file.cancelWriting();
        return failed(QStringLiteral("the pages could not be painted"));
    }
    if (!file.commit())
        return failed(file.errorString());
    return std::nullopt;
}

QCoro::Task<> exportAllCategories(QPointer<QWidget> context, QList<ResultsTable> tables, SaveFileChooser choose) {
    if (tables.isEmpty())
        co_return;
    const ResultsTable& first = tables.first();
    const QString fileName =
        exportFileName({first.eventName, allCategoriesText}, first.madeAt.date(), QStringLiteral("csv"));
    const QString path = choose ? choose(context, suggestedPath(fileName)) : QString();
    if (path.isEmpty())
        co_return;
    const QList<QStringList> records = allCategoriesRecords(tables);
    std::optional<QString> failure = writeCsvFile(path, records, {allCategoriesPhoneColumn});
    const QString pdfPath = pdfBeside(path);
    if (!failure)
        failure = writeResultsPdf(pdfPath, tables);
    if (!context)
        co_return;
    const qsizetype rows = records.size() - resultsHeadLines;
    const QString written = QStringLiteral("Exported %1 of %2 %3 to\n%4 and %5")
                                .arg(rowsText(rows), QString::number(tables.size()),
                                     tables.size() == 1 ? QStringLiteral("category") : QStringLiteral("categories"),
                                     QFileInfo(path).fileName(), QFileInfo(pdfPath).fileName());
    const QString message = failure ? QStringLiteral("Export failed!\n") + *failure : written;
    co_await responseDialog(context, message, kOutputMessageHeight);
}

ResultsTable rowsShownBy(const ParticipantListView& list, ResultsTable table) {
    QList<ParticipantRow> rows;
    // shownRows() gives row numbers of the unfiltered list, so `table.rows` must be in that list's
    // order. If the filter leaves rows 0 and 4, those two are taken from the table; a number
    // outside the table is skipped.
    for (int row : list.shownRows())
        if (row >= 0 && row < table.rows.size())
            rows.append(table.rows.at(row));
    table.rows = std::move(rows);
    return table;
}

// `hasRows` is fixed when the buttons are built, while `table` and `output` are called at a press.
// When an empty list gets its first rows, the buttons must be built again to become active.
QWidget* resultsOutputButtons(std::function<ResultsTable()> table, std::function<ResultsOutput()> output, bool hasRows,
                              QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("resultsOutputButtons"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    const QColor color = hasRows ? AppColors::grey : AppColors::darkBlueGrey;
    // The button bar itself is the context: the lambdas hold this guarded pointer, which turns
    // null once the bar is destroyed.
    QPointer<QWidget> context = bar;
    const auto nobody = [context](const QString& what) {
        const QString message = QStringLiteral("There is no one to %1 in this list yet.").arg(what);
        responseDialog(context, message, kOutputMessageHeight);
    };
    const auto noneShown = [context] {
        responseDialog(context, QStringLiteral("No one in this list matches the search."), kOutputMessageHeight);
    };

    auto* exportButton = new IconTextButton(
        QStringLiteral("Export CSV"), 140, kOutputButtonHeight, color, AppIcon::Download,
        [=] {
            // Tested before `table` is called, so that a list with no one in it gets a different
            // message from one whose rows are all filtered out.
            if (!hasRows)
                return nobody(QStringLiteral("export"));
            ResultsTable shown = table();
            if (shown.rows.isEmpty())
                return noneShown();
            SaveFileChooser choose = output().chooseSaveFile;
            // The returned task is dropped on purpose: a QCoro task starts at once and runs on
            // without its handle, with the moved table and chooser kept in the coroutine.
            exportResultsCsv(context, std::move(shown), std::move(choose));
        },
        bar);
    exportButton->setObjectName(QStringLiteral("exportCsvButton"));
    auto* printButton = new IconTextButton(
        QStringLiteral("Print"), 100, kOutputButtonHeight, color, AppIcon::Print,
        [=] {
            if (!hasRows)
                return nobody(QStringLiteral("print"));
            // Fetched at the press, so the print follows the filter text of that moment and not
            // the one from when the page was built.
            ResultsTable shown = table();
            if (shown.rows.isEmpty())
                return noneShown();
            PrinterSetup setUp = output().setUpPrinter;
            printResults(context, std::move(shown), std::move(setUp));
        },
        bar);
    printButton->setObjectName(QStringLiteral("printButton"));
    row->addWidget(exportButton);
    row->addWidget(printButton);
    return bar;
}
