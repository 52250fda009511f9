#pragma once

#include "BO/judge_code.h"
#include "BO/user.h"
#include "network/service/base_service.h"

#include <optional>

// Reply records of the judge codes' operations.
struct JudgeCodesResponse {
    QList<JudgeCode> data;
    static JudgeCodesResponse fromJson(const QJsonObject& json);
};
// "create_judge_code": the new code with "success" "true"; a refusal has
// none, only its "msg".
struct CreateJudgeCodeResponse {
    QString success;
    QString message;
    std::optional<NewJudgeCode> data;
    static CreateJudgeCodeResponse fromJson(const QJsonObject& json);
};
using RevokeJudgeCodeResponse = SuccessTextResponse;

class JudgeCodesRequest : public NetworkRequest<JudgeCodesResponse> {
public:
    JudgeCodesRequest(const User& user, const QString& eventId);
};
// `name` empty: the backend names it "Judge N".
class CreateJudgeCodeRequest : public NetworkRequest<CreateJudgeCodeResponse> {
public:
    CreateJudgeCodeRequest(const User& user, const QString& eventId, const QString& name);
};
class RevokeJudgeCodeRequest : public NetworkRequest<RevokeJudgeCodeResponse> {
public:
    RevokeJudgeCodeRequest(const User& user, const QString& eventId, const QString& judgeCodeId);
};

// The judges' codes of an event: listed, made and revoked. A failed request
// raises the failure of its BaseService.
class JudgesService : public BaseService {
public:
    using BaseService::BaseService;

    // In the order made.
    QCoro::Task<QList<JudgeCode>> judgeCodes(const User& user, const QString& eventId);
    QCoro::Task<CreateJudgeCodeResponse> createJudgeCode(const User& user, const QString& eventId, const QString& name);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> revokeJudgeCode(const User& user, const QString& eventId,
                                                     const QString& judgeCodeId);
};
