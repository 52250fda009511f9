#include "field_frame.h"

#include "app_colors.h"

#include <QPainter>

void paintFieldFrame(QPainter& painter, const QRectF& rect, bool focused, const QPen& focusPen) {
    const QPen pen = focused ? focusPen : QPen(AppColors::grey, 1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::black);
    const qreal inset = pen.widthF() / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 5, 5);
}
