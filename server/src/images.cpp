#include "images.h"

#include <array>
#include <cmath>
#include <vector>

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

uint32_t crc32(const unsigned char* p, size_t n, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// zlib stream of stored (uncompressed) deflate blocks; the pictures are tiny.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

} // namespace

std::string makeEmblemPng(int size, uint32_t rgb, bool disabled) {
    int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, bl = rgb & 0xff;
    if (disabled) {
        int grey = (r * 30 + g * 59 + bl * 11) / 100;
        r = g = bl = 150 + grey / 4;
    }
    std::string raw;
    raw.reserve(static_cast<size_t>(size) * (size * 4 + 1));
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
        raw += '\0'; // filter: none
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
            raw.append(reinterpret_cast<char*>(px), 4);
        }
    }
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(size));
    put32(ihdr, static_cast<uint32_t>(size));
    ihdr += '\x08'; // bit depth
    ihdr += '\x06'; // RGBA
    ihdr += std::string(3, '\0');
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", "");
    return out;
}

} // namespace topout::server::images
