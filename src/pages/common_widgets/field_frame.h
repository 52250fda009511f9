#pragma once

#include <QColor>
#include <QPen>
#include <QRectF>

class QPainter;

// The frame of a box one picks a value in (a selector, a drop-down, a rule
// cell in edit): `rect` filled black, rounded 5, with a 1-wide grey border;
// under the keyboard focus the border is `focusPen` (white, 1.5 wide unless
// the box says otherwise). The border stays inside `rect`. Leaves the
// painter antialiased, with that pen and brush.
void paintFieldFrame(QPainter& painter, const QRectF& rect, bool focused, const QPen& focusPen = QPen(Qt::white, 1.5));
