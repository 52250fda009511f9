#include "new_event_content.h"

#include "event_actions.h"
#include "overview_parts.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WelcomeContent::WelcomeContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("welcomeContent"));
    auto* layout = overview::column(this, 8);
    layout->addWidget(
        styledLabel(QStringLiteral("What's next?"), roboto(24), Qt::white, QStringLiteral("whatsNextText"), this));
    layout->addSpacing(8);

    // The first step in a box 550 wide in a window narrower than 800, else
    // the window less 250, at most two lines.
    auto* first = new QWidget(this);
    auto* firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    firstRow->addWidget(overview::value(QStringLiteral(" \u2022 "), QStringLiteral("welcomeBullet"), first), 0,
                        Qt::AlignTop);
    auto* firstText = overview::value(QStringLiteral("Set event name, dates and other base data on the General page"),
                                      QStringLiteral("welcomeStep1"), first);
    firstText->setWordWrap(true);
    firstText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    firstText->setMaximumHeight(2 * firstText->fontMetrics().lineSpacing());
    firstRow->addWidget(firstText, 0, Qt::AlignTop);
    firstRow->addStretch(1);
    layout->addWidget(first);
    followWindowSize(firstText, [firstText](const QSize& window) {
        firstText->setFixedWidth(window.width() < 800 ? 550 : qMax(0, window.width() - 250));
    });

    const QString steps[] = {QStringLiteral(" \u2022 Add categories on the Categories page"),
                             QStringLiteral(" \u2022 Add routes on the Routes page"),
                             QStringLiteral(" \u2022 Double check everything and publish the event on this page")};
    for (int i = 0; i < 3; ++i)
        layout->addWidget(overview::value(steps[i], QStringLiteral("welcomeStep%1").arg(i + 2), this));
}

NewEventContent::NewEventContent(const QString& eventId, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("newEventContent"));
    auto* layout = overview::column(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Shown but inert: a new event is set up before it can be published.
    auto* publish = new IconTextButton(QStringLiteral("Publish event"), overview::kButtonWidth, overview::kButtonHeight,
                                       AppColors::darkBlueGrey, AppIcon::PlayArrowOutlined, {}, this);
    publish->setObjectName(QStringLiteral("publishEventButton"));
    row->addWidget(publish);
    row->addStretch(1);
    row->addWidget(new DeleteEventButton(eventId, this));
    layout->addLayout(row);
    layout->addSpacing(30);
    layout->addWidget(
        styledLabel(QStringLiteral("New event created!"), roboto(24), Qt::white, QStringLiteral("newEventText"), this));
    layout->addSpacing(30);
    layout->addWidget(new WelcomeContent(this));
    layout->addStretch(1);
}
