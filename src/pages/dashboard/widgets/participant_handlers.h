#pragma once

#include "BO/category.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_state.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class MilestonesReachedPageCubit;
class PopupLayer;
class StandingsPageCubit;

// What the participant dialog's actions do on the two results pages. Each
// handler confirms (the move was confirmed in the category picker already;
// one into a category without seats left is asked about once more),
// calls the backend through the page's state holder and reports the outcome
// in a response dialog 150 high. The pages differ: the standings reload
// after a move and before a rejection's message, the milestones reached
// page never reloads after a move and reloads after a rejection only while
// the dialog is shown.

// The standings page.
// Moves the participant. With the list gone, only reloads; else says what
// became of the move, reloads, and closes the list after a done move. A
// failed request raises, saying and reloading nothing. The participant's
// ranking afterwards ("N/A" when the backend gives none).
QCoro::Task<QString> changeCategory(QPointer<PopupLayer> list, std::shared_ptr<StandingsPageCubit> cubit,
                                    QString participantId, Category category);
// After "Yes": disqualifies; while the dialog is shown says the outcome,
// then reloads (and closes the dialog after a done one); reloads in any case.
QCoro::Task<> disqualifyParticipant(QPointer<QWidget> dialog, std::shared_ptr<StandingsPageCubit> cubit,
                                    QString participantId);
// After "Yes": undoes the disqualification; while the dialog is shown says
// the outcome (a backend without the operation as such), then reloads in
// any case. The dialog stays open. A declined question is refused.
QCoro::Task<ChangeResult> reinstateParticipant(QPointer<QWidget> dialog, std::shared_ptr<StandingsPageCubit> cubit,
                                               QString participantId);
// After "Yes": rejects, reloads, then says the outcome while the dialog is
// shown. The dialog stays open.
QCoro::Task<> rejectRoute(QPointer<QWidget> dialog, std::shared_ptr<StandingsPageCubit> cubit, QString routeId,
                          QString participantId);
ParticipantActions participantActions(std::shared_ptr<StandingsPageCubit> cubit, QString participantId);

// The milestones reached page.
// Moves the participant; while the list is shown says the outcome and closes
// it after a done move. Never reloads the page. A failed request raises.
QCoro::Task<QString> changeCategory(QPointer<PopupLayer> list, std::shared_ptr<MilestonesReachedPageCubit> cubit,
                                    QString participantId, Category category);
// After "Yes", and only when `pageState` is the loaded state: disqualifies
// for that state's event; then as on the standings, reloading this page.
QCoro::Task<> disqualifyParticipant(QPointer<QWidget> dialog, std::shared_ptr<MilestonesReachedPageCubit> cubit,
                                    QString participantId, MilestonesReachedPageState pageState);
// As on the standings, for `pageState`'s event, reloading this page.
QCoro::Task<ChangeResult> reinstateParticipant(QPointer<QWidget> dialog,
                                               std::shared_ptr<MilestonesReachedPageCubit> cubit, QString participantId,
                                               MilestonesReachedPageState pageState);
// After "Yes": rejects; while the dialog is shown reloads the page, then
// says the outcome; with the dialog gone nothing more.
QCoro::Task<> rejectRoute(QPointer<QWidget> dialog, std::shared_ptr<MilestonesReachedPageCubit> cubit, QString routeId,
                          QString participantId);
ParticipantActions participantActions(std::shared_ptr<MilestonesReachedPageCubit> cubit, QString participantId,
                                      MilestonesReachedPageState pageState);

// A click on a row: fetches the participant's details, then, while `page`
// is shown, opens the participant dialog with the page's handlers over it.
// A failed fetch is said in a response dialog with the failure's text.
QCoro::Task<> openParticipant(QPointer<QWidget> page, std::shared_ptr<StandingsPageCubit> cubit,
                              Participant participant, QString eventName);
QCoro::Task<> openParticipant(QPointer<QWidget> page, std::shared_ptr<MilestonesReachedPageCubit> cubit,
                              Participant participant, QString eventName);
