#pragma once

#include <QDateTime>

#include <memory>

// Where the check-in code takes the local time from. The minute cycle asks
// it both for the time shown in the code and for the delay until the next
// whole minute, so a test that sets the clock decides both.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The machine's local time.
class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

std::shared_ptr<Clock> systemClock();

// A clock that stands still until told otherwise (tests, snapshots).
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime now) : now_(std::move(now)) {}

    QDateTime now() const override { return now_; }
    void set(QDateTime now) { now_ = std::move(now); }
    void advance(qint64 msecs) { now_ = now_.addMSecs(msecs); }

private:
    QDateTime now_;
};

// Milliseconds from `now` to the start of the next whole minute of the local
// clock: in (0, 60000], and the full 60000 exactly on a whole minute.
qint64 msecsToNextMinute(const QDateTime& now);
