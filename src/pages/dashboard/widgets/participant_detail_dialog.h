#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "pages/dashboard/widgets/participant_actions_widget.h"
#include "pages/dashboard/widgets/participant_dialog_inputs.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class AuthenticationCubit;

// The participant detail dialog as the pages open it, with what they open
// it with (participant_dialog_inputs.h). Its pieces live beside this file: the view the dialog holds
// (participant_detail_view.h), the actions panel (participant_actions_widget.h, included here), the scoreboard's rows
// (scoreboard_route_row.h), the milestone tiles (milestone_tiles.h), the body's titled columns
// (participant_detail_section.h), the framed button of the actions
// (outline_button.h) and the measures, colours and picture builder they
// share (participant_detail_style.h). All but the actions panel are internal
// to the dialog, in the namespace participant_detail.

// The participant detail dialog over the window of `context`: the
// participant's category, points and ranking, the scoreboard of every route
// with its scorecard entry (not climbed, top or flash, saved as it is set)
// and "Reject" (inactive on a route the participant never logged), the
// milestones as pictures with their thresholds, "Move to another category"
// and "Disqualify". It starts from the detail the page fetched, and
// reloads the participant after each action through its own state holder
// over `auth`. Completes when the dialog has closed.
QCoro::Task<> participantDetailDialog(QWidget* context, ParticipantDialogInputs inputs,
                                      std::shared_ptr<AuthenticationCubit> auth);

// A milestone's threshold as shown on its picture: a whole number in the
// application's number format ("1500" gives "1,500", "999" stays "999"), any
// other text as it is.
QString formatParameter(const QString& parameter);
// What a milestone's picture says: its rule and threshold, "Routes topped:
// 1,000".
QString milestoneLabel(const MilestoneParticipantDetail& milestone);

// The height of the dialog's body: the larger of 75 per route and 160 per
// milestone.
int participantDetailBodyHeight(int routes, int milestones);

// The swatch colour of a scoreboard route: its "red,green,blue" text, each
// part kept to its low 8 bits; grey when the text is not three whole numbers.
QColor scoreboardColor(const QString& rgb);
