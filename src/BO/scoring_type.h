#pragma once

#include <QJsonObject>
#include <QString>

// One way of scoring an event, as the backend offers them. Two values are the
// same scoring type only when they are the same record object (compare the
// shared pointers that hold them).
struct ScoringType {
    QString id;
    QString strId; // what an event's "scoring_type" refers to
    QString name;
    QString description;

    static ScoringType fromJson(const QJsonObject& json);
    QString toString() const;
};
