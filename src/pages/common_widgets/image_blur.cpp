/*
 * Blurs an image by running three sliding box averages along each row and then along each column.
 * gaussianBlur() first converts to a four-byte premultiplied format, which blurDirection() relies
 * on when it addresses the pixels as QRgb. Each line is unpacked into int channels, filtered and
 * packed again.
 */
#include "image_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Widths of three box filters whose succession approximates a Gaussian.
std::array<int, 3> boxWidthsForGauss(qreal sigma) {
    constexpr int n = 3;
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // Widths must be odd so that each window has a centre pixel and the picture does not shift.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal idealCount =
        (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    // For sigma 2 the ideal width is about 4.12, so lower is 3 and upper is 5. The count comes out
    // as 1.5 and rounds to 2, giving widths 3, 3, 5 and radii 1, 1, 2.
    const int count = static_cast<int>(std::lround(idealCount));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < count ? lower : upper;
    return widths;
}

// One box pass of the given radius along a line of `length` pixels, on
// interleaved channels (four ints per pixel).
void boxBlurLine(const int* in, int* out, int length, int radius) {
    if (radius <= 0 || length <= 0) {
        std::copy(in, in + 4 * length, out);
        return;
    }
    const int window = 2 * radius + 1;
    const int last = length - 1;
    int sum[4] = {0, 0, 0, 0};
    // The first window is centred on pixel 0, and clamping repeats the border pixel. With radius 1
    // and values 10, 40 at the start, the sum is 10 + 10 + 40 = 60.
    for (int k = -radius; k <= radius; ++k) {
        const int* p = in + 4 * std::clamp(k, 0, last);
        for (int c = 0; c < 4; ++c)
            sum[c] += p[c];
    }
    for (int i = 0; i < length; ++i) {
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = (sum[c] + window / 2) / window;
        // Moving one pixel on adds the entering pixel and drops the leaving one, so the cost per
        // pixel does not grow with the radius.
        const int* enter = in + 4 * std::min(i + radius + 1, last);
        const int* leave = in + 4 * std::max(i - radius, 0);
        for (int c = 0; c < 4; ++c)
            sum[c] += enter[c] - leave[c];
    }
}

void blurDirection(QImage& image, qreal sigma, bool horizontal) {
    if (sigma <= 0)
        return;
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // Rows lie one pitch apart with neighbouring pixels 1 apart; for columns the two steps swap.
    const int linePitch = horizontal ? image.bytesPerLine() / 4 : 1;
    const int stride = horizontal ? 1 : image.bytesPerLine() / 4;
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<int> a(4 * length), b(4 * length);
    const auto widths = boxWidthsForGauss(sigma);
    for (int line = 0; line < lines; ++line) {
        QRgb* start = pixels + line * linePitch;
        for (int i = 0; i < length; ++i) {
            const QRgb p = start[i * stride];
            // The channels are premultiplied, so fully transparent pixels add no colour to their
            // neighbours.
            a[4 * i] = qAlpha(p);
            a[4 * i + 1] = qRed(p);
            a[4 * i + 2] = qGreen(p);
            a[4 * i + 3] = qBlue(p);
        }
        // The passes alternate between the two buffers; after three of them the result is in b,
        // which is written back.
        boxBlurLine(a.data(), b.data(), length, (widths[0] - 1) / 2);
        boxBlurLine(b.data(), a.data(), length, (widths[1] - 1) / 2);
        boxBlurLine(a.data(), b.data(), length, (widths[2] - 1) / 2);
        for (int i = 0; i < length; ++i)
            start[i * stride] = qRgba(b[4 * i + 1], b[4 * i + 2], b[4 * i + 3], b[4 * i]);
    }
}

} // namespace

QImage gaussianBlur(const QImage& image, qreal sigmaX, qreal sigmaY) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    blurDirection(result, sigmaX, true);
    blurDirection(result, sigmaY, false);
    return result;
}
