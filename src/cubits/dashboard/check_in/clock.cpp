#include "cubits/dashboard/check_in/clock.h"

std::shared_ptr<Clock> systemClock() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

qint64 msecsToNextMinute(const QDateTime& now) {
    const QTime time = now.time();
    const QDateTime minuteStart(now.date(), QTime(time.hour(), time.minute()), now.timeSpec());
    return now.msecsTo(minuteStart.addSecs(60));
}
