// libFuzzer target: any text as a stored photo. Decoding must neither crash nor read past the text, and a
// picture it accepts has the size the text gives and encodes again to text that decodes to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/CompactPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto picture = tt::CompactPicture::Decode(text, &error);
    if (!picture) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    if (picture->width < 1 || picture->height < 1 || picture->width > tt::CompactPicture::MaxSide ||
        picture->height > tt::CompactPicture::MaxSide ||
        picture->rgba.size() != std::size_t(picture->width) * std::size_t(picture->height) * 4)
        std::abort();
    const std::string again = tt::CompactPicture::Encode(*picture);
    auto back = tt::CompactPicture::Decode(again, &error);
    if (!back || back->rgba != picture->rgba) std::abort();
    return 0;
}
