#pragma once

#include "activity/activity_log.h"
#include "cubits/dashboard/activity/activity_page_state.h"
#include "cubits/page_cubit.h"
#include "network/service/activity_page_service.h"

#include <memory>

// The Activity page's state holder: this computer's log of the event at
// once, then the server's record of the event's changes merged into it by
// time. Any failure of the server's part leaves the log alone, as the page
// showed it before there was a record on the server.
class ActivityPageCubit : public PageCubit<ActivityPageState> {
    Q_OBJECT
public:
    // Without a session only the log is shown (the record needs a
    // signed-in user).
    static std::shared_ptr<ActivityPageCubit> create(QString eventId, std::shared_ptr<ActivityLog> log,
                                                     std::shared_ptr<AuthenticationCubit> authCubit,
                                                     std::shared_ptr<ActivityPageService> service = {});

    // Reads the log again and asks the server for the event's whole record
    // (call after call while a call answers as many rows as one gives);
    // publishes the merged rows, or the log alone when any call fails.
    QCoro::Task<> fetchData();

    // The log's records (newest first) and the server's rows (oldest
    // first) in one list, newest first. Both sides are local wall-clock
    // times, compared as they stand: the log keeps this computer's local
    // time, the server sends its own local time without a zone, and the
    // desk and the server keep the gym's time. Rows of the same time keep
    // the server's above this computer's, as the server writes its row
    // after this computer began its own.
    static QList<ActivityRow> mergedActivity(const QList<ActivityRecord>& records, const QList<EventChange>& changes);
    // A server row as the page shows it.
    static ActivityRow serverRow(const EventChange& change);
    // A row of this computer's log as the merged list shows it.
    static ActivityRow localRow(const ActivityRecord& record);

protected:
    void publishFailure(const std::exception& error) override;

private:
    ActivityPageCubit(QString eventId, std::shared_ptr<ActivityLog> log, std::shared_ptr<AuthenticationCubit> authCubit,
                      std::shared_ptr<ActivityPageService> service);
    QList<ActivityRecord> localRecords() const;

    QString eventId_;
    std::shared_ptr<ActivityLog> log_;
    std::shared_ptr<ActivityPageService> service_;
};
