#pragma once

#include "cubits/change_result.h"
#include "cubits/dashboard/judges/judges_state.h"
#include "cubits/page_cubit.h"
#include "network/service/judges_service.h"

// The judges dialog's state holder: the event's judge codes, and the one
// just made with its link.
class JudgesCubit : public PageCubit<JudgesState> {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 40;

    static std::shared_ptr<JudgesCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                               std::shared_ptr<JudgesService> service = {});

    const QString& eventId() const { return eventId_; }

    // Loads the codes; a failure publishes the error state.
    QCoro::Task<> fetchData();
    // From the error view: the initial state, then fetchData.
    void reloadPage();
    // Has the backend make a code named `name` (trimmed; empty for "Judge
    // N"; longer than kMaxNameLength fails and sends nothing). Done: the
    // loaded state holds it as `created` and lists it. Refused with the
    // reply's "msg", failed with the failure's text; the state stays.
    QCoro::Task<ChangeResult> createCode(QString name);
    // Revokes the code `id`. Done: the list is loaded again (the code shown
    // revoked, also when that load fails). Refused or failed: the state
    // stays.
    QCoro::Task<ChangeResult> revokeCode(QString id);

protected:
    void publishFailure(const std::exception& error) override;

private:
    JudgesCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                std::shared_ptr<JudgesService> service);

    // The codes from the backend, or `fallback` when they do not load (logged).
    QCoro::Task<QList<JudgeCode>> codesOr(QList<JudgeCode> fallback);

    QString eventId_;
    std::shared_ptr<JudgesService> service_;
};
