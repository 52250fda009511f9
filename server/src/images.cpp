#include "images.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace topout::server::images {

std::optional<std::string> sniffType(std::string_view b) {
    auto starts = [&](std::string_view magic) {
        return b.size() >= magic.size() && b.substr(0, magic.size()) == magic;
    };
    if (starts(std::string_view("\x89PNG\r\n\x1a\n", 8)))
        return "png";
    if (starts(std::string_view("\xff\xd8\xff", 3)))
        return "jpg";
    if (starts("GIF87a") || starts("GIF89a"))
        return "gif";
    if (starts("BM") && b.size() >= 26)
        return "bmp";
    return std::nullopt;
}

std::string contentTypeFor(std::string_view name) {
    auto ends = [&](std::string_view ext) {
        return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
    };
    if (ends(".png"))
        return "image/png";
    if (ends(".jpg") || ends(".jpeg"))
        return "image/jpeg";
    if (ends(".gif"))
        return "image/gif";
    if (ends(".bmp"))
        return "image/bmp";
    return "application/octet-stream";
}

namespace {

// libpng's output callback. A C++ exception must not unwind through libpng's
// C frames, so a failed append becomes a libpng error (a longjmp) once the
// exception is done with.
void appendToString(png_structp png, png_bytep data, size_t length) {
    bool appended = false;
    try {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
        appended = true;
    } catch (...) {
    }
    if (!appended)
        png_error(png, "out of memory");
}

// Encodes 8-bit RGBA rows into out; false when libpng failed. libpng reports
// an error by a longjmp back to the setjmp below, so this function holds no
// object with a destructor, and png and info are not changed after the setjmp.
bool encodeRgba(std::string* out, const unsigned char* pixels, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendToString, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + stride * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string makeEmblemPng(int size, uint32_t rgb, bool disabled) {
    int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, bl = rgb & 0xff;
    if (disabled) {
        int grey = (r * 30 + g * 59 + bl * 11) / 100;
        r = g = bl = 150 + grey / 4;
    }
    std::vector<unsigned char> rgbaRows;
    rgbaRows.reserve(static_cast<size_t>(size) * size * 4);
    const double c = (size - 1) / 2.0, outer = size / 2.0 - 1, ring = outer * 0.82, inner = outer * 0.70;
    // Each pixel averages 4 x 4 samples, so the circle edges come out smooth.
    const auto sample = [&](double x, double y, double rgba[4]) {
        const double d = std::hypot(x - c, y - c);
        if (d > outer)
            return;
        const bool band = d > ring || d < inner;
        const int k = band ? 255 : 200;
        double px[3] = {r * k / 255.0, g * k / 255.0, bl * k / 255.0};
        if (d > ring && d < outer - size * 0.04) // white ring
            px[0] = px[1] = px[2] = 250;
        const double alpha = disabled ? 170 : 255;
        for (int i = 0; i < 3; ++i)
            rgba[i] += px[i] * alpha / 255.0;
        rgba[3] += alpha;
    };
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    sample(x - 0.5 + (sx + 0.5) / kSamples, y - 0.5 + (sy + 0.5) / kSamples, sum);
            unsigned char px[4] = {0, 0, 0, 0};
            const double alpha = sum[3] / (kSamples * kSamples);
            if (alpha > 0) {
                for (int i = 0; i < 3; ++i) // un-premultiply
                    px[i] = static_cast<unsigned char>(std::lround(sum[i] / sum[3] * 255.0));
                px[3] = static_cast<unsigned char>(std::lround(alpha));
            }
            rgbaRows.insert(rgbaRows.end(), px, px + 4);
        }
    }
    std::string png;
    if (!encodeRgba(&png, rgbaRows.data(), size, size))
        throw std::runtime_error("could not encode a built-in picture as PNG");
    return png;
}

} // namespace topout::server::images
