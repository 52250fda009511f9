#include "cubits/failures.h"

#include "network/network_errors.h"

void logFailure(const char* what, const std::exception& error) {
    qDebug().noquote() << what << "failed:" << errorText(error);
}

QCoro::Task<ChangeResult> changeOrFailure(const char* what, const std::function<QCoro::Task<ChangeResult>()>& attempt) {
    try {
        ChangeResult result = co_await attempt();
        co_return result;
    } catch (const std::exception& error) {
        logFailure(what, error);
        co_return ChangeResult{ChangeOutcome::failed, errorText(error)};
    }
}
