#include "outline_button.h"

#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/dashboard/widgets/participant_detail_style.h"

#include <QPainter>

namespace participant_detail {

OutlineButton::OutlineButton(const QString& text, const QColor& frame, const QColor& textColor, const QPixmap& image,
                             int imageWidth, std::function<void()> action, QWidget* parent)
    : QWidget(parent), text_(text), frame_(frame), textColor_(textColor), image_(image), imageWidth_(imageWidth) {
    setFont(roboto(14));
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    onTap(this, std::move(action));
    setFocusPolicy(Qt::TabFocus);
    const int imageRoom = image_.isNull() ? 0 : imageWidth_ + 5;
    setFixedSize(kPadding * 2 + imageRoom + fontMetrics().horizontalAdvance(text_), 40);
}

void OutlineButton::setColors(const QColor& frame, const QColor& textColor) {
    frame_ = frame;
    textColor_ = textColor;
    update();
}

void OutlineButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    const qreal pen = focused ? 2 : 1;
    painter.setPen(QPen(focused ? QColor(Qt::white) : frame_, pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), 10, 10);
    int x = kPadding;
    if (!image_.isNull()) {
        const QSizeF size = image_.deviceIndependentSize();
        painter.drawPixmap(QPointF(x, (height() - size.height()) / 2), image_);
        x += imageWidth_ + 5;
    }
    painter.setPen(textColor_);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

} // namespace participant_detail
