#include "network/service/base_service.h"

#include "BO/json_read.h"

SuccessTextResponse SuccessTextResponse::fromJson(const QJsonObject& json) {
    return {requireString(json, QStringLiteral("success"))};
}

QCoro::Task<bool> acceptedSuccess(QCoro::Task<QString> success) {
    co_return successAccepted(co_await std::move(success));
}
