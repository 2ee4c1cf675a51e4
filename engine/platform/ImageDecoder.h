#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/platform/Picture.h"

namespace tt {

// Turns image file bytes (downloaded icons) into pixels; the backend provides the codecs. The game's own
// SVG art does not come through here: outside bytes reach only the PNG and JPEG codecs.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // PNG or JPEG bytes to RGBA pixels; nullopt with the reason in *error (when given) otherwise. Bytes
    // that CheckImageHeader (ImageHeader.h) refuses are not decoded.
    virtual std::optional<Pixels> Decode(std::span<const std::uint8_t> bytes, std::string* error) = 0;
};

}  // namespace tt
