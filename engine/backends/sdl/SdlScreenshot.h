#pragma once
#include <filesystem>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace tt {

// Pictures of what a renderer has drawn, saved as PNG files.
class SdlScreenshot {
  public:
    // Reads the renderer's whole output, letterbox bars included, as a window shows it (call after
    // drawing and before presenting). Null with the reason in *error when it cannot be read.
    static SDL_Surface* Read(SDL_Renderer* renderer, std::string* error);
    // Writes the surface as PNG, through a temporary file renamed into place, so that a reader never
    // sees half a picture. False with the reason in *error.
    static bool SavePng(SDL_Surface* surface, const std::filesystem::path& path, std::string* error);
    // Read, then SavePng.
    static bool Save(SDL_Renderer* renderer, const std::filesystem::path& path, std::string* error);
};

}  // namespace tt
