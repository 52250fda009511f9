#include "BO/participant.h"

#include "BO/json_read.h"

namespace {
// Lets the readers below pass plain literals as keys; the keys must stay within Latin-1.
QString required(const QJsonObject& json, const char* key) {
    return requireString(json, QString::fromLatin1(key));
}
// The counterpart of required for keys the backend may omit. The field is then a plain text, so a
// missing value cannot be told from an empty one later.
QString emptyIfAbsent(const QJsonObject& json, const char* key) {
    return stringOr(json, QString::fromLatin1(key));
}
} // namespace

Participant Participant::fromJson(const QJsonObject& json) {
    Participant p;
    p.ranking = required(json, "ranking");
    p.userId = required(json, "user_id");
    p.participantName = required(json, "participant_name");
    p.participantEmail = emptyIfAbsent(json, "participant_email");
    p.participantPhone = emptyIfAbsent(json, "participant_phone");
    p.totalPointsVerbose = required(json, "total_points_verbose");
    p.disqualified = emptyIfAbsent(json, "disqualified") == QLatin1String("1");
    return p;
}

RouteParticipantDetail RouteParticipantDetail::fromJson(const QJsonObject& json) {
    RouteParticipantDetail r;
    r.id = required(json, "id");
    r.name = required(json, "name");
    r.color = required(json, "color");
    r.colorName = required(json, "color_name");
    r.status = emptyIfAbsent(json, "status");
    r.pointsScored = emptyIfAbsent(json, "points_scored");
    r.pointsScoredVerbose = required(json, "points_scored_verbose");
    r.timestamp = emptyIfAbsent(json, "timestamp");
    r.loggedBy = emptyIfAbsent(json, "logged_by");
    return r;
}

// Writes the same eight keys fromJson reads. The three optional ones are written too, so a route
// that came without a timestamp goes out with the key present.
OrderedJsonObject RouteParticipantDetail::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("color"), color)
        .add(QStringLiteral("color_name"), colorName)
        .add(QStringLiteral("status"), status)
        .add(QStringLiteral("points_scored"), pointsScored)
        .add(QStringLiteral("points_scored_verbose"), pointsScoredVerbose)
        .add(QStringLiteral("timestamp"), timestamp);
}

MilestoneParticipantDetail MilestoneParticipantDetail::fromJson(const QJsonObject& json) {
    MilestoneParticipantDetail m;
    m.milestoneId = required(json, "milestone_id");
    m.milestoneName = required(json, "milestone_name");
    m.milestoneTypeId = emptyIfAbsent(json, "milestone_type_id");
    m.parameter = required(json, "parameter");
    m.timestamp = emptyIfAbsent(json, "timestamp");
    m.image = required(json, "image");
    return m;
}

Scoreboard Scoreboard::fromJson(const QJsonObject& json) {
    Scoreboard s;
    // Rank and total are held as optionals rather than through emptyIfAbsent, so code using them
    // can tell a missing value from an empty text.
    s.ranking = optionalString(json, QStringLiteral("ranking"));
    s.totalPoints = optionalString(json, QStringLiteral("total_points"));
    s.routes = readObjectList<RouteParticipantDetail>(requireArray(json, QStringLiteral("routes")),
                                                      QStringLiteral("routes"), &RouteParticipantDetail::fromJson);
    return s;
}

ParticipantDetail ParticipantDetail::fromJson(const QJsonObject& json) {
    ParticipantDetail d;
    d.categoryId = required(json, "category_id");
    d.categoryName = required(json, "category_name");
    d.scoreboard = Scoreboard::fromJson(requireObject(json, QStringLiteral("scoreboard")));
    d.milestones =
        readObjectList<MilestoneParticipantDetail>(requireArray(json, QStringLiteral("milestones")),
                                                   QStringLiteral("milestones"), &MilestoneParticipantDetail::fromJson);
    d.disqualified = emptyIfAbsent(json, "disqualified") == QLatin1String("1");
    return d;
}

MilestoneStanding MilestoneStanding::fromJson(const QJsonObject& json) {
    MilestoneStanding m;
    m.ranking = required(json, "ranking");
    m.userId = required(json, "user_id");
    m.participantName = required(json, "participant_name");
    m.participantEmail = required(json, "participant_email");
    m.participantPhone = required(json, "participant_phone");
    m.milestoneId = required(json, "milestone_id");
    m.timestamp = required(json, "timestamp");
    return m;
}

// The keys match those of fromJson, so a written standing can be read back by it.
OrderedJsonObject MilestoneStanding::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("ranking"), ranking)
        .add(QStringLiteral("user_id"), userId)
        .add(QStringLiteral("participant_name"), participantName)
        .add(QStringLiteral("participant_email"), participantEmail)
        .add(QStringLiteral("participant_phone"), participantPhone)
        .add(QStringLiteral("milestone_id"), milestoneId)
        .add(QStringLiteral("timestamp"), timestamp);
}
