#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tt {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    std::uint32_t width = 0, height = 0;
};

// Downloaded images wider or taller than this are refused before any pixels are allocated.
inline constexpr std::uint32_t MaxImageSide = 4096;

// The format and size of downloaded image bytes as their own header states them (PNG: the IHDR chunk;
// JPEG: the first frame header, reached by walking the markers before it). Returns the header only
// when it is complete, the size is not empty and within MaxImageSide; nullopt with the reason in
// *error (when given) otherwise. Reads nothing past the bytes and decodes nothing.
std::optional<ImageHeader> CheckImageHeader(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace tt
