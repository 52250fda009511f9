#pragma once

#include "BO/event_details.h"
#include "cubits/cubit.h"
#include "cubits/dashboard/check_in/check_in_page_state.h"
#include "cubits/dashboard/check_in/clock.h"

#include <QTimer>

#include <memory>

// The first text of every check-in code.
inline constexpr auto checkInPayloadPrefix = "TOPOUT-CI";
// The check-in page's failure text.
inline constexpr auto checkInErrorMessage = "We are sorry,\n our server is not responding";

// "TOPOUT-CI" + `now` as "yyyy-MM-dd HH:mm" + "%" + the event id + "&".
QString checkInPayload(const QDateTime& now, const QString& eventId);

// The check-in window's state holder: the code of the current minute and the
// time left until the event ends, refreshed right after every whole minute of
// `clock`. It talks to no backend.
class CheckInPageCubit : public Cubit<CheckInPageState> {
    Q_OBJECT
public:
    static std::shared_ptr<CheckInPageCubit> create(QString eventId, EventDetails eventDetails,
                                                    std::shared_ptr<Clock> clock = systemClock());

    // Refreshes at once, then right after the next whole minute and every 60
    // seconds from there. Cancels the timers of an earlier start first.
    void start();
    // Cancels both timers and ends the holder: no refresh follows, and a
    // later start() does nothing.
    void close();
    // Publishes the state of the clock's current minute; the error state when
    // the event record has no usable start or end.
    void refresh();

    // The timers of the cycle, absent (null) until started and after close():
    // the one-shot timer to the next whole minute, then the 60 s period.
    QTimer* minuteTimer() const { return minuteTimer_.get(); }
    QTimer* periodicTimer() const { return periodicTimer_.get(); }

private:
    // A cancelled timer stops at once and is deleted once the event loop is
    // back, as it may be the one whose tick is running.
    struct StopAndDeleteLater {
        void operator()(QTimer* timer) const;
    };
    using TimerPtr = std::unique_ptr<QTimer, StopAndDeleteLater>;

    CheckInPageCubit(QString eventId, EventDetails eventDetails, std::shared_ptr<Clock> clock);

    void cancelTimers();
    void onWholeMinute();

    QString eventId_;
    EventDetails eventDetails_;
    std::shared_ptr<Clock> clock_;
    TimerPtr minuteTimer_;
    TimerPtr periodicTimer_;
    bool closed_ = false;
};
