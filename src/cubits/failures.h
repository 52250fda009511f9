#pragma once

#include "cubits/change_result.h"

#include <QCoroTask>
#include <QDebug>

#include <functional>

// How a holder's operation ends when the backend or the network fails; one
// shape per case (docs/failures.md says where each load ends):
// - a load that ends in the page's error state: PageCubit::guarded;
// - a change, done / refused with the reply's "msg" / failed with the
//   failure's text: changeOrFailure (PageCubit::changeOutcome and
//   RowEditCubit::attemptChange take the signed-in user for it);
// - a question whose failure counts as an answer: answerOr;
// - a store write nobody waits for: startDetached (cubits/detached.h).
// A catch written out by hand is one that makes something particular of a
// failure (a state of its own, a retry), and says so.

// Logs a failure of `what`.
void logFailure(const char* what, const std::exception& error);

// Done, or refused with what the refusal said.
inline ChangeResult refusedOrDone(bool done, const QString& said) {
    if (done)
        return {ChangeOutcome::done, QString()};
    return {ChangeOutcome::refused, said};
}

// What `attempt` makes of the change, or failed with the failure's text
// (logged with `what`). Publishes nothing. `attempt` is called before the
// first wait and not kept.
QCoro::Task<ChangeResult> changeOrFailure(const char* what, const std::function<QCoro::Task<ChangeResult>()>& attempt);

// What `ask` answers, or `fallback` on any failure (logged with `what`).
// `ask` is called before the first wait and not kept.
template <class T> QCoro::Task<T> answerOr(const char* what, T fallback, const std::function<QCoro::Task<T>()>& ask) {
    try {
        T answer = co_await ask();
        co_return answer;
    } catch (const std::exception& error) {
        logFailure(what, error);
    }
    co_return fallback;
}
