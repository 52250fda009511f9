#include "event_card.h"

#include "BO/dates.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/tap_filter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kGapAboveName = 20;
constexpr int kGapAboveDate = 10;
constexpr int kGapBelowDate = 22;

QLabel* cardText(const QString& objectName, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFixedHeight(QFontMetrics(font).height());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}
} // namespace

EventCard::EventCard(const GymEvent& event, QWidget* parent)
    : QWidget(parent), eventId_(event.id), fullName_(event.name) {
    setObjectName(QStringLiteral("eventCard"));
    onTap(this, [this] { emit clicked(eventId_); });
    setAccessibleName(event.name);

    badge_ = new NetworkImage(this);
    badge_->setObjectName(QStringLiteral("eventBadge"));
    badge_->setFit(NetworkImage::Fit::fitWidth);
    badge_->setCornerRadius(kRadius - kBorder, true, false);
    badge_->setUrl(QUrl(event.badge));

    name_ = cardText(QStringLiteral("eventName"), roboto(18, QFont::Bold), Qt::white, this);
    date_ = cardText(QStringLiteral("eventDate"), roboto(14, QFont::Bold), AppColors::lightGrey, this);
    date_->setText(shownDate(event.startDate));
}

void EventCard::resizeEvent(QResizeEvent*) {
    const int inset = qCeil(kBorder);
    const int textWidth = width() - 2 * inset;
    const int dateTop = height() - kGapBelowDate - date_->height();
    const int nameTop = dateTop - kGapAboveDate - name_->height();
    const int badgeBottom = nameTop - kGapAboveName;
    badge_->setGeometry(inset, inset, textWidth, qMax(0, badgeBottom - inset));
    name_->setGeometry(inset, nameTop, textWidth, name_->height());
    date_->setGeometry(inset, dateTop, textWidth, date_->height());
    name_->setText(name_->fontMetrics().elidedText(fullName_, Qt::ElideRight, textWidth));
}

void EventCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Reached with Tab, the border is drawn thicker.
    painter.setPen(QPen(AppColors::accent, hasFocus() ? 2 * kBorder : kBorder));
    painter.setBrush(Qt::black);
    const qreal half = kBorder / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius, kRadius);
}

EventGrid::EventGrid(const QList<GymEvent>& events, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eventGrid"));
    for (const GymEvent& event : events) {
        auto* card = new EventCard(event, this);
        connect(card, &EventCard::clicked, this, &EventGrid::eventClicked);
        cards_.append(card);
    }
}

namespace {
qreal cardWidthAt(int width) {
    return (width - EventGrid::kSpacing) / 2.0;
}
qreal cardHeightAt(int width) {
    return cardWidthAt(width) * 29.0 / 30.0;
}
} // namespace

int EventGrid::heightFor(int width, int count) {
    const int rows = (count + 1) / 2;
    if (rows == 0)
        return 0;
    return qCeil(rows * cardHeightAt(width) + (rows - 1) * kSpacing);
}

void EventGrid::resizeEvent(QResizeEvent*) {
    const qreal cardWidth = cardWidthAt(width());
    const qreal cardHeight = cardHeightAt(width());
    for (int i = 0; i < cards_.size(); ++i) {
        const qreal left = (i % 2) * (cardWidth + kSpacing);
        const qreal top = (i / 2) * (cardHeight + kSpacing);
        cards_[i]->setGeometry(QRectF(left, top, cardWidth, cardHeight).toRect());
    }
    setFixedHeight(heightFor(width(), int(cards_.size())));
}
