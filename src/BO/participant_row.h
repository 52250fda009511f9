#pragma once

#include "BO/participant.h"

#include <QString>

// A line of the results pages as they show it, left to right: rank, name,
// e-mail, phone, and last the points (standings) or the time the milestone
// was reached. The list on screen, the CSV export and the printed page all
// take their rows from here, so they show the same thing.
struct ParticipantRow {
    QString ranking;
    QString userId;
    QString name;
    QString email;
    QString phone;
    QString last;

    // The rank shown for a disqualified participant; read out as
    // "disqualified".
    static inline const QString kDisqualifiedRank = QStringLiteral("DQ");

    static ParticipantRow of(const Participant& participant);
    static ParticipantRow of(const MilestoneStanding& standing);
    // How assistive technology reads the row: the non-empty texts joined
    // with ", " ("1, Ana Pop, ana@example.com, 0740 000 000, 300").
    QString spokenText() const;
    // The five shown texts, rank first (empty ones kept in their place).
    QStringList shownTexts() const { return {ranking, name, email, phone, last}; }

    bool operator==(const ParticipantRow&) const = default;
};
