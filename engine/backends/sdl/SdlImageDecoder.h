#pragma once
#include "engine/platform/ImageDecoder.h"

namespace tt {

// Decodes PNG, JPEG and SVG (rasterised at its natural size) with SDL2_image. Needs no window.
// Images wider or taller than MaxSide are refused before their pixels are allocated.
class SdlImageDecoder final : public ImageDecoder {
  public:
    static constexpr int MaxSide = 4096;

    std::optional<Pixels> Decode(std::span<const std::uint8_t> bytes, std::string* error) override;
};

}  // namespace tt
