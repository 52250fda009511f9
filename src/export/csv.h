#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Comma-separated values as RFC 4180 writes them, for files that people open
// in a spreadsheet program: the results lists now, any other table later.

// One field: as it is, or in double quotes (each quote doubled) when it
// holds a comma, a double quote, a CR or an LF.
QString csvField(const QString& text);

// A cell's text made safe to open in a spreadsheet program, which would run
// a cell that begins with "=", "+", "-" or "@" (or a tab or CR before one)
// as a formula: such a cell gets a leading apostrophe, which the program
// takes as "text" and does not show. A cell that is a number ("-5", "+3.5")
// or a phone number (digits with spaces, "+", "-", "(", ")" and "."), such
// as "+40 768 059 123", stays as it is. Names come from outside the gym, so
// "=1+1 Youth" must not run.
QString spreadsheetSafeText(const QString& text);

// A cell that a spreadsheet program must keep as text although it reads as
// a number: a phone number such as "0740 123 456" would lose its leading 0,
// "+40740123456" would become 4.07E+10. Such a cell (digits, with the
// spaces and marks of spreadsheetSafeText's phone numbers) is written as
// the formula ="0740 123 456", which gives back that very text: Excel and
// LibreOffice both open it as text and show no mark (a LibreOffice import
// told not to evaluate formulas shows the formula itself, digits still
// whole). A leading apostrophe would not do: both show it in a cell read
// from a CSV file. Any other cell is spreadsheetSafeText's.
QString spreadsheetTextCell(const QString& text);

// The whole file: UTF-8 with a byte-order mark (so that spreadsheet programs
// do not take it for their local code page), one line per record, each cell
// made spreadsheet-safe (spreadsheetTextCell in the `textColumns`, counted
// from 0), fields separated by commas, every line ended with CRLF.
QByteArray csvDocument(const QList<QStringList>& records, const QList<int>& textColumns = {});

// Writes csvDocument(records, textColumns) to `path` through a temporary
// file that replaces the target only once everything was written, so a
// failed write leaves an existing file as it was. Nothing when written,
// else what went wrong ("Could not write /tmp/x.csv: Permission denied").
std::optional<QString> writeCsvFile(const QString& path, const QList<QStringList>& records,
                                    const QList<int>& textColumns = {});
