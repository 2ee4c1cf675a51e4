#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/platform/Picture.h"

namespace tt {

// Turns image file bytes (downloaded icons) into pixels; the backend provides the codecs.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // PNG, JPEG or SVG bytes to RGBA pixels; nullopt with the reason in *error (when given) otherwise.
    virtual std::optional<Pixels> Decode(std::span<const std::uint8_t> bytes, std::string* error) = 0;
};

}  // namespace tt
