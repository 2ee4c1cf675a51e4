// libFuzzer target: any bytes as a downloaded image's header. The check must neither crash nor read past
// the bytes, and what it lets through to a codec must be a complete PNG or JPEG header of a size within
// bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto header = tt::CheckImageHeader(std::span<const std::uint8_t>(data, size), &error);
    if (!header) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    if (header->width == 0 || header->height == 0 || header->width > tt::MaxImageSide ||
        header->height > tt::MaxImageSide)
        std::abort();
    if (header->format == tt::ImageFormat::Png ? size < 33 : size < 12) std::abort();
    return 0;
}
