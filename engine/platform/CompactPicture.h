#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Picture.h"

namespace tt {

// Small opaque pictures (thumbnails) as short printable text, for the preference store:
// "1:" width ":" height ":" and the base64 of the pixels in 16-bit colour (5-6-5 bits), row by row
// in runs: of colours given one by one, of one colour repeated, or of pixels that repeat the row
// above. Flat art shrinks to a fraction; no picture grows beyond MaxText.
class CompactPicture {
  public:
    static constexpr int MaxSide = 256;

    // Alpha is dropped: the picture is shown as if over black.
    static std::string Encode(const Pixels& pixels);
    // None, with the reason in *error (when given), for anything Encode did not make.
    static std::optional<Pixels> Decode(std::string_view text, std::string* error = nullptr);
    // The longest text Encode makes for a picture of this size.
    static std::size_t MaxText(int width, int height);

    // Each pixel the average of the pixels it covers (a picture no larger than the source).
    static Pixels Shrink(const Pixels& pixels, int width, int height);
};

}  // namespace tt
