#include "BO/judge_code.h"

#include "BO/json_read.h"

#include <QJsonValue>

namespace {

// An id as text, whether the backend sent it as a text or a number.
QString idText(const QJsonObject& json) {
    const QJsonValue id = json.value(QStringLiteral("id"));
    if (!id.isString() && !id.isDouble())
        throw FormatError(QStringLiteral("\"id\" is not a text or a number"));
    return valueText(id);
}

} // namespace

JudgeCode JudgeCode::fromJson(const QJsonObject& json) {
    JudgeCode code;
    code.id = idText(json);
    code.name = requireString(json, QStringLiteral("name"));
    code.createdAt = stringOr(json, QStringLiteral("created_at"));
    code.expiresAt = stringOr(json, QStringLiteral("expires_at"));
    const QString revoked = valueText(json.value(QStringLiteral("revoked")));
    code.revoked = revoked == QLatin1String("1") || revoked == QLatin1String("true");
    return code;
}

NewJudgeCode NewJudgeCode::fromJson(const QJsonObject& json) {
    NewJudgeCode code;
    code.id = idText(json);
    code.name = requireString(json, QStringLiteral("name"));
    code.code = requireString(json, QStringLiteral("code"));
    code.link = requireString(json, QStringLiteral("link"));
    code.expiresAt = stringOr(json, QStringLiteral("expires_at"));
    return code;
}
