#pragma once

#include "BO/scoring_type.h"
#include "BO/user.h"
#include "network/service/base_service.h"

#include <memory>
#include <optional>

struct GetEventFullResponse {
    QJsonObject data; // the event record, read key by key by the page
    static GetEventFullResponse fromJson(const QJsonObject& json);
};
struct GetScoringTypesResponse {
    QList<std::shared_ptr<const ScoringType>> data;
    static GetScoringTypesResponse fromJson(const QJsonObject& json);
};
struct SaveEventResponse {
    bool success = false; // "success" is the text "true"
    QJsonValue data;
    QString message; // "msg", what a refusal says; empty when it has none
    static SaveEventResponse fromJson(const QJsonObject& json);
};
struct GetGymEventBadgesResponse {
    QStringList data;
    static GetGymEventBadgesResponse fromJson(const QJsonObject& json);
};
struct UploadEventImageResponse {
    bool success = false;      // only the JSON value true counts
    QString message;           // "msg", or "No message"
    bool messageGiven = false; // whether "msg" was there at all
    QString data;              // the stored file's name, or ""
    static UploadEventImageResponse fromJson(const QJsonObject& json);
    QString toString() const;
};
// What an upload gives the page: the stored picture's name and the reply's
// message; without a name, the refusal's "msg" (empty when it gave none).
struct UploadEventImageResult {
    std::optional<QString> imageName;
    QString message;
};

// The eighteen fields of a save, in the order they are sent after "token"
// and "user_id".
struct EventSaveFields {
    QString id, name, gymId, gym, address, city, country, location, startDate, endDate, url, description,
        termsAndConditions, badge, scoringType, requiresCheckin;
};

class GetEventFullRequest : public NetworkRequest<GetEventFullResponse> {
public:
    GetEventFullRequest(const User& user, const QString& eventId);
};
class GetScroingTypesRequest : public NetworkRequest<GetScoringTypesResponse> {
public:
    explicit GetScroingTypesRequest(const User& user);
};
class SaveEventRequest : public NetworkRequest<SaveEventResponse> {
public:
    SaveEventRequest(const User& user, const EventSaveFields& fields);
};
class GetGymEventBadgesRequest : public NetworkRequest<GetGymEventBadgesResponse> {
public:
    explicit GetGymEventBadgesRequest(const User& user);
};
class UploadEventImageRequest : public NetworkRequest<UploadEventImageResponse> {
public:
    // The file part "eventImage": the file's own name, application/octet-stream.
    UploadEventImageRequest(const User& user, const QString& fileName, const QByteArray& bytes);
};

// The event settings page's backend operations. A failed request raises the
// failure of its BaseService.
class GeneralPageService : public BaseService {
public:
    using BaseService::BaseService;

    QCoro::Task<QJsonObject> getEventFullResponse(const User& user, const QString& eventId);
    QCoro::Task<QList<std::shared_ptr<const ScoringType>>> getScoringTypeList(const User& user);
    // Whether the backend saved the event, and what a refusal said.
    QCoro::Task<SaveEventResponse> saveEventResponse(const User& user, const EventSaveFields& fields);
    QCoro::Task<QStringList> getGymEventBadgesList(const User& user);
    // Reads the file at `path` and uploads it; a file that cannot be read fails.
    QCoro::Task<UploadEventImageResult> uploadEventImage(const User& user, const QString& path);
};
