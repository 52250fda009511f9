#include "app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

constexpr qreal kStroke = 2.0; // line width on the 24 grid

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    return path;
}

QPainterPath eyeShape()
{
    QPainterPath path;
    path.moveTo(2, 12);
    path.cubicTo(QPointF(5, 6.5), QPointF(8.5, 5), QPointF(12, 5));
    path.cubicTo(QPointF(15.5, 5), QPointF(19, 6.5), QPointF(22, 12));
    path.cubicTo(QPointF(19, 17.5), QPointF(15.5, 19), QPointF(12, 19));
    path.cubicTo(QPointF(8.5, 19), QPointF(5, 17.5), QPointF(2, 12));
    path.closeSubpath();
    return path;
}

void drawEye(QPainter& p, const QPen& line, const QColor& color)
{
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawPath(eyeShape());
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
}

void drawBinBody(QPainter& p)
{
    p.drawPath(polyline({{6, 7}, {7, 20}, {17, 20}, {18, 7}}));
    p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
    p.drawPath(polyline({{9.5, 6.5}, {9.5, 3.8}, {14.5, 3.8}, {14.5, 6.5}}));
}

// Draws on the 24 x 24 grid; the painter is already scaled.
void drawIcon(QPainter& p, AppIcon icon, const QColor& color)
{
    QPen line(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);

    switch (icon) {
    case AppIcon::Check:
        p.drawPath(polyline({{5, 12.5}, {9.8, 17.2}, {19.2, 7.2}}));
        break;
    case AppIcon::Cross:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case AppIcon::Cancel:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8.8, 8.8), QPointF(15.2, 15.2));
        p.drawLine(QPointF(15.2, 8.8), QPointF(8.8, 15.2));
        break;
    case AppIcon::Eye:
        drawEye(p, line, color);
        break;
    case AppIcon::EyeOff:
        drawEye(p, line, color);
        p.setPen(line);
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        break;
    case AppIcon::Email:
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        p.drawPath(polyline({{3.8, 7}, {12, 13}, {20.2, 7}}));
        break;
    case AppIcon::Key:
        p.drawEllipse(QPointF(7.5, 12), 4, 4);
        p.drawLine(QPointF(11.5, 12), QPointF(21, 12));
        p.drawLine(QPointF(17.5, 12), QPointF(17.5, 15.5));
        p.drawLine(QPointF(21, 12), QPointF(21, 15));
        break;
    case AppIcon::Logout:
        p.drawPath(polyline({{11, 4}, {5, 4}, {5, 20}, {11, 20}}));
        p.drawLine(QPointF(9.5, 12), QPointF(20, 12));
        p.drawPath(polyline({{16, 8}, {20, 12}, {16, 16}}));
        break;
    case AppIcon::Person: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath body;
        body.moveTo(4, 20);
        body.lineTo(4, 18.5);
        body.cubicTo(QPointF(4, 15.5), QPointF(8.5, 14), QPointF(12, 14));
        body.cubicTo(QPointF(15.5, 14), QPointF(20, 15.5), QPointF(20, 18.5));
        body.lineTo(20, 20);
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    case AppIcon::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case AppIcon::Edit: {
        QPolygonF pencil({{4, 20}, {4.8, 16}, {15.5, 5.3}, {18.7, 8.5}, {8, 19.2}});
        p.drawPolygon(pencil);
        p.drawLine(QPointF(13.3, 7.5), QPointF(16.5, 10.7));
        break;
    }
    case AppIcon::Delete:
        drawBinBody(p);
        p.drawLine(QPointF(10, 10.5), QPointF(10, 16.5));
        p.drawLine(QPointF(14, 10.5), QPointF(14, 16.5));
        break;
    case AppIcon::Save:
        p.drawPath(polyline({{4, 4}, {16.5, 4}, {20, 7.5}, {20, 20}, {4, 20}, {4, 4}}));
        p.drawPath(polyline({{7.5, 4}, {7.5, 8.5}, {15, 8.5}, {15, 4}}));
        p.drawEllipse(QPointF(12, 14.5), 2.3, 2.3);
        break;
    case AppIcon::Menu:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        break;
    case AppIcon::ArrowDropDown:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF({{7, 10}, {17, 10}, {12, 15}}));
        break;
    case AppIcon::ChevronDown:
        p.drawPath(polyline({{6, 9}, {12, 15}, {18, 9}}));
        break;
    case AppIcon::Pause:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(QRectF(6.5, 5, 3.8, 14));
        p.drawRect(QRectF(13.7, 5, 3.8, 14));
        break;
    case AppIcon::PlayOutline:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolygon(QPolygonF({{10, 8.3}, {15.6, 12}, {10, 15.7}}));
        break;
    case AppIcon::GridView:
        p.drawRoundedRect(QRectF(4, 4, 6.5, 6.5), 1, 1);
        p.drawRoundedRect(QRectF(13.5, 4, 6.5, 6.5), 1, 1);
        p.drawRoundedRect(QRectF(4, 13.5, 6.5, 6.5), 1, 1);
        p.drawRoundedRect(QRectF(13.5, 13.5, 6.5, 6.5), 1, 1);
        break;
    case AppIcon::RotateLeft: {
        // Arc from the top, running clockwise round to the upper left; the
        // arrow head at the top points left (counter-clockwise turn).
        const QRectF circle(5, 6, 14, 14);
        QPainterPath arc;
        arc.arcMoveTo(circle, 90);
        arc.arcTo(circle, 90, -290);
        p.drawPath(arc);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF({{8, 6}, {13, 2.6}, {13, 9.4}}));
        break;
    }
    case AppIcon::Calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case AppIcon::BrokenImage:
        p.drawPath(polyline({{20.5, 11}, {20.5, 20.5}, {3.5, 20.5}, {3.5, 13}}));
        p.drawPath(polyline({{3.5, 10}, {3.5, 3.5}, {20.5, 3.5}, {20.5, 8}}));
        p.drawPath(polyline({{3.5, 13}, {7, 10}, {10, 13}, {14, 9.5}, {17, 12}, {20.5, 8}}));
        p.drawPath(polyline({{6.5, 18}, {10, 15.5}, {13, 17.5}, {17.5, 14.5}}));
        break;
    case AppIcon::Flash:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF({{14, 2}, {5, 13.5}, {11, 13.5}, {9.5, 22}, {19, 10}, {13, 10}}));
        break;
    case AppIcon::CheckCircle: {
        QPainterPath disc;
        disc.addEllipse(QPointF(12, 12), 10, 10);
        QPainterPathStroker stroker;
        stroker.setWidth(2.6);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath tick = stroker.createStroke(polyline({{7, 12.3}, {10.6, 15.8}, {17.2, 8.8}}));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(disc.subtracted(tick));
        break;
    }
    case AppIcon::CircleOutline:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    }
}

} // namespace

void paintAppIcon(QPainter& painter, AppIcon icon, const QRectF& rect, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    drawIcon(painter, icon, color);
    painter.restore();
}

QPixmap appIconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintAppIcon(painter, icon, QRectF(0, 0, side, side), color);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon appIcon(AppIcon icon, const QColor& color, int size)
{
    QIcon result;
    result.addPixmap(appIconPixmap(icon, color, size, 1.0));
    result.addPixmap(appIconPixmap(icon, color, size, 2.0));
    return result;
}
