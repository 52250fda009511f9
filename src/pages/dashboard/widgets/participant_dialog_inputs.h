#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "cubits/change_result.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PopupLayer;

// What the page that opens the participant dialog carries out for it. Each
// handler confirms, calls the backend and reports the outcome itself; the
// dialog reloads the participant's data when a handler has finished.
struct ParticipantActions {
    // Moves the participant to `category` after the user confirmed it in the
    // category picker; `list` is the picker's open list, which the handler
    // closes after a done move. The participant's ranking afterwards.
    std::function<QCoro::Task<QString>(QPointer<PopupLayer> list, Category category)> changeCategory;
    // The question the picker asks instead of its usual one before a move
    // into `category` (one without seats left: "Youth has no seats left (2
    // of 2). Move Zoë there anyway?"); none when the usual one will do.
    // Unset: always the usual one.
    std::function<QCoro::Task<std::optional<QString>>(Category category)> moveQuestion;
    // Disqualifies the participant shown in `dialog` (which the handler
    // closes after a done disqualification).
    std::function<QCoro::Task<>(QPointer<QWidget> dialog, QString participantId)> disqualify;
    // Undoes the participant's disqualification; the dialog stays open. What
    // became of it, so that the dialog can say when the backend does not
    // offer it.
    std::function<QCoro::Task<ChangeResult>(QPointer<QWidget> dialog, QString participantId)> reinstate;
    // Rejects one route the participant logged; the dialog stays open.
    std::function<QCoro::Task<>(QPointer<QWidget> dialog, QString routeId, QString participantId)> reject;
    // A route of the participant's scorecard was entered: the page's list
    // is out of date.
    std::function<void()> cardChanged;
};

// What the participant dialog is opened with: the participant as the page
// knows them, and what its actions do there.
struct ParticipantDialogInputs {
    QList<Category> categories; // the event's, which a move offers
    QString eventId;
    QString eventName;
    Participant participant;
    ParticipantDetail detail; // as the page fetched it
    ParticipantActions actions;
};
