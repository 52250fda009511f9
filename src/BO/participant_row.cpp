/*
 * Brings the two kinds of result line into one row shape, so that code showing rows need not know
 * which kind it has. The of overloads differ in what they put last: the points text or the time.
 */
#include "BO/participant_row.h"

#include <QStringList>

ParticipantRow ParticipantRow::of(const Participant& participant) {
    // Values go in by position and are all texts, so a swapped pair would still compile; keep the
    // order of the struct's fields.
    return {participant.ranking,          participant.userId,           participant.participantName,
            participant.participantEmail, participant.participantPhone, participant.totalPointsVerbose};
}

ParticipantRow ParticipantRow::of(const MilestoneStanding& standing) {
    return {standing.ranking,          standing.userId,           standing.participantName,
            standing.participantEmail, standing.participantPhone, standing.timestamp};
}

QString ParticipantRow::spokenText() const {
    QStringList parts;
    // The user id is left out. Skipping empty texts avoids a bare ", , " where an e-mail or phone
    // is missing.
    for (const QString* text : {&ranking, &name, &email, &phone, &last})
        if (!text->isEmpty())
            parts << *text;
    return parts.join(QStringLiteral(", "));
}
