/*
 * Loads the logo once and paints it smoothly scaled to a fractional size derived from the
 * requested width, inside a widget rounded up to whole pixels.
 */
#include "app_logo.h"

#include "app_assets.h"

#include <QPainter>
#include <QtMath>

AppLogo::AppLogo(qreal width, QWidget* parent)
    : QWidget(parent), pixmap_(assetPixmap(QStringLiteral("assets/icons/app_logo.png"))) {
    setObjectName(QStringLiteral("appLogo"));
    // A null pixmap has width 0, so it must not reach the division.
    const qreal height = pixmap_.isNull() ? 0 : width * pixmap_.height() / pixmap_.width();
    size_ = QSizeF(width, height);
    setFixedSize(qCeil(size_.width()), qCeil(size_.height()));
}

void AppLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(QPointF(0, 0), size_), pixmap_, QRectF(pixmap_.rect()));
}
