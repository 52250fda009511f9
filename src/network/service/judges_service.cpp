#include "network/service/judges_service.h"

#include "BO/json_read.h"

#include <QJsonValue>

JudgeCodesResponse JudgeCodesResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<JudgeCode>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                      &JudgeCode::fromJson)};
}

CreateJudgeCodeResponse CreateJudgeCodeResponse::fromJson(const QJsonObject& json) {
    const SuccessTextResponse answer = SuccessTextResponse::fromJson(json);
    CreateJudgeCodeResponse response{answer.success, answer.message, std::nullopt};
    if (successAccepted(answer.success))
        response.data = NewJudgeCode::fromJson(requireObject(json, QStringLiteral("data")));
    return response;
}

JudgeCodesRequest::JudgeCodesRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("get_judge_codes"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &JudgeCodesResponse::fromJson) {}

CreateJudgeCodeRequest::CreateJudgeCodeRequest(const User& user, const QString& eventId, const QString& name)
    : NetworkRequest(QStringLiteral("create_judge_code"),
                     signedInForm(user, {{QStringLiteral("event_id"), eventId}, {QStringLiteral("name"), name}}),
                     &CreateJudgeCodeResponse::fromJson) {}

RevokeJudgeCodeRequest::RevokeJudgeCodeRequest(const User& user, const QString& eventId, const QString& judgeCodeId)
    : NetworkRequest(
          QStringLiteral("revoke_judge_code"),
          signedInForm(user, {{QStringLiteral("event_id"), eventId}, {QStringLiteral("judge_code_id"), judgeCodeId}}),
          &RevokeJudgeCodeResponse::fromJson) {}

QCoro::Task<QList<JudgeCode>> JudgesService::judgeCodes(const User& user, const QString& eventId) {
    return replyField(execute(JudgeCodesRequest(user, eventId)), &JudgeCodesResponse::data);
}

QCoro::Task<CreateJudgeCodeResponse> JudgesService::createJudgeCode(const User& user, const QString& eventId,
                                                                    const QString& name) {
    return execute(CreateJudgeCodeRequest(user, eventId, name));
}

QCoro::Task<SuccessTextResponse> JudgesService::revokeJudgeCode(const User& user, const QString& eventId,
                                                                const QString& judgeCodeId) {
    return execute(RevokeJudgeCodeRequest(user, eventId, judgeCodeId));
}
