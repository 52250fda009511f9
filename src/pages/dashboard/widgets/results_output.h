#pragma once

#include "export/results_table.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class IconTextButton;
class ParticipantListView;
class QPagedPaintDevice;
class QPrinter;

// Taking a results list (standings of a category, who reached a milestone)
// out of the application: as a CSV file, or printed for the notice board.

// Where the CSV goes: a path, or "" when cancelled. `suggested` is the
// offered path (a folder and the default file name).
using SaveFileChooser = std::function<QString(QWidget* context, const QString& suggested)>;
// Sets the printer up (which printer, or a PDF file); false when cancelled.
using PrinterSetup = std::function<bool(QWidget* context, QPrinter& printer)>;

// The dialogs the two buttons open. A page holds one and can be given
// others, so that tests need not drive the native dialogs.
struct ResultsOutput {
    SaveFileChooser chooseSaveFile;
    PrinterSetup setUpPrinter;

    // The native save dialog for a CSV file, in the documents folder.
    static QString nativeSaveDialog(QWidget* context, const QString& suggested);
    // The native print dialog.
    static bool nativePrintDialog(QWidget* context, QPrinter& printer);
    static ResultsOutput native() { return {nativeSaveDialog, nativePrintDialog}; }
};

// The file name offered for the list: "<event> - <list> - <date>.csv".
QString resultsFileName(const ResultsTable& table, const QDate& date, const QString& extension);

// Asks for a file, offering `fileName` in the documents folder, and writes
// `records` there as CSV (the first `headLines` are headings, the rest the
// rows the message counts), keeping the cells of `textColumns` as text
// (csvDocument). A failed write is said in a message over `context`; a done
// one says the file's name.
QCoro::Task<> exportCsv(QPointer<QWidget> context, QList<QStringList> records, QString fileName, SaveFileChooser choose,
                        QList<int> textColumns = {}, int headLines = 1);

// Asks for a file and writes the table there as CSV (its stamp line, the
// heading line and the rows, e-mail and phone included: the file is for the
// administrator; the phone numbers kept as text). A failed write is said in
// a message over `context`; a done one says the file's name.
QCoro::Task<> exportResultsCsv(QPointer<QWidget> context, ResultsTable table, SaveFileChooser choose);

// Sets up an A4 printer through `setUp` and prints the table; a printer
// that does not start is said in a message over `context`.
QCoro::Task<> printResults(QPointer<QWidget> context, ResultsTable table, PrinterSetup setUp);

// The standings of every category (`tables`, one per category in the
// event's order, all stamped at one time): asks for a file, offering
// "<event> - All categories - <date>.csv", and writes there one CSV of
// every table (allCategoriesRecords) and beside it, named alike, one PDF
// whose pages are each category's printed pages, every category starting
// on a page of its own. What was written, or what failed, is said in a
// message over `context`.
QCoro::Task<> exportAllCategories(QPointer<QWidget> context, QList<ResultsTable> tables, SaveFileChooser choose);
// The PDF's path beside a CSV file: "x.csv" gives "x.pdf".
QString pdfBeside(const QString& csvPath);
// Writes the tables' printed pages as an A4 PDF at `path`, through a
// temporary file (a failed write leaves an existing file as it was).
// Nothing when written, else what went wrong.
std::optional<QString> writeResultsPdf(const QString& path, const QList<ResultsTable>& tables);

// Paints the tables on A4-sized pages of `device` for the public notice
// board, in black on white, each table starting on a new page: on its first
// page the event's name, the list ("Category: Youth") and the stamp
// ("Provisional – Made 02.01.2027 14:30"); on its following ones a line
// naming the event and the list; on every page the heading row over the
// rows, and at the foot the stamp, the names and "Page n of m" (counted over
// the whole document). A row shows rank, name and the last column (points
// or time); e-mail addresses and phone numbers stay off the paper. Texts
// are kept on one line (line breaks become spaces) and cut with an ellipsis
// where the column is too narrow. Returns the number of pages painted, 0
// when there is no table or the device could not be painted on.
int paintResultsPages(QPagedPaintDevice& device, const QList<ResultsTable>& tables);
int paintResultsPages(QPagedPaintDevice& device, const ResultsTable& table);

// The rows of `table` that `list` shows now, in its order: all of them while
// its filter is empty. `table` holds the list's rows.
ResultsTable rowsShownBy(const ParticipantListView& list, ResultsTable table);

// The "Export CSV" and "Print" buttons of a results page, in a row. While
// the list is empty they show in the inactive colour and a press says that
// there is no one to export or print; a press while the filter hides every
// row says that no one shown matches. `table` gives the list as shown at
// the moment of the press; `output` the dialogs to use.
QWidget* resultsOutputButtons(std::function<ResultsTable()> table, std::function<ResultsOutput()> output, bool hasRows,
                              QWidget* parent = nullptr);
