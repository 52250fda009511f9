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
