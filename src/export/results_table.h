#pragma once

#include "BO/category.h"
#include "BO/milestone.h"
#include "BO/participant.h"
#include "BO/participant_row.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A results list as its page shows it, ready to be written out or printed:
// the event, what the list is of, and its rows with the page's columns.
struct ResultsTable {
    QString eventName;
    QString listKind;    // "Category" or "Milestone"
    QString listName;    // the category's or milestone's name
    QString lastHeading; // "Points" or "Time"
    // The heading of the column that gives the last column's figure as a
    // plain number, for a spreadsheet to sort and sum: "Points (number)" for
    // standings; "" where the last column has no figure (the time a
    // milestone was reached, which a spreadsheet reads as it is).
    QString numberHeading;
    QList<ParticipantRow> rows;
    // When the list was taken out of the application, and whether its
    // results are final (the event has ended) or provisional.
    QDateTime madeAt;
    bool final = false;

    static ResultsTable ofStandings(const QString& eventName, const Category& category,
                                    const QList<Participant>& participants);
    static ResultsTable ofMilestone(const QString& eventName, const Milestone& milestone,
                                    const QList<MilestoneStanding>& standings);

    // The same table taken out at `now`: final once the event ended at
    // `eventEnd`, provisional while it runs, before it starts and while its
    // end is not known.
    ResultsTable madeAtTime(const QDateTime& now, const QDateTime& eventEnd) const;
    // "Final" or "Provisional".
    QString statusText() const;
    // "Made 02.01.2027 14:30", in the dates the user reads.
    QString madeText() const;
    // "Category: Youth".
    QString listLine() const;

    // The column headings of the file: Rank, Name, E-mail, Phone, the last
    // heading and, where there is one, the number heading.
    QStringList headings() const;
    // The lines a file of this table starts with, before its heading line:
    // one line with the event's name, the list, the status and when it was
    // made.
    QList<QStringList> stampLines(const QString& list) const;
    // The stamp line, the heading line, then one line per row: its shown
    // texts and, where there is a number column, pointsNumber() of its last
    // text.
    QList<QStringList> records() const;
    // The column of the phone numbers in records(), which a spreadsheet must
    // keep as text.
    static constexpr int phoneColumn = 3;
};

inline const QString allCategoriesText = QStringLiteral("All categories");

// The standings of every category in one file: the stamp line with "All
// categories", then one heading line with "Category" before the others,
// and each table's rows under it with its category's name in front, table
// after table. The tables are those of one event, taken out at one time
// (the first one's stamp is written). Nothing when there are no tables.
QList<QStringList> allCategoriesRecords(const QList<ResultsTable>& tables);
// The phone column of allCategoriesRecords().
inline constexpr int allCategoriesPhoneColumn = ResultsTable::phoneColumn + 1;
// The lines before the rows in records() and in allCategoriesRecords().
inline constexpr int resultsHeadLines = 2;

// The figure that begins a points text, as a plain number that any
// spreadsheet reads: "1200" for "1200 points", "1.200 pts", "1,200 pts" or
// "1 200 points"; "12.5" for "12,5 points" or "12.5 points"; "-3" for "-3
// points". Where the figure reads as thousands grouped with one mark, the
// marks group; otherwise a last "." or "," starts the decimals ("1.234,5",
// "1234.567"). "" when the text does not begin with a number ("N/A", "").
QString pointsNumber(const QString& pointsText);
