#pragma once

#include "BO/category.h"
#include "BO/participant.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AuthenticationCubit;
class PopupLayer;

// What the page that opens the participant dialog carries out for it. Each
// handler confirms, calls the backend and reports the outcome itself; the
// dialog reloads the participant's data when a handler has finished.
struct ParticipantActions {
    // Moves the participant to `category` after the user confirmed it in the
    // category picker; `list` is the picker's open list, which the handler
    // closes after a done move. The participant's ranking afterwards.
    std::function<QCoro::Task<QString>(QPointer<PopupLayer> list, Category category)> changeCategory;
    // Disqualifies the participant shown in `dialog` (which the handler
    // closes after a done disqualification).
    std::function<QCoro::Task<>(QPointer<QWidget> dialog, QString participantId)> disqualify;
    // Rejects one route the participant logged; the dialog stays open.
    std::function<QCoro::Task<>(QPointer<QWidget> dialog, QString routeId, QString participantId)> reject;
};

// The participant detail dialog over the window of `context`: the
// participant's category, points and ranking, the scoreboard of every route
// with "Reject", the milestones as pictures with their thresholds, "Move to
// another category" and "Disqualify". It starts from `detail`, which the
// page fetched, and reloads the participant after each action through its
// own state holder over `auth`. Completes when the dialog has closed.
QCoro::Task<> participantDetailDialog(QWidget* context, QList<Category> categories, QString eventId, QString eventName,
                                      ParticipantActions actions, Participant participant, ParticipantDetail detail,
                                      std::shared_ptr<AuthenticationCubit> auth);
