#include "cubits/dashboard/judges/judges_cubit.h"

#include "activity/activity_log.h"

#include <QDebug>

namespace {

// Asks for a code and keeps what the reply says: the code, or the refusal's "msg".
QCoro::Task<bool> askForCode(std::shared_ptr<JudgesService> service, User user, QString eventId, QString name,
                             std::shared_ptr<std::optional<NewJudgeCode>> made, std::shared_ptr<QString> said) {
    const CreateJudgeCodeResponse reply = co_await service->createJudgeCode(user, eventId, name);
    *said = reply.message;
    *made = reply.data;
    co_return successAccepted(reply.success) && reply.data.has_value();
}

} // namespace

std::shared_ptr<JudgesCubit> JudgesCubit::create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                 std::shared_ptr<JudgesService> service) {
    return std::shared_ptr<JudgesCubit>(new JudgesCubit(std::move(eventId), std::move(authCubit), std::move(service)));
}

JudgesCubit::JudgesCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                         std::shared_ptr<JudgesService> service)
    : PageCubit(JudgesInitialState{}, std::move(authCubit)), eventId_(std::move(eventId)),
      service_(service ? std::move(service) : std::make_shared<JudgesService>()) {}

void JudgesCubit::publishFailure(const std::exception& error) {
    emitState(JudgesErrorState{errorText(error)});
}

QCoro::Task<> JudgesCubit::fetchData() {
    auto self = sharedFromThis<JudgesCubit>();
    co_await guarded("loading the judge codes", [&](const User& user) -> QCoro::Task<> {
        QList<JudgeCode> codes = co_await service_->judgeCodes(user, eventId_);
        std::optional<NewJudgeCode> created;
        if (const auto* loaded = as<JudgesLoadedState>())
            created = loaded->created;
        emitState(JudgesLoadedState{std::move(codes), std::move(created)});
    });
}

void JudgesCubit::reloadPage() {
    emitState(JudgesInitialState{});
    fetchData();
}

QCoro::Task<QList<JudgeCode>> JudgesCubit::codesOr(QList<JudgeCode> fallback) {
    auto self = sharedFromThis<JudgesCubit>();
    const std::function<QCoro::Task<QList<JudgeCode>>()> ask = [&]() -> QCoro::Task<QList<JudgeCode>> {
        const User user = authCubit_->getUser();
        QList<JudgeCode> codes = co_await service_->judgeCodes(user, eventId_);
        co_return codes;
    };
    QList<JudgeCode> codes = co_await answerOr<QList<JudgeCode>>("loading the judge codes", std::move(fallback), ask);
    co_return codes;
}

QCoro::Task<ChangeResult> JudgesCubit::createCode(QString name) {
    auto self = sharedFromThis<JudgesCubit>();
    name = name.trimmed();
    if (name.size() > kMaxNameLength)
        co_return ChangeResult{ChangeOutcome::failed,
                               QStringLiteral("A judge's name is at most %1 characters.").arg(kMaxNameLength)};
    const QString eventId = eventId_;
    const auto made = std::make_shared<std::optional<NewJudgeCode>>();
    const auto said = std::make_shared<QString>();
    const std::function<QCoro::Task<bool>(const User&)> ask = [&](const User& user) {
        std::function<QCoro::Task<bool>()> create = [service = service_, user, eventId, name, made, said] {
            return askForCode(service, user, eventId, name, made, said);
        };
        ActivityRecord record = activityRecord(user, eventId, QStringLiteral("New judge code"), {}, name);
        std::function<QString()> why = [said] { return *said; };
        return recordedAttempt(ActivityLog::instance(), std::move(record), std::move(create), std::move(why));
    };
    const ChangeResult result = co_await changeOutcome("making a judge code", ask, said);
    if (!result.done() || !made->has_value())
        co_return result;
    // The code is kept before anything else can fail: it is shown only now.
    const NewJudgeCode code = **made;
    QList<JudgeCode> known;
    if (const auto* loaded = as<JudgesLoadedState>())
        known = loaded->codes;
    emitState(JudgesLoadedState{known, code});
    JudgeCode listed{code.id, code.name, QString(), code.expiresAt, false};
    known.append(listed);
    QList<JudgeCode> codes = co_await codesOr(known);
    emitState(JudgesLoadedState{std::move(codes), code});
    co_return result;
}

QCoro::Task<ChangeResult> JudgesCubit::revokeCode(QString id) {
    auto self = sharedFromThis<JudgesCubit>();
    const QString eventId = eventId_;
    QString name;
    if (const auto* loaded = as<JudgesLoadedState>())
        for (const JudgeCode& code : loaded->codes)
            if (code.id == id)
                name = code.name;
    const auto said = std::make_shared<QString>();
    const std::function<QCoro::Task<bool>(const User&)> ask = [&](const User& user) {
        std::function<QCoro::Task<bool>()> revoke = [service = service_, user, eventId, id, said] {
            return acceptedSuccess(service->revokeJudgeCode(user, eventId, id), said);
        };
        ActivityRecord record = activityRecord(user, eventId, QStringLiteral("Revoke judge code"), {}, name);
        std::function<QString()> why = [said] { return *said; };
        return recordedAttempt(ActivityLog::instance(), std::move(record), std::move(revoke), std::move(why));
    };
    const ChangeResult result = co_await changeOutcome("revoking a judge code", ask, said);
    if (!result.done())
        co_return result;
    const auto* loaded = as<JudgesLoadedState>();
    if (!loaded)
        co_return result;
    QList<JudgeCode> known = loaded->codes;
    for (JudgeCode& code : known)
        if (code.id == id)
            code.revoked = true;
    const std::optional<NewJudgeCode> created = loaded->created;
    QList<JudgeCode> codes = co_await codesOr(known);
    emitState(JudgesLoadedState{std::move(codes), created});
    co_return result;
}
