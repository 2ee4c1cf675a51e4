// Image headers made byte by byte, for the checks that must refuse them before any codec runs.
#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tt::crafted {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t Byte(std::uint32_t v, int index) {
    return std::uint8_t(v >> (8 * index));
}

// The PNG signature and an IHDR chunk (8-bit RGBA, CRC left zero), nothing after it.
inline Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    return {0x89,
            'P',
            'N',
            'G',
            '\r',
            '\n',
            0x1A,
            '\n',
            0,
            0,
            0,
            13,
            'I',
            'H',
            'D',
            'R',
            Byte(width, 3),
            Byte(width, 2),
            Byte(width, 1),
            Byte(width, 0),
            Byte(height, 3),
            Byte(height, 2),
            Byte(height, 1),
            Byte(height, 0),
            8,
            6,
            0,
            0,
            0,
            0,
            0,
            0,
            0};
}

// A JPEG marker segment: FF, the marker, its length (counting itself) and the payload.
inline Bytes Segment(std::uint8_t marker, std::initializer_list<std::uint8_t> payload) {
    const auto length = std::uint32_t(payload.size() + 2);
    Bytes b(payload.size() + 4);
    b[0] = 0xFF;
    b[1] = marker;
    b[2] = Byte(length, 1);
    b[3] = Byte(length, 0);
    std::copy(payload.begin(), payload.end(), b.begin() + 4);
    return b;
}

// A frame header (SOF0 unless told) for one 8-bit component.
inline Bytes Frame(std::uint16_t width, std::uint16_t height, std::uint8_t marker = 0xC0) {
    return Segment(marker, {8, std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8),
                            std::uint8_t(width), 1, 1, 0x11, 0});
}

// SOI followed by the given pieces.
inline Bytes Jpeg(std::initializer_list<Bytes> pieces) {
    Bytes b{0xFF, 0xD8};
    for (const Bytes& p : pieces) b.insert(b.end(), p.begin(), p.end());
    return b;
}

inline const Bytes App0{0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};

}  // namespace tt::crafted
