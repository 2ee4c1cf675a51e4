#pragma once
#include "engine/platform/ImageDecoder.h"

namespace tt {

// Decodes PNG and JPEG with SDL2_image. Needs no window. The size in the image's own header is checked
// (CheckImageHeader) before its codec runs, so a huge image is refused before its pixels are allocated.
class SdlImageDecoder final : public ImageDecoder {
  public:
    std::optional<Pixels> Decode(std::span<const std::uint8_t> bytes, std::string* error) override;
};

}  // namespace tt
