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
    QList<ParticipantRow> rows;

    static ResultsTable ofStandings(const QString& eventName, const Category& category,
                                    const QList<Participant>& participants);
    static ResultsTable ofMilestone(const QString& eventName, const Milestone& milestone,
                                    const QList<MilestoneStanding>& standings);

    // The column headings: Rank, Name, E-mail, Phone and the last heading.
    QStringList headings() const;
    // The heading line, then one line of shownTexts() per row.
    QList<QStringList> records() const;
};
