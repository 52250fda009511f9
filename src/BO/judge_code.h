#pragma once

#include <QJsonObject>
#include <QString>

// One judge code of an event as "get_judge_codes" lists it: never the code
// itself, which the backend keeps only as its hash.
struct JudgeCode {
    QString id;
    QString name;      // "Judge 2", or the name given
    QString createdAt; // "yyyy-MM-dd HH:mm" as the backend sent it
    QString expiresAt; // the event's end
    bool revoked = false;

    static JudgeCode fromJson(const QJsonObject& json);
    bool operator==(const JudgeCode&) const = default;
};

// A code "create_judge_code" just made: the code and the judge's link,
// which the backend gives this once.
struct NewJudgeCode {
    QString id;
    QString name;
    QString code;
    QString link; // "https://HOST/judge#CODE"
    QString expiresAt;

    static NewJudgeCode fromJson(const QJsonObject& json);
    bool operator==(const NewJudgeCode&) const = default;
};
