/*
 * Signs a user in by email and checks whether a user's token still holds. Each request record
 * carries its form fields and its reply parser; execute sends it and throws BackendError for any
 * status but 200, and the service methods reduce the parsed reply to what the session needs.
 */
#include "network/service/authentication_service.h"

#include "BO/json_read.h"

EmailLoginResponse EmailLoginResponse::fromJson(const QJsonObject& json) {
    EmailLoginResponse response;
    const QJsonValue data = json.value(QStringLiteral("data"));
    // A reply without a user is normal: missing, null, {} and [] all leave user unset, so
    // {"data":[],"msg":"Wrong password"} yields only the message. Any other non-object, such as 0
    // or "x", is a FormatError.
    const bool empty = data.isUndefined() || data.isNull() || (data.isObject() && data.toObject().isEmpty()) ||
                       (data.isArray() && data.toArray().isEmpty());
    if (!empty) {
        if (!data.isObject())
            throw FormatError(QStringLiteral("\"data\" is not an object"));
        response.user = User::fromJson(data.toObject());
    }
    response.message = stringOr(json, QStringLiteral("msg"));
    return response;
}

CheckAuthTokenResponse CheckAuthTokenResponse::fromJson(const QJsonObject& json) {
    const QString success = requireString(json, QStringLiteral("success"));
    stringOr(json, QStringLiteral("msg")); // must be a string when present
    // Letter case is ignored here, so "True" counts, unlike in successAccepted, which takes only
    // "true".
    return {success.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0};
}

EmailLoginRequest::EmailLoginRequest(const QString& email, const QString& password)
    : NetworkRequest(QStringLiteral("email_login"),
                     {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
                     &EmailLoginResponse::fromJson) {}

CheckAuthTokenRequest::CheckAuthTokenRequest(const User& user)
    : NetworkRequest(QStringLiteral("check_user_auth_token"),
                     {{QStringLiteral("user_id"), user.userId}, {QStringLiteral("token"), user.authToken}},
                     &CheckAuthTokenResponse::fromJson) {}

QCoro::Task<EmailLoginResponse> AuthenticationService::loginWithEmail(const QString& email, const QString& password) {
    return execute(EmailLoginRequest(email, password));
}

QCoro::Task<CheckAuthTokenResponse> AuthenticationService::checkAuthToken(const User& user) {
    return execute(CheckAuthTokenRequest(user));
}

QCoro::Task<UserResponse> AuthenticationService::emailSignInService(QString email, QString password) {
    const EmailLoginResponse reply = co_await loginWithEmail(email, password);
    // The fallback depends on the message alone and is set even when a user came, so callers must
    // judge success by user, not by the text.
    co_return UserResponse{reply.user,
                           reply.message.isEmpty() ? QStringLiteral("An unknown error occurred.") : reply.message};
}

// False means the backend answered without confirming the token; a failed request throws instead.
QCoro::Task<bool> AuthenticationService::isTokenValidService(const User& user) {
    return replyField(checkAuthToken(user), &CheckAuthTokenResponse::success);
}
