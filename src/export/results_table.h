#pragma once

#include "BO/category.h"
#include "BO/milestone.h"
#include "BO/participant.h"
#include "BO/participant_row.h"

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

    static ResultsTable ofStandings(const QString& eventName, const Category& category,
                                    const QList<Participant>& participants);
    static ResultsTable ofMilestone(const QString& eventName, const Milestone& milestone,
                                    const QList<MilestoneStanding>& standings);

    // The column headings of the file: Rank, Name, E-mail, Phone, the last
    // heading and, where there is one, the number heading.
    QStringList headings() const;
    // The heading line, then one line per row: its shown texts and, where
    // there is a number column, pointsNumber() of its last text.
    QList<QStringList> records() const;
};

// The figure that begins a points text, as a plain number that any
// spreadsheet reads: "1200" for "1200 points", "1.200 pts", "1,200 pts" or
// "1 200 points"; "12.5" for "12,5 points" or "12.5 points"; "-3" for "-3
// points". Where the figure reads as thousands grouped with one mark, the
// marks group; otherwise a last "." or "," starts the decimals ("1.234,5",
// "1234.567"). "" when the text does not begin with a number ("N/A", "").
QString pointsNumber(const QString& pointsText);
