/*
 * Builds a seaside picture as PNG bytes in memory. png() hashes the description once and hands the
 * hash to palette(), which makes 256 colours of it, and to pixel(), which picks a palette index
 * for each point; the text thus changes the colours and the sun's place. The rows of indexes
 * become a zlib stream, and chunk() frames the parts in the order PNG requires. The index ranges
 * in palette() and pixel() must stay in step, or the sea would be painted with sky colours.
 */
#include "DevPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace devserver::DevPicture {

namespace {

struct Colour {
    double r = 0, g = 0, b = 0;
};

// The table is filled on the first call; C++ initialises a local static under its own guard, so
// several threads may draw at once.
uint32_t crc32(const std::string& bytes, size_t from) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void putBig(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(char((value >> shift) & 0xFF));
    }
}

void chunk(std::string& out, const char* type, const std::string& data) {
    putBig(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because a PNG checksum covers the type and the data but
    // not the length. Empty data works too: IEND comes out as 12 bytes, four each of length, type
    // and checksum.
    const size_t start = out.size();
    out += type;
    out += data;
    putBig(out, crc32(out, start));
}

// A zlib stream of stored (uncompressed) deflate blocks: enough for a picture served on loopback.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    uint32_t a = 1;
    uint32_t b = 0;
    // Adler-32 of the uncompressed bytes, which must close a zlib stream. Reducing at each byte
    // keeps both sums below 65521, so neither overflows and b fits the upper 16 bits.
    for (const char byte : raw) {
        a = (a + static_cast<unsigned char>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    constexpr size_t blockSize = 65535;
    size_t offset = 0;
    // A stored block has a 16-bit length, hence the cut at 65535: a 512 × 512 picture has 512 ×
    // 513 = 262656 raw bytes, so four full blocks and one of 516. Testing at the end gives empty
    // input its one final block.
    do {
        const size_t length = std::min(blockSize, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? '\x01' : '\x00');
        // The length, then its one's complement, both low byte first, unlike the checksum that
        // ends the stream.
        out.push_back(char(length & 0xFF));
        out.push_back(char(length >> 8));
        out.push_back(char(~length & 0xFF));
        out.push_back(char((~length >> 8) & 0xFF));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    putBig(out, (b << 16) | a);
    return out;
}

Colour hsv(double hue, double saturation, double value) {
    // Adding 360 first keeps hues down to -360 from giving a negative sector. Hue 235 becomes
    // 3.92, so sector 3.
    hue = std::fmod(hue + 360.0, 360.0) / 60.0;
    const double c = value * saturation;
    const double x = c * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    const double m = value - c;
    const int sector = static_cast<int>(hue) % 6;
    const std::array<Colour, 6> sectors = {Colour{c, x, 0}, Colour{x, c, 0}, Colour{0, c, x},
                                           Colour{0, x, c}, Colour{x, 0, c}, Colour{c, 0, x}};
    const Colour& s = sectors[static_cast<size_t>(sector)];
    return {s.r + m, s.g + m, s.b + m};
}

Colour mix(const Colour& from, const Colour& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

// FNV-1a: the same description always gives the same colours.
uint32_t hashOf(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (const char byte : text) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    }
    return hash;
}

// Palette: 0–127 the sky from its top to the horizon, 128–223 the sea from the horizon down,
// 224–255 the sun from its rim to its centre.
std::string palette(uint32_t hash) {
    // Sunset colours, shifted a little by the description.
    const double shift = double(hash % 60) - 30;
    const Colour skyTop = hsv(235 + shift, 0.6, 0.35);
    const Colour horizon = hsv(25 + shift / 3, 0.7, 0.98);
    const Colour seaTop = hsv(205 + shift, 0.45, 0.6);
    const Colour seaDeep = hsv(220 + shift, 0.7, 0.22);
    const Colour sunRim = hsv(30 + shift / 3, 0.8, 1.0);
    const Colour sunCore = hsv(50, 0.15, 1.0);
    std::string entries;
    for (int index = 0; index < 256; ++index) {
        // Each divisor is the last step of its range, so both end colours are reached: index 127
        // gives 127/127, index 223 gives 95/95 and index 255 gives 31/31.
        const Colour colour = index < 128   ? mix(skyTop, horizon, index / 127.0)
                              : index < 224 ? mix(seaTop, seaDeep, (index - 128) / 95.0)
                                            : mix(sunRim, sunCore, (index - 224) / 31.0);
        for (const double channel : {colour.r, colour.g, colour.b}) {
            entries.push_back(char(static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255))));
        }
    }
    return entries;
}

unsigned char pixel(int x, int y, int width, int height, uint32_t hash) {
    const int horizon = height * 3 / 5;
    // Between 30% and 69% of the width: 153.6 to 353.28 in a picture 512 wide.
    const double sunX = width * (0.3 + double((hash >> 9) % 40) / 100.0);
    const double sunY = horizon - height * 0.12;
    const double sunRadius = std::min(width, height) * 0.09;
    const double distance = std::hypot(x - sunX, y - sunY);
    if (y < horizon && distance < sunRadius) {
        // 255 at the sun's centre, down to 224 at its rim.
        return static_cast<unsigned char>(255 - std::lround(31 * distance / sunRadius));
    }
    if (y < horizon) {
        // At a height of 2 or 3 the horizon is row 1, and the floor of 1 avoids dividing by zero.
        return static_cast<unsigned char>(127 * y / std::max(1, horizon - 1));
    }
    // The sun's path on the water: lighter stripes under it.
    const bool glint = std::fabs(x - sunX) < sunRadius * 0.8 && (y / 3) % 3 == 0;
    const int depth = 128 + 95 * (y - horizon) / std::max(1, height - horizon);
    return static_cast<unsigned char>(glint ? 230 : depth);
}

} // namespace

std::string png(int width, int height, const std::string& description) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const uint32_t hash = hashOf(description);
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * static_cast<size_t>(width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0'); // no filter
        for (int x = 0; x < width; ++x) {
            raw.push_back(static_cast<char>(pixel(x, y, width, height, hash)));
        }
    }
    std::string header;
    putBig(header, static_cast<uint32_t>(width));
    putBig(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes; read as a C string, the literal would stop after
    // two.
    header += std::string("\x08\x03\x00\x00\x00", 5); // 8-bit palette indexes
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "PLTE", palette(hash));
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

std::pair<int, int> drawnSize(const std::string& asked) {
    const size_t cross = asked.find('x');
    if (cross != std::string::npos) {
        try {
            const int width = std::stoi(asked.substr(0, cross));
            const int height = std::stoi(asked.substr(cross + 1));
            // The lower bound keeps each half at 1 or more. "1024x1536" gives 512 × 768, while
            // "1x1" and "8192x8192" take the default.
            if (width >= 2 && height >= 2 && width <= 4096 && height <= 4096) {
                return {width / 2, height / 2};
            }
        } catch (...) {
            // an unreadable size: the default below
        }
    }
    return {512, 512};
}

} // namespace devserver::DevPicture
