#include "icon_text_button.h"

#include "accessible_press.h"
#include "app_assets.h"
#include "app_fonts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

IconTextButton::IconTextButton(const QString& text, double width, double height, const QColor& color,
                               std::optional<AppIcon> icon, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), icon_(icon), onTap_(std::move(onTap)) {
    makeAccessiblePressable(this, QAccessible::Button, [this] { tap(); });
    setAccessibleName(text);
    setFixedSize(qRound(width), qRound(height));
    setFont(roboto(14, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, false);
}

IconTextButton::IconTextButton(const QString& text, double width, double height, const QColor& color,
                               const QPixmap& icon, std::function<void()> onTap, QWidget* parent)
    : IconTextButton(text, width, height, color, std::nullopt, std::move(onTap), parent) {
    iconPixmap_ = icon;
}

void IconTextButton::setText(const QString& text) {
    if (text == text_)
        return;
    // The accessible name follows the text only while the two are equal, so a name set separately
    // survives. The comparison needs the old text and must come before text_ is replaced.
    if (accessibleName() == text_)
        setAccessibleName(text);
    text_ = text;
    update();
}

void IconTextButton::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void IconTextButton::setIcon(std::optional<AppIcon> icon) {
    icon_ = icon;
    iconPixmap_ = QPixmap();
    update();
}

void IconTextButton::setIconPixmap(const QPixmap& icon) {
    icon_.reset();
    iconPixmap_ = icon;
    update();
}

void IconTextButton::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
}

int IconTextButton::textLeft() const {
    // With an icon the text starts at 12 + 24 + 7 = 43.
    return kLeftGap + (hasIcon() ? kIconSize : 0) + kIconTextGap;
}

void IconTextButton::tap() {
    // The action may close the dialog that holds this button.
    QPointer<IconTextButton> self(this);
    if (onTap_)
        onTap_();
    if (self)
        emit tapped();
}

QSize IconTextButton::sizeHint() const {
    return size();
}

void IconTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(color_, 1));
    painter.setBrush(Qt::black);
    // A pen is centred on its path, so insetting by half a pixel keeps the one-pixel border inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (hasFocus()) { // reached with Tab: a white ring inside the border
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 8, 8);
    }

    const QRectF iconRect(kLeftGap, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    if (icon_) {
        paintAppIcon(painter, *icon_, iconRect, color_);
    } else if (!iconPixmap_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap tinted = tintedPixmap(iconPixmap_, color_);
        // The image keeps its proportions inside the 24 x 24 square: one of 48 x 24 is drawn 24 x
        // 12, centred, with 6 pixels free above and below.
        const QSizeF fitted = QSizeF(tinted.size()).scaled(iconRect.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF(iconRect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), tinted,
                           QRectF(tinted.rect()));
    }

    const int left = textLeft();
    // Half the left gap stays free at the right. A button 100 wide with an icon leaves 100 - 43 -
    // 6 = 51 pixels for the text, and longer text is elided. The lower bound of 0 covers boxes
    // narrower than their gaps.
    const QRect textRect(left, 0, qMax(0, width() - left - kLeftGap / 2), height());
    painter.setPen(color_);
    painter.setFont(font());
    const QString shown = painter.fontMetrics().elidedText(text_, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void IconTextButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// A click counts only when the left button went down on this widget and comes up inside its box;
// releasing outside cancels it. The flag is cleared and the event accepted before tap(), because
// the action may destroy the button and no member may be touched afterwards.
void IconTextButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void IconTextButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        tap();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void IconTextButton::focusInEvent(QFocusEvent* event) {
    // Gaining or losing the focus changes the ring that paintEvent() draws, hence the repaint here
    // and in focusOutEvent().
    QWidget::focusInEvent(event);
    update();
}

void IconTextButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
