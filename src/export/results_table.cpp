#include "export/results_table.h"

ResultsTable ResultsTable::ofStandings(const QString& eventName, const Category& category,
                                       const QList<Participant>& participants) {
    ResultsTable table{eventName, QStringLiteral("Category"), category.name, QStringLiteral("Points"), {}};
    table.rows.reserve(participants.size());
    for (const Participant& participant : participants)
        table.rows << ParticipantRow::of(participant);
    return table;
}

ResultsTable ResultsTable::ofMilestone(const QString& eventName, const Milestone& milestone,
                                       const QList<MilestoneStanding>& standings) {
    ResultsTable table{eventName, QStringLiteral("Milestone"), milestone.name, QStringLiteral("Time"), {}};
    table.rows.reserve(standings.size());
    for (const MilestoneStanding& standing : standings)
        table.rows << ParticipantRow::of(standing);
    return table;
}

QStringList ResultsTable::headings() const {
    return {QStringLiteral("Rank"), QStringLiteral("Name"), QStringLiteral("E-mail"), QStringLiteral("Phone"),
            lastHeading};
}

QList<QStringList> ResultsTable::records() const {
    QList<QStringList> lines;
    lines.reserve(rows.size() + 1);
    lines << headings();
    for (const ParticipantRow& row : rows)
        lines << row.shownTexts();
    return lines;
}
