#include "engine/platform/ImageHeader.h"

#include <algorithm>
#include <array>

namespace tt {

namespace {

std::uint32_t BigEndian(std::span<const std::uint8_t> b, std::size_t at, std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) v = (v << 8) | b[at + i];
    return v;
}

std::optional<ImageHeader> Refuse(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return std::nullopt;
}

constexpr std::array<std::uint8_t, 8> PngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The IHDR chunk must come first: 4 bytes of length (13), its type, width, height, 5 more fields, CRC.
std::optional<ImageHeader> PngHeader(std::span<const std::uint8_t> b, std::string* error) {
    constexpr std::size_t HeaderEnd = 8 + 8 + 13 + 4;
    if (b.size() < HeaderEnd) return Refuse(error, "PNG cut short before the end of its header");
    if (BigEndian(b, 8, 4) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
        return Refuse(error, "PNG without its IHDR header first");
    return ImageHeader{ImageFormat::Png, BigEndian(b, 16, 4), BigEndian(b, 20, 4)};
}

// Walks the markers after SOI up to the first frame header (SOFn), as the codec reads them. Anything
// but a marker where one belongs is refused rather than skipped, so that no other frame header is
// found by the codec than the one checked here.
std::optional<ImageHeader> JpegHeader(std::span<const std::uint8_t> b, std::string* error) {
    const std::string cutShort = "JPEG cut short before its frame header";
    std::size_t i = 2;
    while (true) {
        if (i + 2 > b.size()) return Refuse(error, cutShort);
        if (b[i] != 0xFF) return Refuse(error, "JPEG with damaged data at byte " + std::to_string(i));
        while (i + 1 < b.size() && b[i + 1] == 0xFF) ++i;  // fill bytes before the marker
        if (i + 2 > b.size()) return Refuse(error, cutShort);
        const std::uint8_t marker = b[i + 1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return Refuse(error, "JPEG without a frame header before its image data");
        if (marker == 0x00 || marker == 0xD8)
            return Refuse(error, "JPEG with a misplaced marker at byte " + std::to_string(i));
        if (i + 4 > b.size()) return Refuse(error, cutShort);
        const std::size_t length = BigEndian(b, i + 2, 2);  // counts itself, not the marker
        if (length < 2) return Refuse(error, "JPEG with a damaged segment at byte " + std::to_string(i));
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            i += 2 + length;
            continue;
        }
        // Frame header: precision, height, width, the number of components and 3 bytes for each.
        if (length < 8) return Refuse(error, "JPEG with a damaged frame header");
        if (i + 2 + length > b.size()) return Refuse(error, cutShort);
        return ImageHeader{ImageFormat::Jpeg, BigEndian(b, i + 7, 2), BigEndian(b, i + 5, 2)};
    }
}

bool StartsWith(std::span<const std::uint8_t> b, std::span<const std::uint8_t> prefix) {
    return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

}  // namespace

std::optional<ImageHeader> CheckImageHeader(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) return Refuse(error, "no image data");
    constexpr std::array<std::uint8_t, 2> jpegStart{0xFF, 0xD8};
    std::optional<ImageHeader> header;
    if (StartsWith(bytes, PngSignature))
        header = PngHeader(bytes, error);
    else if (StartsWith(bytes, jpegStart))
        header = JpegHeader(bytes, error);
    else
        return Refuse(error, "not a PNG or JPEG image");
    if (!header) return header;
    const std::string size = std::to_string(header->width) + "x" + std::to_string(header->height);
    if (header->width == 0 || header->height == 0) return Refuse(error, "image of empty size " + size);
    if (header->width > MaxImageSide || header->height > MaxImageSide)
        return Refuse(error, "image too large: " + size + " (at most " + std::to_string(MaxImageSide) + "x" +
                                 std::to_string(MaxImageSide) + ")");
    return header;
}

}  // namespace tt
