#pragma once

#include <QImage>

// Gaussian-like blur (three box passes per direction) with standard
// deviations sigmaX and sigmaY in pixels; edges repeat the border pixels.
// Returns a premultiplied ARGB32 image of the same size.
QImage gaussianBlur(const QImage& image, qreal sigmaX, qreal sigmaY);
