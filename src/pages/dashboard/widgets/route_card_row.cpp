#include "route_card_row.h"

#include "BO/dates.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"
#include "pages/dashboard/widgets/participant_detail_style.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace participant_detail {

RejectCell::RejectCell(const QString& routeName, int row, bool logged, std::function<void()> action, QWidget* parent)
    : QWidget(parent), action_(std::move(action)) {
    setObjectName(QStringLiteral("rejectButton") + QString::number(row));
    setAccessibleName(QStringLiteral("Reject, ") + routeName);
    onTap(this, [this] {
        if (logged_ && action_)
            action_();
    });
    setFocusPolicy(Qt::TabFocus);
    text_ = styledLabel(QStringLiteral("Reject"), appFont(QStringLiteral("Schoolbell"), 16), kAmber,
                        QStringLiteral("rejectText"));
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(2 + 8, 0, 8, 0);
    line->addWidget(text_);
    setFixedHeight(kRowHeight);
    setLogged(logged);
}

void RejectCell::setLogged(bool logged) {
    logged_ = logged;
    setCursor(logged ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleDescription(logged ? QString()
                                    : QStringLiteral("Unavailable: the participant has not logged this route"));
    text_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg((logged ? kAmber : AppColors::darkBlueGrey).name()));
}

void RejectCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 2, height()), AppColors::darkBlueGrey);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 6, -1, -6), 6, 6);
    }
}

RouteCardWidths RouteCardWidths::of(const QList<RouteParticipantDetail>& routes) {
    const QFontMetrics metrics(roboto(14));
    RouteCardWidths widths;
    // Room for a time to the minute, as a card entry writes one, also on a
    // card with no time yet.
    widths.time = std::max(widths.time, metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 2);
    for (const RouteParticipantDetail& route : routes) {
        widths.name = std::max(widths.name, std::min(140, metrics.horizontalAdvance(route.name) + 2));
        widths.time = std::max(widths.time, metrics.horizontalAdvance(shownDate(route.timestamp)) + 2);
    }
    return widths;
}

namespace {

// The icon of a route's status, its width and its name.
struct StatusIcon {
    QString path;
    int width;
    QString name;
};

StatusIcon statusIcon(const QString& status) {
    if (status == QLatin1String("flashed"))
        return {QStringLiteral("assets/icons/IconFlashed.png"), 17, QStringLiteral("Flashed")};
    if (status == QLatin1String("completed"))
        return {QStringLiteral("assets/icons/IconCompleted.png"), 21, QStringLiteral("Completed")};
    return {QStringLiteral("assets/icons/IconNotCompleted.png"), 25, QStringLiteral("Not completed")};
}

} // namespace

void showRouteStatus(QLabel* icon, const QString& status) {
    const StatusIcon shown = statusIcon(status);
    icon->setAccessibleName(shown.name);
    icon->setPixmap(scaledAsset(shown.path, shown.width));
    icon->setFixedSize(shown.width, shown.width);
}

QWidget* routeCardRow(const RouteParticipantDetail& route, int row, RouteCardWidths widths, QWidget* choice,
                      std::function<void()> reject) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("scoreboardRow") + QString::number(row));
    line->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(kSide, 0, kSide, 0);
    layout->setSpacing(0);

    auto* swatch = new ColorSwatch(scoreboardColor(route.color), route.colorName);
    swatch->setObjectName(QStringLiteral("routeSwatch") + QString::number(row));
    swatch->setCornerRadius(3);
    layout->addWidget(swatch);
    layout->addSpacing(10);
    // The name, and under it who set the line when a judge did (the
    // dialog fills it in from the card).
    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(1);
    names->addStretch(1);
    auto* name = elidedLabel(route.name, roboto(14), Qt::white, QStringLiteral("routeName") + QString::number(row));
    name->setFixedWidth(widths.name);
    names->addWidget(name);
    auto* judge = elidedLabel(QString(), roboto(12), AppColors::lightGrey,
                              QStringLiteral("routeLoggedBy") + QString::number(row));
    judge->setFixedWidth(widths.name);
    judge->hide();
    names->addWidget(judge);
    names->addStretch(1);
    layout->addLayout(names);
    layout->addStretch(1);
    auto* time = elidedLabel(shownDate(route.timestamp), roboto(14), Qt::white,
                             QStringLiteral("routeTime") + QString::number(row));
    time->setFixedWidth(widths.time);
    layout->addWidget(time);
    layout->addStretch(1);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("statusIcon") + QString::number(row));
    icon->setAlignment(Qt::AlignCenter);
    showRouteStatus(icon, route.status);
    layout->addWidget(icon);
    layout->addSpacing(8);
    layout->addWidget(choice);
    layout->addStretch(1);
    // The backend sends a route the participant never logged with neither
    // a status nor a time.
    const bool logged = !route.status.isEmpty() || !route.timestamp.isEmpty();
    layout->addWidget(new RejectCell(route.name, row, logged, std::move(reject)));
    return line;
}

} // namespace participant_detail
