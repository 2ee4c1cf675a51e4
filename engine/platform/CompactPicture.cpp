/*
 * Turns pixels into a short text and back, and scales pictures down. Encode packs each pixel into
 * 16 bits, codes the colours as runs in row order, and writes version, width, height and the runs
 * in base64, separated by colons. Decode takes these parts off in the same order and fails with a
 * reason as soon as one does not fit, so a returned picture is always complete. The run constants
 * are shared by both directions and must change together. Shrink is independent of the text
 * format.
 */
#include "engine/platform/CompactPicture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tt {

namespace {

// Decode compares the version as the number 1, so a change here needs one there too.
constexpr std::string_view Version = "1";
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// What a run's first byte says: below 64, that many plus one colours follow; from 64, one colour
// stands (byte - 62) times; from 128, (byte - 127) pixels repeat the row above.
constexpr int RepeatBase = 64;
constexpr int CopyBase = 128;
// The limits are what fits in each range of the first byte: 64 literals give 63, 65 repeats give
// 64 + 65 - 2 = 127, and 128 copies give 128 + 128 - 1 = 255.
constexpr std::size_t MaxLiteral = 64;
constexpr std::size_t MaxRepeat = 65;
constexpr std::size_t MaxCopy = 128;

// Blends the colour over black by its alpha, then keeps 5 bits of red, 6 of green and 5 of blue. A
// channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100, stored in 5 bits as 12. The alpha
// itself is not kept.
std::uint16_t Pack(const std::uint8_t* p) {
    const int a = p[3];
    auto over = [a](int c) { return (c * a + 127) / 255; };
    return std::uint16_t(((over(p[0]) >> 3) << 11) | ((over(p[1]) >> 2) << 5) | (over(p[2]) >> 3));
}

// Filling the low bits with copies of the high ones makes the range reach both ends: 31 becomes
// 248 | 7 = 255, and 0 stays 0. Pixels come back opaque.
void Unpack(std::uint16_t c, std::uint8_t* p) {
    const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    p[0] = std::uint8_t((r << 3) | (r >> 2));
    p[1] = std::uint8_t((g << 2) | (g >> 4));
    p[2] = std::uint8_t((b << 3) | (b >> 2));
    p[3] = 255;
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (n > 1) v |= std::uint32_t(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        // A group of n bytes needs n + 1 digits, and the rest is padding: one last byte gives two
        // digits and "==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? Alphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::array<int, 256> value;
    value.fill(-1);
    // The cast to an unsigned byte, here and at the lookup, keeps a char above 127 from becoming a
    // negative index where char is signed.
    for (int i = 0; i < 64; ++i) value[std::size_t(std::uint8_t(Alphabet[i]))] = i;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding is accepted only as the third or fourth character of the last group. The
            // shift keeps the earlier digits in place, and a digit after padding is refused below.
            if (c == '=' && last && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            const int d = value[std::size_t(std::uint8_t(c))];
            if (d < 0 || pad > 0) return std::nullopt;
            v = (v << 6) | std::uint32_t(d);
        }
        out.push_back(std::uint8_t(v >> 16));
        if (pad < 2) out.push_back(std::uint8_t(v >> 8));
        if (pad < 1) out.push_back(std::uint8_t(v));
    }
    return out;
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Reads a number up to the next colon and removes both from the text. On failure the text is
// untouched, but value may have been written, as with "12x:". A minus sign is accepted, so callers
// must check the range.
bool ReadNumber(std::string_view& text, int& value) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + colon, value);
    if (ec != std::errc() || end != text.data() + colon) return false;
    text.remove_prefix(colon + 1);
    return true;
}

}  // namespace

