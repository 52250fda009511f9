#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "activity/participant_notes.h"
#include "cubits/change_result.h"
#include "cubits/session/authentication_cubit.h"
#include "network/service/categories_page_service.h"
#include "network/service/dashboard_home_page_service.h"
#include "network/service/participant_detail_service.h"
#include "network/service/routes_page_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What both results pages do to a participant of their event, each change
// with its activity record: the participant's details (which name the
// routes and the category the records speak of), a move to another
// category, a disqualification and the rejection of a route. The page's
// state holder keeps one and stays alive while its calls run.
class ParticipantChanges {
public:
    explicit ParticipantChanges(std::shared_ptr<AuthenticationCubit> auth);

    // The participant's result in the event; a failed request raises.
    QCoro::Task<ParticipantDetail> details(QString eventId, QString participantId);
    // The participant's ranking as the backend reports it now, "N/A" when
    // it reports none or the request fails.
    QCoro::Task<QString> ranking(QString eventId, QString participantId);

    // The participant's name as the page's list gave it, for the records of
    // a dialog that outlives that list; the name kept, or empty.
    void rememberName(const QString& participantId, const QString& name) { notes_.rememberName(participantId, name); }
    QString knownName(const QString& participantId) const { return notes_.nameOf(participantId); }

    // "Youth has no seats left (2 of 2). Move Zoë there anyway?" when
    // `category` has seats and the event's summary counts as many
    // registered in it or more; nothing when it has room or no limit, or
    // the summary cannot be had (the move then goes as it would).
    QCoro::Task<std::optional<QString>> fullCategoryQuestion(QString eventId, Category category,
                                                             QString participantName);

    // `who` is how the record names the participant ("Ana Pop").
    // Done when the backend moved the participant, else refused with the
    // reply's "msg"; a failed request raises. `shownCategory` is the
    // category left when no detail said it.
    QCoro::Task<ChangeResult> move(QString eventId, Category category, QString participantId, QString who,
                                   QString shownCategory);
    // Done; refused with the reply's "msg"; or failed with the failure's text.
    QCoro::Task<ChangeResult> disqualify(QString eventId, QString participantId, QString who);
    QCoro::Task<ChangeResult> reject(QString eventId, QString routeId, QString participantId, QString who);

    static inline const QString kUndoNotOffered =
        QStringLiteral("This server cannot undo a disqualification. The participant stays disqualified.");
    // Undoes the disqualification: done; refused with the reply's "msg";
    // unsupported (with kUndoNotOffered) from a backend without the
    // operation; or failed with the failure's text.
    QCoro::Task<ChangeResult> reinstate(QString eventId, QString participantId, QString who);

    // What the details fetched so far said: the participant's category and
    // a route's name (empty when none said).
    const ParticipantNotes& notes() const { return notes_; }

private:
    std::shared_ptr<AuthenticationCubit> auth_;
    std::shared_ptr<ParticipantDetailService> details_ = std::make_shared<ParticipantDetailService>();
    std::shared_ptr<CategoriesPageService> categories_ = std::make_shared<CategoriesPageService>();
    std::shared_ptr<RoutesPageService> routes_ = std::make_shared<RoutesPageService>();
    std::shared_ptr<DashboardHomePageService> summary_ = std::make_shared<DashboardHomePageService>();
    ParticipantNotes notes_;
};
