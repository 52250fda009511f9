#include "image_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Widths of three box filters whose succession approximates a Gaussian.
std::array<int, 3> boxWidthsForGauss(qreal sigma)
{
    constexpr int n = 3;
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal idealCount = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int count = static_cast<int>(std::lround(idealCount));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < count ? lower : upper;
    return widths;
}

// One box pass of the given radius along a line of `length` pixels.
void boxBlurLine(const QRgb* in, QRgb* out, int length, int radius)
{
    if (radius <= 0 || length <= 0) {
        std::copy(in, in + length, out);
        return;
    }
    auto at = [&](int i) { return in[std::clamp(i, 0, length - 1)]; };
    const int window = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](QRgb p, int sign) {
        sum[0] += sign * int(qAlpha(p));
        sum[1] += sign * int(qRed(p));
        sum[2] += sign * int(qGreen(p));
        sum[3] += sign * int(qBlue(p));
    };
    for (int k = -radius; k <= radius; ++k)
        add(at(k), 1);
    for (int i = 0; i < length; ++i) {
        out[i] = qRgba((sum[1] + window / 2) / window, (sum[2] + window / 2) / window,
                                (sum[3] + window / 2) / window, (sum[0] + window / 2) / window);
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

void blurDirection(QImage& image, qreal sigma, bool horizontal)
{
    if (sigma <= 0)
        return;
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int linePitch = horizontal ? image.bytesPerLine() / 4 : 1;
    const int stride = horizontal ? 1 : image.bytesPerLine() / 4;
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> in(length), out(length);
    for (const int boxWidth : boxWidthsForGauss(sigma)) {
        const int radius = (boxWidth - 1) / 2;
        for (int line = 0; line < lines; ++line) {
            QRgb* start = pixels + line * linePitch;
            for (int i = 0; i < length; ++i)
                in[i] = start[i * stride];
            boxBlurLine(in.data(), out.data(), length, radius);
            for (int i = 0; i < length; ++i)
                start[i * stride] = out[i];
        }
    }
}

} // namespace

QImage gaussianBlur(const QImage& image, qreal sigmaX, qreal sigmaY)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    blurDirection(result, sigmaX, true);
    blurDirection(result, sigmaY, false);
    return result;
}
