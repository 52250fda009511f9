#include "dashboard_content_screen.h"

#include "event_content.h"
#include "new_event_content.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QVBoxLayout>

DashboardContentScreen::DashboardContentScreen(const DashboardPageLoadedState& state,
                                               std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : QScrollArea(parent) {
    setUpPageScrollArea(this, QStringLiteral("dashboardContentScreen"), Qt::Vertical);
    auto* holder = new QWidget;
    paintBlack(holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    if (state.eventDetails.name.contains(QLatin1String("NewEvent")))
        layout->addWidget(new NewEventContent(state.eventId, holder));
    else
        layout->addWidget(new EventContent(state, std::move(cubit), holder));
    setWidget(holder);
}
