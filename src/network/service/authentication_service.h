#pragma once

#include "BO/user.h"
#include "network/service/base_service.h"

#include <optional>

// Reply of "email_login".
struct EmailLoginResponse {
    std::optional<User> user;
    QString message;
    static EmailLoginResponse fromJson(const QJsonObject& json);
};

// Reply of "check_user_auth_token".
struct CheckAuthTokenResponse {
    bool success = false;
    static CheckAuthTokenResponse fromJson(const QJsonObject& json);
};

class EmailLoginRequest : public NetworkRequest<EmailLoginResponse> {
public:
    EmailLoginRequest(const QString& email, const QString& password);
};

class CheckAuthTokenRequest : public NetworkRequest<CheckAuthTokenResponse> {
public:
    explicit CheckAuthTokenRequest(const User& user);
};

// What a sign-in gives the session: the user, if any, and the text to show.
struct UserResponse {
    std::optional<User> user;
    QString responseText;
};

class AuthenticationService : public BaseService {
public:
    using BaseService::BaseService;

    QCoro::Task<UserResponse> emailSignInService(QString email, QString password);
    // Whether the backend still accepts the user's token.
    QCoro::Task<bool> isTokenValidService(const User& user);

    QCoro::Task<EmailLoginResponse> loginWithEmail(const QString& email, const QString& password);
    QCoro::Task<CheckAuthTokenResponse> checkAuthToken(const User& user);
};
