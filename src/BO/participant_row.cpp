#include "BO/participant_row.h"

#include "BO/dates.h"

#include <QStringList>

ParticipantRow ParticipantRow::of(const Participant& participant) {
    // A disqualified participant is marked "DQ" in place of a rank, whatever
    // the backend wrote there.
    const QString ranking = participant.disqualified ? kDisqualifiedRank : participant.ranking;
    return {ranking,
            participant.userId,
            participant.participantName,
            participant.participantEmail,
            participant.participantPhone,
            participant.totalPointsVerbose};
}

ParticipantRow ParticipantRow::of(const MilestoneStanding& standing) {
    return {standing.ranking,          standing.userId,           standing.participantName,
            standing.participantEmail, standing.participantPhone, shownDate(standing.timestamp)};
}

QString ParticipantRow::spokenText() const {
    QStringList parts;
    for (const QString* text : {&ranking, &name, &email, &phone, &last})
        if (!text->isEmpty())
            parts << (text == &ranking && *text == kDisqualifiedRank ? QStringLiteral("disqualified") : *text);
    return parts.join(QStringLiteral(", "));
}
