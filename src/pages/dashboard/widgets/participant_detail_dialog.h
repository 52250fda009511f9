#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "pages/dashboard/widgets/participant_actions_widget.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AuthenticationCubit;
class PopupLayer;

// The participant detail dialog as the pages open it. Its pieces live
// beside this file: the view the dialog holds (participant_detail_view.h),
// the actions panel (participant_actions_widget.h, included here), the
// scoreboard's rows (scoreboard_route_row.h), the milestone tiles
// (milestone_tiles.h), the body's titled columns
// (participant_detail_section.h), the framed button of the actions
// (outline_button.h) and the measures, colours and label builders they
// share (participant_detail_style.h). All but the actions panel are internal
// to the dialog, in the namespace participant_detail.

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
    // A route of the participant's scorecard was entered: the page's list
    // is out of date.
    std::function<void()> cardChanged;
};

// The participant detail dialog over the window of `context`: the
// participant's category, points and ranking, the scoreboard of every route
// with its scorecard entry (not climbed, top or flash, saved as it is set)
// and "Reject" (inactive on a route the participant never logged), the
// milestones as pictures with their thresholds, "Move to another category"
// and "Disqualify". It starts from `detail`, which the page fetched, and
// reloads the participant after each action through its own state holder
// over `auth`. Completes when the dialog has closed.
QCoro::Task<> participantDetailDialog(QWidget* context, QList<Category> categories, QString eventId, QString eventName,
                                      ParticipantActions actions, Participant participant, ParticipantDetail detail,
                                      std::shared_ptr<AuthenticationCubit> auth);

// A milestone's threshold as shown on its picture: a point between groups of
// three digits, counted from the right of each run of digits ("1500" gives
// "1.500", "999" stays "999").
QString formatParameter(const QString& parameter);

// The height of the dialog's body: the larger of 75 per route and 160 per
// milestone.
int participantDetailBodyHeight(int routes, int milestones);

// The swatch colour of a scoreboard route: its "red,green,blue" text, each
// part kept to its low 8 bits; grey when the text is not three whole numbers.
QColor scoreboardColor(const QString& rgb);
