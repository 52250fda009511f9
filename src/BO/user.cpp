/*
 * Makes the signed-in account from the sign-in reply, and turns it into text for storage and back.
 * The two readers are not interchangeable: fromJson chooses a user name and may fall back to the
 * e-mail, while deserialize expects the name already chosen. The serialized text contains the
 * token, toString does not.
 */
#include "BO/user.h"

#include "BO/json_read.h"
#include "BO/ordered_json.h"

#include <QJsonDocument>

User User::fromJson(const QJsonObject& json) {
    User user;
    user.authToken = requireString(json, QStringLiteral("auth_token"));
    user.userId = valueText(json.value(QStringLiteral("user_id")));
    const QJsonValue name = json.value(QStringLiteral("user_name"));
    // Blank is judged on a trimmed copy, but the name is kept untrimmed. "  " falls through to the
    // e-mail, which is required only then; a number goes through valueText.
    if (name.isString() && !name.toString().trimmed().isEmpty())
        user.userName = name.toString();
    else if (!name.isUndefined() && !name.isNull() && !name.isString())
        user.userName = valueText(name);
    else
        user.userName = requireString(json, QStringLiteral("email"));
    return user;
}

QString User::serialize() const {
    return OrderedJsonObject()
        .add(QStringLiteral("auth_token"), authToken)
        .add(QStringLiteral("user_id"), userId)
        .add(QStringLiteral("user_name"), userName)
        .toText();
}

User User::deserialize(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Text that does not parse gives a null document, so it is refused here as well.
    if (!document.isObject())
        throw FormatError(QStringLiteral("stored user is not a JSON object"));
    // The form serialize wrote, read as written: the name is the one the
    // sign-in gave, which may be blank (a blank e-mail stood in for it).
    const QJsonObject json = document.object();
    User user;
    user.authToken = requireString(json, QStringLiteral("auth_token"));
    user.userId = valueText(json.value(QStringLiteral("user_id")));
    user.userName = requireString(json, QStringLiteral("user_name"));
    return user;
}

QString User::toString() const {
    return QStringLiteral("User(userId: %1, userName: %2)").arg(userId, userName);
}
