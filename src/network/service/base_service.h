#pragma once

#include "BO/user.h"
#include "network/network_service.h"

#include <memory>

// Base of every page service: sends request records through its own
// NetworkService and turns every outcome but success into a BackendError.
class BaseService {
public:
    explicit BaseService(std::shared_ptr<NetworkService> networkService = {})
        : networkService_(networkService ? std::move(networkService) : std::make_shared<NetworkService>()) {}
    virtual ~BaseService() = default;

    NetworkService& networkService() const { return *networkService_; }

    template <class T> QCoro::Task<T> execute(NetworkRequest<T> request) {
        auto network = networkService_; // the transport outlives this call
        NetworkResponse<T> response = co_await network->execute(std::move(request));
        co_return _evaluateResponse(std::move(response));
    }

    // The leading underscore is part of the name we build to; keep it.
    template <class T> static T _evaluateResponse(NetworkResponse<T> response) {
        if (response.status == Status::ok && response.data.has_value())
            return std::move(*response.data);
        throw BackendError(response.message.value_or(QStringLiteral("Unknown error")), response.statusCode);
    }

private:
    std::shared_ptr<NetworkService> networkService_;
};

// A reply to a change: "success", a required text, as sent ("true" means
// done), and "msg", the text meant for the user that says why a change was
// refused (empty when the reply has none, or none that is text).
struct SuccessTextResponse {
    QString success;
    QString message;
    static SuccessTextResponse fromJson(const QJsonObject& json);
};

// A form of a signed-in user's request: "token" and "user_id", then
// `fields` in order.
inline MultiPartBody signedInForm(const User& user, std::initializer_list<std::pair<QString, QString>> fields = {}) {
    MultiPartBody body{{QStringLiteral("token"), user.authToken}, {QStringLiteral("user_id"), user.userId}};
    for (const auto& [name, value] : fields)
        body.add(std::make_shared<BasicPart>(name, value));
    return body;
}

// Whether a reply's "success" text says the action was done: exactly "true".
inline bool successAccepted(const QString& success) {
    return success == QLatin1String("true");
}

// True when the "success" text a reply gives is exactly "true".
QCoro::Task<bool> acceptedSuccess(QCoro::Task<QString> success);
// The same for a whole reply; its "msg" goes into `message`, so that a
// refusal can say why.
QCoro::Task<bool> acceptedSuccess(QCoro::Task<SuccessTextResponse> reply, std::shared_ptr<QString> message);

// The one field of a reply that the caller wants.
template <class Reply, class Field> QCoro::Task<Field> replyField(QCoro::Task<Reply> reply, Field Reply::*field) {
    co_return (co_await std::move(reply)).*field;
}
