#include "participant_detail_dialog.h"

#include "pages/dashboard/widgets/waiting_lines.h"

#include "app_locale.h"
#include "cubits/dashboard/participant/milestone_progress.h"
#include "cubits/dashboard/participant/participant_detail_cubit.h"
#include "cubits/dashboard/participant/scorecard_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/dashboard/widgets/milestone_tiles.h"
#include "pages/dashboard/widgets/participant_detail_view.h"

#include <QAccessible>

#include <algorithm>

QString formatParameter(const QString& parameter) {
    bool whole = false;
    const qlonglong number = parameter.toLongLong(&whole);
    return whole ? globalLocale().toString(number) : parameter;
}

QString milestoneLabel(const MilestoneParticipantDetail& milestone) {
    return milestoneRuleName(milestoneRuleOf(milestone.milestoneTypeId)) + QStringLiteral(": ") +
           formatParameter(milestone.parameter);
}

// The taller of the two columns decides: 4 routes and 2 milestones give max(300, 320) = 320. A
// route row takes 51 plus 20 of spacing, and a tile 140 plus a gap of 12, so both factors leave a
// little over per item. With neither routes nor milestones the height is 0.
int participantDetailBodyHeight(int routes, int milestones) {
    return std::max(75 * routes, 160 * milestones);
}

// A text that colorFromRgb cannot turn into a valid colour gives a grey swatch.
QColor scoreboardColor(const QString& rgb) {
    const QColor color = colorFromRgb(rgb);
    return color.isValid() ? color : AppColors::grey;
}

QCoro::Task<> participantDetailDialog(QWidget* context, ParticipantDialogInputs inputs,
                                      std::shared_ptr<AuthenticationCubit> auth) {
    if (!context)
        co_return;
    static const bool tileRole = [] {
        QAccessible::installFactory(participant_detail::milestoneTileAccessible);
        return true;
    }();
    (void)tileRole;
    const Participant& participant = inputs.participant;
    auto cubit = ParticipantDetailCubit::create(participant.userId, inputs.eventId, auth);
    cubit->loadParticipantDetail(inputs.detail);
    const QString name = participant.participantName;
    auto card = ScorecardCubit::create(participant.userId, participant.participantName, inputs.eventId, auth);
    const QString eventId = inputs.eventId;
    const QString participantId = participant.userId;
    auto* view = new participant_detail::ParticipantDetailView(std::move(inputs), cubit, card, context->window());
    auto* dialog = new OverlayDialog(context, view);
    dialog->setObjectName(QStringLiteral("participantDetailDialog"));
    // Closing the card while its lines wait for the server asks first.
    QPointer<QWidget> shown = dialog;
    dialog->setCloseQuestion([shown, eventId, participantId] {
        const QList<WaitingCardLine> waiting = ScorecardOutbox::instance()->waitingLines(eventId, participantId);
        return mayCloseWithWaitingLines(shown, waiting);
    });
    dialog->setAccessibleName(name);
    view->attach(dialog);
    // The keyboard starts on the card's first route, so that the desk can
    // type at once.
    if (QWidget* first = view->firstCardControl())
        dialog->setInitialFocus(first);
    co_await showOverlayDialog(dialog);
}
