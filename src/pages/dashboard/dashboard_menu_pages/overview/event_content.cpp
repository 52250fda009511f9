#include "event_content.h"

#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "event_actions.h"
#include "event_facts.h"
#include "overview_parts.h"
#include "pages/dashboard/widgets/link_with_qr_code.h"
#include "results_visibility_control.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

EventContent::EventContent(const DashboardPageLoadedState& state, std::shared_ptr<DashboardPageCubit> cubit,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("eventContent"));
    const QString& eventId = state.eventId;
    const EventDetails& details = state.eventDetails;
    auto* layout = overview::column(this);
    layout->addWidget(new NameWithStatus(details, this));
    layout->addSpacing(16);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(16);
    actions->addWidget(new PublishEventButton(details, this));
    actions->addWidget(new ResultsVisibilityControl(cubit, this));
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addSpacing(30);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    auto* contentColumn = overview::column(content, 24);
    contentColumn->addWidget(new DateRow(details, content));
    contentColumn->addWidget(new CheckInRequired(details, content));
    contentColumn->addWidget(new DisplayQrCode(eventId, details, content), 0, Qt::AlignLeft);
    contentColumn->addWidget(new ScoringTypeInfo(details, content));
    contentColumn->addWidget(new RecalculateEventButton(details, content), 0, Qt::AlignLeft);
    contentColumn->addWidget(new CategoriesSummary(details, content));
    contentColumn->addWidget(new RoutesSummary(details, state.colors, content));
    const LinkNames climbers{QStringLiteral("climbersLink"), QStringLiteral("Climbers' link")};
    contentColumn->addWidget(overview::captioned(
        QStringLiteral("Climbers' link"), new LinkWithQrCode(state.climbersLink, climbers), climbers.name, content));
    // Public: for a screen in the gym or the audience's phones.
    const LinkNames live{QStringLiteral("liveResultsLink"), QStringLiteral("Live results")};
    contentColumn->addWidget(overview::captioned(QStringLiteral("Live results"),
                                                 new LinkWithQrCode(state.liveResultsLink, live), live.name, content));
    contentColumn->addWidget(new JudgesButton(eventId, cubit->authCubit(), content), 0, Qt::AlignLeft);
    layout->addWidget(content);

    layout->addSpacing(30);
    layout->addWidget(new DeleteEventButton(eventId, this), 0, Qt::AlignLeft);
    layout->addStretch(1);
}
