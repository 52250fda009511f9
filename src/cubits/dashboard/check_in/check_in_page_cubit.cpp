#include "cubits/dashboard/check_in/check_in_page_cubit.h"

#include "BO/dates.h"
#include "network/network_errors.h"

#include <QDebug>

QString checkInPayload(const QDateTime& now, const QString& eventId) {
    return QLatin1String(checkInPayloadPrefix) + writeDate(now) + QLatin1Char('%') + eventId + QLatin1Char('&');
}

void CheckInPageCubit::StopAndDeleteLater::operator()(QTimer* timer) const {
    timer->stop();
    timer->deleteLater();
}

std::shared_ptr<CheckInPageCubit> CheckInPageCubit::create(QString eventId, EventDetails eventDetails,
                                                           std::shared_ptr<Clock> clock) {
    return std::shared_ptr<CheckInPageCubit>(
        new CheckInPageCubit(std::move(eventId), std::move(eventDetails), std::move(clock)));
}

CheckInPageCubit::CheckInPageCubit(QString eventId, EventDetails eventDetails, std::shared_ptr<Clock> clock)
    : Cubit(CheckInPageInitialState{}), eventId_(std::move(eventId)), eventDetails_(std::move(eventDetails)),
      clock_(std::move(clock)) {}

void CheckInPageCubit::start() {
    if (closed_)
        return;
    cancelTimers();
    refresh();

    minuteTimer_ = TimerPtr(new QTimer);
    minuteTimer_->setSingleShot(true);
    minuteTimer_->setTimerType(Qt::PreciseTimer);
    connect(minuteTimer_.get(), &QTimer::timeout, this, &CheckInPageCubit::onWholeMinute);
    minuteTimer_->start(int(msecsToNextMinute(clock_->now())));
}

void CheckInPageCubit::onWholeMinute() {
    refresh();
    periodicTimer_ = TimerPtr(new QTimer);
    periodicTimer_->setTimerType(Qt::PreciseTimer);
    connect(periodicTimer_.get(), &QTimer::timeout, this, &CheckInPageCubit::refresh);
    periodicTimer_->start(60 * 1000);
}

void CheckInPageCubit::close() {
    cancelTimers();
    closed_ = true;
}

void CheckInPageCubit::cancelTimers() {
    periodicTimer_.reset();
    minuteTimer_.reset();
}

void CheckInPageCubit::refresh() {
    if (closed_)
        return;
    try {
        const QDateTime now = clock_->now();
        if (!eventDetails_.startDate.isValid() || !eventDetails_.endDate.isValid())
            throw FormatError(QStringLiteral("the event record has no start or end"));
        CheckInPageLoadedState loaded;
        loaded.status = eventStatusAt(eventDetails_.startDate, eventDetails_.endDate, now);
        loaded.minutesLeft = now.msecsTo(eventDetails_.endDate) / (60 * 1000);
        loaded.qrPayload = checkInPayload(now, eventId_);
        emitState(loaded);
    } catch (const std::exception& error) {
        // Written out: the check-in page has an error text of its own.
        qDebug().noquote() << "refreshing the check-in code failed:" << errorText(error);
        emitState(CheckInPageErrorState{0, QString::fromLatin1(checkInErrorMessage), eventId_});
    }
}