std::string CompactPicture::Encode(const Pixels& pixels) {
    // A side above MaxSide is cropped, not scaled. The read position below still uses the full
    // pixels.width, so cropped rows stay aligned.
    const int width = std::clamp(pixels.width, 0, MaxSide), height = std::clamp(pixels.height, 0, MaxSide);
    std::vector<std::uint16_t> colours;
    colours.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)) * 4;
            // Pixels beyond the end of a short buffer become black instead of being read.
            colours.push_back(at + 4 <= pixels.rgba.size() ? Pack(&pixels.rgba[at]) : 0);
        }
    const std::size_t row = std::size_t(width), count = colours.size();
    // How many pixels from i on equal the pixel above them, and the pixel before them.
    auto above = [&](std::size_t i, std::size_t most) {
        std::size_t n = 0;
        while (i >= row && i + n < count && n < most && colours[i + n] == colours[i + n - row]) ++n;
        return n;
    };
    // Starts at 1 because a pixel equals itself. Runs treat the picture as one sequence, so they
    // may cross from one row into the next.
    auto same = [&](std::size_t i, std::size_t most) {
        std::size_t n = 1;
        while (i + n < count && n < most && colours[i + n] == colours[i]) ++n;
        return n;
    };
    std::vector<std::uint8_t> runs;
    std::size_t i = 0;
    while (i < count) {
        const std::size_t up = above(i, MaxCopy), repeat = same(i, MaxRepeat);
        // On a tie the copy wins, as it takes one byte and a repeat takes three. With 5 pixels
        // either way the byte is 128 + 5 - 1 = 132; with 3 to copy and 10 to repeat, the repeat is
        // taken with first byte 72.
        if (up >= 2 && up >= repeat) {
            runs.push_back(std::uint8_t(CopyBase + up - 1));
            i += up;
        } else if (repeat >= 2) {
            runs.push_back(std::uint8_t(RepeatBase + repeat - 2));
            runs.push_back(std::uint8_t(colours[i] >> 8));
            runs.push_back(std::uint8_t(colours[i]));
            i += repeat;
        } else {
            // Colours that neither repeat nor match the row above, up to the next ones that do.
            std::size_t n = 1;
            while (i + n < count && n < MaxLiteral && above(i + n, 2) < 2 && same(i + n, 2) < 2) ++n;
            // The loop stops at the same thresholds of 2 that the branches above use, so the next
            // pass starts a copy or repeat there, unless the literal limit or the end came first.
            runs.push_back(std::uint8_t(n - 1));
            for (std::size_t k = 0; k < n; ++k) {
                runs.push_back(std::uint8_t(colours[i + k] >> 8));
                runs.push_back(std::uint8_t(colours[i + k]));
            }
            i += n;
        }
    }
    return std::string(Version) + ":" + std::to_string(width) + ":" + std::to_string(height) + ":" +
           Base64(runs);
}

