#include "cubits/scoreboard/scoreboard_cubit.h"

#include "network/network_errors.h"

#include <QDebug>

QString scoreboardHiddenNote(const EventDetails& details, const QDateTime& now) {
    if (!resultsHiddenAt(details, now))
        return {};
    const QDateTime until = details.resultsHiddenUntil;
    if (details.resultsVisibility != QLatin1String("hidden_until") || !until.isValid())
        return QStringLiteral("Results are hidden until the organisers show them");
    const QString format = until.date() == now.date() ? QStringLiteral("HH:mm") : QStringLiteral("dd.MM.yyyy HH:mm");
    return QStringLiteral("Results are hidden until ") + until.toString(format);
}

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
    summaryService_ = std::make_shared<DashboardHomePageService>(network);
    refreshTimer_ = new QTimer(this);
    rotateTimer_ = new QTimer(this);
    // A screen turns on the second it was set to, and a choice gives it the
    // whole interval again (a coarse timer may come up to 5 % early).
    rotateTimer_->setTimerType(Qt::PreciseTimer);
    connect(refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
    connect(rotateTimer_, &QTimer::timeout, this, [this] { turn(); });
}

void ScoreboardCubit::start(std::chrono::milliseconds refresh, std::chrono::milliseconds rotate,
                            std::chrono::milliseconds page) {
    rotateInterval_ = rotate;
    pageInterval_ = page;
    refreshTimer_->start(refresh);
    rotateTimer_->start(state().pageCount() > 1 ? page : rotate);
    this->refresh();
}

void ScoreboardCubit::stop() {
    refreshTimer_->stop();
    rotateTimer_->stop();
}

void ScoreboardCubit::setRowsPerPage(int rows) {
    rows = qMax(0, rows);
    if (rows == state().rowsPerPage)
        return;
    ScoreboardState next = state();
    next.page = rows < 1 ? 0 : state().firstRow() / rows;
    next.rowsPerPage = rows;
    publish(std::move(next));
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

QCoro::Task<> ScoreboardCubit::turn() {
    if (state().page + 1 < state().pageCount()) {
        ScoreboardState next = state();
        ++next.page;
        publish(std::move(next));
        co_return;
    }
    co_await moveCategory(1);
}

void ScoreboardCubit::choosePage(int step) {
    ScoreboardState next = state();
    next.page = qBound(0, next.page + step, next.pageCount() - 1);
    if (next.page == state().page)
        return;
    if (rotateTimer_->isActive())
        rotateTimer_->start();
    publish(std::move(next));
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
    // Whether the results may be shown: the summary says, by the clock.
    bool summaryFailed = false;
    try {
        EventDetails summary = co_await summaryService_->getEventDetailData(user_, eventId_);
        summary_ = std::move(summary);
    } catch (const std::exception& error) {
        // Written out: the scoreboard goes on without the summary, marked.
        qDebug().noquote() << "The scoreboard could not load the event's summary:" << errorText(error);
        summaryFailed = true;
    }
    hiddenNote_ = summary_ ? scoreboardHiddenNote(*summary_, clock_->now()) : QString();
    if (!hiddenNote_.isEmpty()) {
        // Nothing of the rankings is kept on screen, nor asked for.
        ScoreboardState next = state();
        next.category.reset();
        next.categoryNumber = next.categoryCount = 0;
        next.noCategories = false;
        next.standings.clear();
        next.page = 0;
        next.connectionLost = summaryFailed;
        if (!summaryFailed)
            next.lastUpdated = clock_->now();
        publish(std::move(next));
        co_return;
    }

    // The categories: while none are known, and on every move. When they
    // fail, the ones known from before still say where a move goes.
    bool failed = false;
    if (categories_.isEmpty() || step != 0) {
        try {
            QList<Category> fresh = co_await categoriesService_->getMyCategoriesList(user_, eventId_);
            categories_ = std::move(fresh);
        } catch (const std::exception& error) {
            // Written out: the last good categories stay, marked.
            qDebug().noquote() << "The scoreboard could not load the categories:" << errorText(error);
            failed = true;
        }
    }
    if (categories_.isEmpty()) {
        ScoreboardState next = state();
        if (failed) {
            next.connectionLost = true;
        } else {
            next.category.reset();
            next.categoryNumber = next.categoryCount = 0;
            next.standings.clear();
            next.noCategories = true;
            next.lastUpdated = clock_->now();
            next.connectionLost = false;
        }
        publish(std::move(next));
        co_return;
    }

    // Which category: the shown one moved by `step`; the first when none
    // is shown or the shown one is gone.
    const qsizetype count = categories_.size();
    qsizetype index = -1;
    if (state().category)
        for (qsizetype i = 0; i < count; ++i)
            if (categories_[i].id == state().category->id)
                index = i;
    index = index < 0 ? 0 : ((index + step) % count + count) % count;
    const Category category = categories_[index];

    // Its standings.
    if (!failed) {
        try {
            QList<Participant> rows =
                co_await standingsService_->getCategoriesParticipantsList(user_, eventId_, category.id);
            const QDateTime now = clock_->now();
            lastGood_.insert(category.id, {rows, now});
            show(category, int(index), rows, now, false, step != 0);
            co_return;
        } catch (const std::exception& error) {
            // Written out: the last good standings stay (below).
            qDebug().noquote() << "The scoreboard could not load the standings:" << errorText(error);
        }
    }

    // A failure: a move goes on to the category's last good standings
    // when there are any; otherwise the shown ones stay. Either way marked.
    const auto known = lastGood_.constFind(category.id);
    if (step != 0 && known != lastGood_.cend()) {
        show(category, int(index), known->rows, known->at, true, true);
        co_return;
    }
    ScoreboardState next = state();
    next.connectionLost = true;
    if (step != 0)
        next.page = 0;
    publish(std::move(next));
}

void ScoreboardCubit::show(const Category& category, int index, const QList<Participant>& rows, const QDateTime& loaded,
                           bool connectionLost, bool moved) {
    ScoreboardState next = state();
    // A refresh keeps the page (publish() clamps it when the list got
    // shorter); a move, or another category, starts on the first.
    if (moved || !next.category || next.category->id != category.id)
        next.page = 0;
    next.category = category;
    next.categoryNumber = index + 1;
    next.categoryCount = int(categories_.size());
    next.noCategories = false;
    next.standings = rows;
    next.lastUpdated = loaded;
    next.connectionLost = connectionLost;
    publish(std::move(next));
}

void ScoreboardCubit::publish(ScoreboardState next) {
    next.hiddenNote = hiddenNote_;
    next.page = qBound(0, next.page, next.pageCount() - 1);
    emitState(std::move(next));
    const std::chrono::milliseconds wanted = state().pageCount() > 1 ? pageInterval_ : rotateInterval_;
    // Setting the interval of a running timer starts it again: only when it changes.
    if (rotateTimer_->isActive() && rotateTimer_->intervalAsDuration() != wanted)
        rotateTimer_->setInterval(wanted);
}
