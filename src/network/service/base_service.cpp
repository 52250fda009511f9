/*
 * Parses the common reply to a change and reduces a pending one to yes or no; an exception from
 * the awaited task passes through to the caller.
 */
#include "network/service/base_service.h"

#include "BO/json_read.h"

#include <QJsonValue>

SuccessTextResponse SuccessTextResponse::fromJson(const QJsonObject& json) {
    const QJsonValue message = json.value(QStringLiteral("msg"));
    return {requireString(json, QStringLiteral("success")), message.isString() ? message.toString() : QString()};
}

QCoro::Task<bool> acceptedSuccess(QCoro::Task<QString> success) {
    co_return successAccepted(co_await std::move(success));
}

QCoro::Task<bool> acceptedSuccess(QCoro::Task<SuccessTextResponse> reply, std::shared_ptr<QString> message) {
    const SuccessTextResponse answer = co_await std::move(reply);
    // Filled before the result is returned, so it can be read once the task is done; a null
    // pointer drops the text.
    if (message)
        *message = answer.message;
    co_return successAccepted(answer.success);
}
