/*
 * Shows one category's standings at a time, fed by a refresh timer, a rotation timer and the
 * user's moves. All three end in request(), which adds up the steps and runs one loadOnce() after
 * another, so two loads never change the categories or the stored standings at once. Each load
 * picks a category, asks for its standings and publishes through show(); a failure falls back on
 * what was loaded before and marks the connection as lost.
 */
#include "cubits/scoreboard/scoreboard_cubit.h"

#include "network/network_errors.h"

#include <QDebug>

std::shared_ptr<ScoreboardCubit> ScoreboardCubit::create(User user, QString eventId, QString eventName, QString badge,
                                                         std::shared_ptr<Clock> clock,
                                                         std::chrono::milliseconds replyLimit) {
    ScoreboardState initial;
    initial.eventName = std::move(eventName);
    initial.badge = std::move(badge);
    return std::shared_ptr<ScoreboardCubit>(
        new ScoreboardCubit(std::move(user), std::move(eventId), std::move(initial), std::move(clock), replyLimit));
}

ScoreboardCubit::ScoreboardCubit(User user, QString eventId, ScoreboardState initial, std::shared_ptr<Clock> clock,
                                 std::chrono::milliseconds replyLimit)
    : Cubit(std::move(initial)), user_(std::move(user)), eventId_(std::move(eventId)), clock_(std::move(clock)) {
    // The head and the body each get the limit.
    const auto network = std::make_shared<NetworkService>(QString(), replyLimit, replyLimit);
    categoriesService_ = std::make_shared<CategoriesPageService>(network);
    standingsService_ = std::make_shared<StandingsPageService>(network);
    refreshTimer_ = new QTimer(this);
    rotateTimer_ = new QTimer(this);
    // A refresh is a move of zero steps, so both timers share the same queue.
    connect(refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
    connect(rotateTimer_, &QTimer::timeout, this, [this] { moveCategory(1); });
}

void ScoreboardCubit::start(std::chrono::milliseconds refresh, std::chrono::milliseconds rotate) {
    refreshTimer_->start(refresh);
    rotateTimer_->start(rotate);
    // Needs this-> because the parameter of the same name hides the method.
    this->refresh();
}

void ScoreboardCubit::stop() {
    refreshTimer_->stop();
    rotateTimer_->stop();
}

QCoro::Task<> ScoreboardCubit::refresh() {
    return request(0);
}

QCoro::Task<> ScoreboardCubit::moveCategory(int step) {
    return request(step);
}

QCoro::Task<> ScoreboardCubit::chooseCategory(int step) {
    // Starting without an argument restarts the countdown with the interval already set. The check
    // keeps a key press from starting a rotation that is stopped.
    if (rotateTimer_->isActive())
        rotateTimer_->start();
    return request(step);
}

QCoro::Task<> ScoreboardCubit::request(int step) {
    // Steps asked for during a load add up: two forward and one back become a single move of one.
    // A refresh adds zero and leaves a waiting move intact.
    pendingStep_ += step;
    requested_ = true;
    if (loading_)
        co_return; // the running load picks this up when it ends
    // Keeps the holder alive until the loop ends, as the loads use its members after each wait.
    auto self = sharedFromThis<ScoreboardCubit>();
    loading_ = true;
    while (requested_) {
        // Taken and cleared before the wait, so that a request arriving during the load sets them
        // again and causes another round. Clearing them afterwards would lose it.
        const int next = pendingStep_;
        pendingStep_ = 0;
        requested_ = false;
        co_await loadOnce(next);
    }
    loading_ = false;
}

QCoro::Task<> ScoreboardCubit::loadOnce(int step) {
    // 1. The categories: while none are known, and on every move. When they
    // fail, the ones known from before still say where a move goes.
    bool failed = false;
    // A plain refresh with known categories skips this request and goes straight to the standings.
    if (categories_.isEmpty() || step != 0) {
        try {
            QList<Category> fresh = co_await categoriesService_->getMyCategoriesList(user_, eventId_);
            categories_ = std::move(fresh);
        } catch (const std::exception& error) {
            qDebug().noquote() << "The scoreboard could not load the categories:" << errorText(error);
            failed = true;
        }
    }
    if (categories_.isEmpty()) {
        ScoreboardState next = state();
        if (failed) {
            // Only the mark changes: without a reply, it is not known whether the event has
            // categories.
            next.connectionLost = true;
        } else {
            // The backend answered with an empty list, so the old category and its standings are
            // cleared, and the time is renewed because this was a successful load.
            next.category.reset();
            next.categoryNumber = next.categoryCount = 0;
            next.standings.clear();
            next.noCategories = true;
            next.lastUpdated = clock_->now();
            next.connectionLost = false;
        }
        emitState(std::move(next));
        co_return;
    }

    // 2. Which category: the shown one moved by `step`; the first when none
    // is shown or the shown one is gone.
    const qsizetype count = categories_.size();
    // Searched by id, since a reloaded list may hold the shown category at another place.
    qsizetype index = -1;
    if (state().category)
        for (qsizetype i = 0; i < count; ++i)
            if (categories_[i].id == state().category->id)
                index = i;
    // The remainder of a negative number is negative in C++, hence the added count: from index 0
    // of 4, step -1 gives -1, then 3, the last one. With no match the step is ignored and the
    // first category is taken.
    index = index < 0 ? 0 : ((index + step) % count + count) % count;
    const Category category = categories_[index];

    // 3. Its standings.
    if (!failed) {
        // Not tried when the categories request has just failed; that goes directly to the
        // fallback below.
        try {
            QList<Participant> rows =
                co_await standingsService_->getCategoriesParticipantsList(user_, eventId_, category.id);
            // Read after the reply has come, so the time shown is that of arrival, not of the
            // request.
            const QDateTime now = clock_->now();
            lastGood_.insert(category.id, {rows, now});
            show(category, int(index), rows, now, false);
            co_return;
        } catch (const std::exception& error) {
            qDebug().noquote() << "The scoreboard could not load the standings:" << errorText(error);
        }
    }

    // 4. A failure: a move goes on to the category's last good standings
    // when there are any; otherwise the shown ones stay. Either way marked.
    const auto known = lastGood_.constFind(category.id);
    // The stored standings go out with their own load time, so the screen does not pass them off
    // as fresh. A failed refresh leaves the shown state as it is, apart from the mark.
    if (step != 0 && known != lastGood_.cend()) {
        show(category, int(index), known->rows, known->at, true);
        co_return;
    }
    ScoreboardState next = state();
    // The category is unchanged too, so the next move counts from the one still shown.
    next.connectionLost = true;
    emitState(std::move(next));
}

void ScoreboardCubit::show(const Category& category, int index, const QList<Participant>& rows, const QDateTime& loaded,
                           bool connectionLost) {
    // Starts from the current state so that the event name and badge carry over.
    ScoreboardState next = state();
    next.category = category;
    // The index counts from 0 and the published number from 1: index 3 of 4 becomes 4.
    next.categoryNumber = index + 1;
    next.categoryCount = int(categories_.size());
    next.noCategories = false;
    next.standings = rows;
    next.lastUpdated = loaded;
    next.connectionLost = connectionLost;
    emitState(std::move(next));
}
