#pragma once

#include "BO/event_change.h"
#include "BO/user.h"
#include "network/service/base_service.h"

#include <QList>

struct GetEventChangesResponse {
    QList<EventChange> data;
    static GetEventChangesResponse fromJson(const QJsonObject& json);
};

// An event's change record from the row after `afterId` ("" for all),
// oldest first.
class GetEventChangesRequest : public NetworkRequest<GetEventChangesResponse> {
public:
    GetEventChangesRequest(const User& user, const QString& eventId, const QString& afterId = {});
};

// The Activity page's request: the server's record of who changed what.
// A backend without the operation answers 404, which raises as any failed
// request.
class ActivityPageService : public BaseService {
public:
    using BaseService::BaseService;

    // The most rows one call answers; a call that answers this many is
    // followed by another from its last row.
    static constexpr int kChangesPerCall = 5000;

    // One call's rows, oldest first.
    QCoro::Task<QList<EventChange>> getEventChanges(const User& user, const QString& eventId,
                                                    const QString& afterId = {});
};
