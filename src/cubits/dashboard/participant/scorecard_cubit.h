#pragma once

#include "BO/participant.h"
#include "cubits/page_cubit.h"
#include "network/service/participant_detail_service.h"

#include <QHash>
#include <QString>

#include <memory>

// One route of a paper scorecard as the desk enters it.
struct ScorecardEntry {
    enum class Saving { idle, saving, saved, failed };
    QString status;      // what the card shows: "flashed", "completed", or "" (not climbed)
    QString savedStatus; // what the backend holds
    QString timestamp;   // when the backend took the last saved entry
    Saving saving = Saving::idle;
    QString message; // why the last entry was not saved
    bool operator==(const ScorecardEntry&) const = default;
};

// The card: an entry per route, by route id, and the participant's total
// and rank as the last saved entry's reply gave them ("" before any).
struct ScorecardState {
    QHash<QString, ScorecardEntry> entries;
    QString totalPoints;
    QString ranking;
    bool operator==(const ScorecardState&) const = default;
};

// The scorecard entry of the participant dialog: each route's status is
// saved as soon as it is set, one request at a time per route, the last
// status set winning. A refused or failed entry goes back to what the
// backend holds and says why; every entry goes into the activity log.
class ScorecardCubit : public PageCubit<ScorecardState> {
    Q_OBJECT
public:
    static inline const QString kNotOffered = QStringLiteral("This server does not offer scorecard entry");

    static std::shared_ptr<ScorecardCubit> create(QString participantId, QString participantName, QString eventId,
                                                  std::shared_ptr<AuthenticationCubit> authCubit,
                                                  std::shared_ptr<ParticipantDetailService> service = {});

    // Takes what the backend holds for each route, keeping the entries
    // still being saved.
    void showRoutes(const QList<RouteParticipantDetail>& routes);
    // Sets a route to `status` and saves it.
    QCoro::Task<> setStatus(QString routeId, QString routeName, QString status);

    // "flashed" -> "flash", "completed" -> "top", anything else "not climbed".
    static QString statusWord(const QString& status);

signals:
    // An entry was saved: lists of the event are out of date.
    void cardChanged();

protected:
    void publishFailure(const std::exception&) override {}

private:
    ScorecardCubit(QString participantId, QString participantName, QString eventId,
                   std::shared_ptr<AuthenticationCubit> authCubit, std::shared_ptr<ParticipantDetailService> service);
    void update(const QString& routeId, const ScorecardEntry& entry);

    QString participantId_;
    QString participantName_;
    QString eventId_;
    std::shared_ptr<ParticipantDetailService> service_;
};
