#include "event_facts.h"

#include "BO/dates.h"
#include "overview_parts.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

NameWithStatus::NameWithStatus(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("nameWithStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* name = elidedLabel(details.name, roboto(24), Qt::white, QStringLiteral("overviewEventName"), this);
    row->addWidget(name, 1);
    row->addStretch(0);

    const bool published = details.published == QLatin1String("1");
    auto* badge = new QWidget(this);
    badge->setObjectName(QStringLiteral("statusBadge"));
    badge->setFixedSize(100, 28);
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlueGrey);
    badge->setPalette(palette);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(15, 0, 0, 0);
    badgeRow->addWidget(styledLabel(published ? QStringLiteral("Published") : QStringLiteral("Draft "), roboto(14),
                                    published ? AppColors::accent : AppColors::lightGrey, QStringLiteral("statusText"),
                                    badge));
    row->addWidget(badge);
    // At most the window less 300; narrower when the badge needs the room.
    followWindowSize(name, [name](const QSize& window) { name->setMaximumWidth(qMax(0, window.width() - 300)); });
}

DateRow::DateRow(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dateRow"));
    const bool dated = overview::hasStartDate(details);
    const QString start = dated ? writeDate(details.startDate, roDateFormat) : QStringLiteral("-");
    const QString end = dated ? writeDate(details.endDate, roDateFormat) : QStringLiteral("-");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(38);
    grid->setVerticalSpacing(4);
    auto* starts = overview::caption(QStringLiteral("Starts:"), QStringLiteral("startsCaption"), this);
    auto* ends = overview::caption(QStringLiteral("Ends:"), QStringLiteral("endsCaption"), this);
    starts->setFixedWidth(160);
    ends->setFixedWidth(160);
    grid->addWidget(starts, 0, 0);
    grid->addWidget(ends, 0, 1);
    grid->addWidget(overview::value(start, QStringLiteral("startValue"), this), 1, 0);
    grid->addWidget(overview::value(end, QStringLiteral("endValue"), this), 1, 1);
    grid->setColumnStretch(2, 1);
}

CheckInRequired::CheckInRequired(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* layout = overview::column(this);
    layout->addWidget(
        overview::captioned(QStringLiteral("Check in required"),
                            overview::value(details.requiresCheckin ? QStringLiteral("YES") : QStringLiteral("NO"),
                                            QStringLiteral("checkInValue"), nullptr),
                            QStringLiteral("checkInRequired"), this));
}

ScoringTypeInfo::ScoringTypeInfo(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* layout = overview::column(this);
    auto* name = overview::elidedValue(details.scoringTypeName, QStringLiteral("scoringTypeValue"), nullptr);
    name->setFixedWidth(400);
    layout->addWidget(overview::captioned(QStringLiteral("Scoring type"), name, QStringLiteral("scoringType"), this));
}

CategoriesSummary::CategoriesSummary(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* lines = new QWidget;
    auto* linesLayout = overview::column(lines);
    if (details.categories.isEmpty())
        linesLayout->addWidget(overview::value(QStringLiteral("-"), QStringLiteral("categoriesEmpty"), lines));
    for (const EventCategory& category : details.categories) {
        auto* line = new QWidget(lines);
        line->setObjectName(QStringLiteral("categoryLine"));
        line->setFixedHeight(26);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // A long name is cut, never its count.
        auto* name = overview::elidedValue(QString(), QStringLiteral("categoryName"), line);
        name->setFullText(category.categoryName,
                          QStringLiteral(" (") + category.participantCount + QStringLiteral(")"));
        auto* count = overview::elidedValue(category.participantCount + QStringLiteral(" climber(s)"),
                                            QStringLiteral("categoryCount"), line);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(name, 1);
        row->addWidget(count, 1);
        linesLayout->addWidget(line);
        // 300 wide in a window narrower than 800, else the window less 500,
        // never wider than 400.
        followWindowSize(line, [line](const QSize& window) {
            line->setFixedWidth(window.width() < 800 ? 300 : qBound(0, window.width() - 500, 400));
        });
    }
    auto* layout = overview::column(this);
    layout->addWidget(overview::captioned(QStringLiteral("Categories"), lines, QStringLiteral("categories"), this));
}

RouteColorChip::RouteColorChip(const QColor& color, const QString& colorName, QWidget* parent)
    : ColorSwatch(color, colorName, parent) {
    setObjectName(QStringLiteral("routeChip"));
    setFixedSize(35, 23);
}

RoutesSummary::RoutesSummary(const EventDetails& details, const QList<ColorModel>& colors, QWidget* parent)
    : QWidget(parent) {
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (details.routes.isEmpty())
        row->addWidget(overview::value(QStringLiteral("-"), QStringLiteral("routesEmpty"), chips));
    for (const EventRoute& route : details.routes) {
        auto* chip = new RouteColorChip(getColorFromName(route.color, colors), route.color, chips);
        chip->setToolTip(route.color);
        row->addWidget(chip);
        row->addSpacing(8);
        row->addWidget(overview::value(route.routeCount, QStringLiteral("routeCount"), chips));
        row->addSpacing(20);
    }
    auto* layout = overview::column(this);
    layout->addWidget(overview::captioned(QStringLiteral("Routes"), chips, QStringLiteral("routes"), this));
}
