#pragma once

#include "cubits/change_result.h"
#include "cubits/cubit.h"
#include "cubits/failures.h"
#include "cubits/session/authentication_cubit.h"

#include <QDebug>

#include <functional>
#include <optional>

// A state holder of a page shown while signed in: it takes the signed-in
// user from the session before each request.
template <class State> class PageCubit : public Cubit<State> {
public:
    // The session; the pages a holder's screen opens build their own holders
    // over it.
    const std::shared_ptr<AuthenticationCubit>& authCubit() const { return authCubit_; }

protected:
    PageCubit(State initial, std::shared_ptr<AuthenticationCubit> authCubit)
        : Cubit<State>(std::move(initial)), authCubit_(std::move(authCubit)) {}

    // The shape most operations share: take the signed-in user, run `steps`
    // with it, and on any failure log it with `what` and publish the page's
    // failure. True when the steps ran to the end. `steps` is a coroutine
    // lambda; capture by reference only (the caller awaits this task, so its
    // locals outlive the steps).
    template <class Steps> QCoro::Task<bool> guarded(const char* what, Steps steps) {
        return guardedLoad(what, std::nullopt, std::move(steps));
    }

    // An action whose answer is true or false: the answer of `ask` for the
    // signed-in user, false on any failure (logged with `what`). Publishes
    // nothing. `ask` is called before the first wait and not kept.
    QCoro::Task<bool> answerOrFalse(const char* what, const std::function<QCoro::Task<bool>(const User&)>& ask) {
        const std::function<QCoro::Task<bool>()> asked = [&]() -> QCoro::Task<bool> {
            const User user = authCubit_->getUser();
            const bool answer = co_await ask(user);
            co_return answer;
        };
        const bool answer = co_await answerOr<bool>(what, false, asked);
        co_return answer;
    }

    // A change whose answer is done or not (changeOrFailure): done when `ask`
    // answers true, refused with the text `said` holds by then (the reply's
    // "msg") when false. Publishes nothing. `ask` is called before the first
    // wait and not kept.
    QCoro::Task<ChangeResult> changeOutcome(const char* what, const std::function<QCoro::Task<bool>(const User&)>& ask,
                                            std::shared_ptr<QString> said) {
        const std::function<QCoro::Task<ChangeResult>()> attempt = [&]() -> QCoro::Task<ChangeResult> {
            const User user = authCubit_->getUser();
            const bool done = co_await ask(user);
            co_return refusedOrDone(done, said ? *said : QString());
        };
        ChangeResult result = co_await changeOrFailure(what, attempt);
        co_return result;
    }

    // Publishes the page's error state for a failed operation.
    virtual void publishFailure(const std::exception& error) = 0;

    // The one guard of every load against going stale: a load takes a
    // ticket when it starts and, after each wait, goes on (and publishes)
    // only while its ticket is current. A reload or a refresh supersedes the
    // loads begun before it, which then drop what they bring, failures
    // included: the newer load speaks.
    using LoadTicket = int;
    // Makes every ticket taken so far stale; the ticket of a load that
    // starts now (a refresh takes it).
    LoadTicket supersedeLoads() { return ++currentLoad_; }
    // The ticket of the page's load since the last supersedeLoads, or none
    // when that load has been started already: the calls that come while it
    // runs are served by it (a second reply would, for one, put a table's
    // row switched to edit back in read).
    std::optional<LoadTicket> startLoad() {
        if (startedLoad_ == currentLoad_)
            return std::nullopt;
        startedLoad_ = currentLoad_;
        return currentLoad_;
    }
    bool isCurrent(LoadTicket ticket) const { return ticket == currentLoad_; }

    // guarded, for a load holding `ticket`: a failure once the ticket is
    // stale is logged and publishes nothing. Without a ticket every failure
    // publishes.
    template <class Steps>
    QCoro::Task<bool> guardedLoad(const char* what, std::optional<LoadTicket> ticket, Steps steps) {
        try {
            const User user = authCubit_->getUser();
            co_await steps(user);
            co_return true;
        } catch (const std::exception& error) {
            logFailure(what, error);
            if (!ticket || isCurrent(*ticket))
                publishFailure(error);
        }
        co_return false;
    }

    std::shared_ptr<AuthenticationCubit> authCubit_;

private:
    LoadTicket currentLoad_ = 0;
    LoadTicket startedLoad_ = -1;
};
