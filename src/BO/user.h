#pragma once

#include <QJsonObject>
#include <QString>

// The signed-in account. Its stored form lives only in the protected store.
struct User {
    QString authToken;
    QString userId;
    QString userName;

    static User fromJson(const QJsonObject& json);
    // {"auth_token", "user_id", "user_name"} as compact JSON text.
    QString serialize() const;
    static User deserialize(const QString& text);
    // Diagnostic text; never shows the token.
    QString toString() const;
    bool operator==(const User&) const = default;
};
