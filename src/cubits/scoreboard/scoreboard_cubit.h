#pragma once

#include "BO/user.h"
#include "cubits/cubit.h"
#include "cubits/dashboard/check_in/clock.h"
#include "cubits/scoreboard/scoreboard_state.h"
#include "network/service/categories_page_service.h"
#include "network/service/dashboard_home_page_service.h"
#include "network/service/standings_page_service.h"

#include <QHash>
#include <QTimer>

#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

// What the scoreboard says in place of the rankings while the results of
// the event are hidden at `now` (resultsHiddenAt): "Results are hidden until
// HH:mm" ("dd.MM.yyyy HH:mm" when that is not today), or "Results are hidden
// until the organisers show them"; empty while they are shown.
QString scoreboardHiddenNote(const EventDetails& details, const QDateTime& now);

// The scoreboard's state holder: one category of the event at a time, its
// standings refreshed on a timer and shown a page (a screenful) at a time,
// and the next category after the last page of another. It remembers the
// last good standings of every category it showed, so a failed load never
// empties the screen. Each load reads the event's summary first: while the
// organisers hide the results, it asks for no standings and publishes the
// hidden note instead, until a load (the refresh timer's) finds them shown
// or their "hidden until" time passed by the clock. A summary that does
// not load keeps what the last one said (shown before any).
class ScoreboardCubit : public Cubit<ScoreboardState> {
    Q_OBJECT
public:
    // How long a request waits for the backend's answer to begin, and then
    // for it to end, before the scoreboard counts it as failed: a backend
    // that stops answering mid-request must not keep the screen from saying
    // so, nor stop the rotation.
    static constexpr std::chrono::milliseconds kDefaultReplyLimit{15'000};

    static std::shared_ptr<ScoreboardCubit> create(User user, QString eventId, QString eventName, QString badge,
                                                   std::shared_ptr<Clock> clock = systemClock(),
                                                   std::chrono::milliseconds replyLimit = kDefaultReplyLimit);

    // Loads at once, then refreshes every `refresh` and turns on (turn())
    // every `rotate` while the shown category fits on one page, every `page`
    // while it has more pages: a category of three pages stays 3 x `page`.
    void start(std::chrono::milliseconds refresh, std::chrono::milliseconds rotate, std::chrono::milliseconds page);
    // Stops both timers; loads under way still publish.
    void stop();

    // How many rows one page holds: as many as the screen shows (0 for all
    // on one page). The first row shown stays on the page shown.
    void setRowsPerPage(int rows);

    // Loads the shown category's standings again (the categories first while
    // none are known).
    QCoro::Task<> refresh();
    // Moves `step` categories on (back for a negative step), wrapping around,
    // with the event's categories loaded again first: one may have been added
    // or removed. The shown category stays until the next one has loaded; when
    // that load fails, the next category's last good standings are shown if
    // there are any, else the shown ones stay. Whichever is shown then starts
    // on its first page.
    QCoro::Task<> moveCategory(int step);
    // The user's choice of category (arrow keys): as moveCategory, and the
    // rotation starts its interval again, so the chosen category stays a
    // whole interval.
    QCoro::Task<> chooseCategory(int step);
    // What the rotation's timer runs: the shown category's next page, and
    // after its last page the next category (moveCategory(1)).
    QCoro::Task<> turn();
    // The user's choice of page (Page Down, Page Up): `step` pages on within
    // the shown category, no further than its first or last page; the
    // rotation starts its interval again.
    void choosePage(int step);

    QTimer* refreshTimer() const { return refreshTimer_; }
    // Its interval follows the shown category: the page time while it has
    // more than one page, else the rotation time. A change of interval
    // starts it again, so a page that comes with a load stays a whole one.
    QTimer* rotateTimer() const { return rotateTimer_; }

private:
    ScoreboardCubit(User user, QString eventId, ScoreboardState initial, std::shared_ptr<Clock> clock,
                    std::chrono::milliseconds replyLimit);

    // One load at a time: a request made while one runs is added to the next.
    QCoro::Task<> request(int step);
    QCoro::Task<> loadOnce(int step);
    void show(const Category& category, int index, const QList<Participant>& rows, const QDateTime& loaded,
              bool connectionLost, bool moved);
    // Publishes `next` with its page kept within its pages, and gives the
    // rotation the interval for it.
    void publish(ScoreboardState next);

    struct Loaded {
        QList<Participant> rows;
        QDateTime at;
    };

    User user_;
    QString eventId_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<CategoriesPageService> categoriesService_;
    std::shared_ptr<StandingsPageService> standingsService_;
    std::shared_ptr<DashboardHomePageService> summaryService_;
    std::optional<EventDetails> summary_; // the last summary that loaded
    QString hiddenNote_;                  // as of the last load
    QList<Category> categories_;
    QHash<QString, Loaded> lastGood_; // by category id
    QTimer* refreshTimer_ = nullptr;
    QTimer* rotateTimer_ = nullptr;
    std::chrono::milliseconds rotateInterval_{0};
    std::chrono::milliseconds pageInterval_{0};
    bool loading_ = false;
    bool requested_ = false;
    int pendingStep_ = 0;
};