std::optional<Pixels> CompactPicture::Decode(std::string_view text, std::string* error) {
    int version = 0, width = 0, height = 0;
    if (!ReadNumber(text, version) || version != 1) {
        Fail(error, "not a picture of a known format");
        return std::nullopt;
    }
    if (!ReadNumber(text, width) || !ReadNumber(text, height) || width < 1 || height < 1 || width > MaxSide ||
        height > MaxSide) {
        Fail(error, "its size is missing or out of range");
        return std::nullopt;
    }
    // Checked before decoding, so the work and memory spent on pixels are bounded by the stated
    // size.
    if (text.size() > MaxText(width, height)) {
        Fail(error, "it is longer than a picture of its size");
        return std::nullopt;
    }
    const auto bytes = FromBase64(text);
    if (!bytes) {
        Fail(error, "its pixels are not base64");
        return std::nullopt;
    }
    const std::size_t row = std::size_t(width), count = row * std::size_t(height);
    std::vector<std::uint16_t> colours;
    colours.reserve(count);
    const std::vector<std::uint8_t>& b = *bytes;
    std::size_t at = 0;
    while (at < b.size()) {
        const int head = b[at++];
        std::size_t n = 0, need = 0;
        if (head >= CopyBase) {
            n = std::size_t(head - CopyBase + 1);
        } else if (head >= RepeatBase) {
            n = std::size_t(head - RepeatBase + 2);
            need = 2;
        } else {
            n = std::size_t(head + 1);
            need = 2 * n;
        }
        // Everything the run needs is checked before it is read: its colour bytes must be present,
        // its pixels must fit in the picture, and a copy needs one full row already decoded.
        if (at + need > b.size() || colours.size() + n > count ||
            (head >= CopyBase && colours.size() < row)) {
            Fail(error, "its pixels do not match its size");
            return std::nullopt;
        }
        for (std::size_t k = 0; k < n; ++k) {
            // A repeat reads the same two bytes each time, while a literal moves on by two. A copy
            // ignores this position: its source advances as colours grows, so it may run on into
            // pixels it has just added.
            const std::size_t from = head >= RepeatBase && head < CopyBase ? at : at + 2 * k;
            colours.push_back(head >= CopyBase ? colours[colours.size() - row]
                                               : std::uint16_t((b[from] << 8) | b[from + 1]));
        }
        at += need;
    }
    // Too many pixels were refused in the loop, so this catches data that ends early.
    if (colours.size() != count) {
        Fail(error, "its pixels do not match its size");
        return std::nullopt;
    }
    Pixels out;
    out.width = width;
    out.height = height;
    out.rgba.resize(count * 4);
    for (std::size_t k = 0; k < count; ++k) Unpack(colours[k], &out.rgba[k * 4]);
    return out;
}

// Bounds the base64 part only, without the version and size. The extra byte covers a last short
// literal; other short literals are paid for by the repeat or copy after them, which saves at
// least one byte. For 2 by 2 pixels it is 8 + 1 + 1 = 10 bytes, hence 16 characters.
std::size_t CompactPicture::MaxText(int width, int height) {
    const std::size_t count =
        std::size_t(std::clamp(width, 0, MaxSide)) * std::size_t(std::clamp(height, 0, MaxSide));
    // Every colour alone, in the longest literal runs there are.
    const std::size_t bytes = count * 2 + (count + MaxLiteral - 1) / MaxLiteral + 1;
    return (bytes + 2) / 3 * 4;
}

Pixels CompactPicture::Shrink(const Pixels& pixels, int width, int height) {
    Pixels out;
    // The result is never larger than the source in either direction, and never smaller than one
    // pixel.
    out.width = std::clamp(width, 1, std::max(pixels.width, 1));
    out.height = std::clamp(height, 1, std::max(pixels.height, 1));
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
    // An empty source or a buffer too short for its size gives the zero-filled picture,
    // transparent black.
    if (pixels.width < 1 || pixels.height < 1 ||
        pixels.rgba.size() < std::size_t(pixels.width) * std::size_t(pixels.height) * 4)
        return out;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Each target pixel averages a block of source pixels, and neighbouring blocks meet
            // without gap or overlap: 5 columns shrunk to 2 use columns 0 to 1 and 2 to 4.
            const int sx0 = x * pixels.width / out.width,
                      sx1 = std::max(sx0 + 1, (x + 1) * pixels.width / out.width);
            const int sy0 = y * pixels.height / out.height,
                      sy1 = std::max(sy0 + 1, (y + 1) * pixels.height / out.height);
            std::array<std::uint32_t, 4> sum{};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[std::size_t(c)] +=
                            pixels.rgba[(std::size_t(sy) * std::size_t(pixels.width) + std::size_t(sx)) * 4 +
                                        std::size_t(c)];
            const std::uint32_t n = std::uint32_t((sx1 - sx0) * (sy1 - sy0));
            for (int c = 0; c < 4; ++c)
                out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4 + std::size_t(c)] =
                    std::uint8_t((sum[std::size_t(c)] + n / 2) / n);
        }
    return out;
}

}  // namespace tt
