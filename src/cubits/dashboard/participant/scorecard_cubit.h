#pragma once

#include "BO/participant.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/page_cubit.h"
#include "network/service/participant_detail_service.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

// One route of a paper scorecard as the desk enters it.
struct ScorecardEntry {
    // waiting: not sent, because the backend is out of reach; it is sent
    // again by itself.
    enum class Saving { idle, saving, waiting, saved, failed };
    QString status;      // what the card shows: "flashed", "completed", or "" (not climbed)
    QString savedStatus; // what the backend holds
    QString timestamp;   // when the backend took the last saved entry
    QString loggedBy;    // the judge who set what the backend holds, "" when none did
    Saving saving = Saving::idle;
    QString message; // why the last entry was not saved, or waits
    bool operator==(const ScorecardEntry&) const = default;
};

// The card: an entry per route, by route id, and the participant's total
// and rank as the last saved entry's reply gave them ("" before any).
struct ScorecardState {
    QHash<QString, ScorecardEntry> entries;
    QStringList waiting; // the lines waiting to be sent, "Boulder 3 (top)", in order
    QString totalPoints;
    QString ranking;
    bool operator==(const ScorecardState&) const = default;
};

// The scorecard entry of the participant dialog: each route's status is
// saved as soon as it is set, through the process's ScorecardOutbox, the
// last status set winning. A line the backend cannot be reached for waits,
// as typed, and is sent again by itself; one it refuses goes back to what
// the backend holds and says why. Every line goes into the activity log.
class ScorecardCubit : public PageCubit<ScorecardState> {
    Q_OBJECT
public:
    static inline const QString kNotOffered = ScorecardOutbox::kNotOffered;

    // Shows at once the card's lines that still wait in the outbox.
    static std::shared_ptr<ScorecardCubit> create(QString participantId, QString participantName, QString eventId,
                                                  std::shared_ptr<AuthenticationCubit> authCubit);

    // Takes what the backend holds for each route, keeping the entries
    // still on their way.
    void showRoutes(const QList<RouteParticipantDetail>& routes);
    // Sets a route to `status` and sends it.
    void setStatus(const QString& routeId, const QString& routeName, const QString& status);

    // "flashed" -> "flash", "completed" -> "top", anything else "not climbed".
    static QString statusWord(const QString& status);
    // The same as a line shows it: "Flash", "Top", "Not climbed".
    static QString statusText(const QString& status);
    // Who set the line the backend holds, when a judge did: its status and
    // the judge, "Top — Judge 2"; "" otherwise.
    static QString loggedByText(const ScorecardEntry& entry);

signals:
    // An entry was saved: lists of the event are out of date.
    void cardChanged();

protected:
    void publishFailure(const std::exception&) override {}

private:
    ScorecardCubit(QString participantId, QString participantName, QString eventId,
                   std::shared_ptr<AuthenticationCubit> authCubit);
    // Whether `line` is one of this card's.
    bool ours(const WaitingCardLine& line) const;
    // Changes the entry of `line`'s route while it still shows what `line`
    // carries (a newer choice is on its way behind it).
    void updateShown(const WaitingCardLine& line, const std::function<void(ScorecardEntry&)>& change);
    // The state with the outbox's waiting lines of this card named.
    ScorecardState withWaitingNamed(ScorecardState state) const;

    QString participantId_;
    QString participantName_;
    QString eventId_;
    std::shared_ptr<ScorecardOutbox> outbox_;
};
