/*
 * Copies a renderer's output into a surface and writes it to disk as PNG, with a reason in text
 * when a step fails. Read hands its caller a surface that must be freed with SDL_FreeSurface.
 * SavePng only borrows the surface, so Save frees it whether or not the write worked.
 */
#include "engine/backends/sdl/SdlScreenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

namespace tt {

namespace {
// Returns false so that a caller can report and return in one statement; a null error drops the
// reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

SDL_Surface* SdlScreenshot::Read(SDL_Renderer* renderer, std::string* error) {
    int width = 0, height = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        Fail(error, std::string("no picture to read: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        Fail(error, std::string("no memory for the picture: ") + SDL_GetError());
        return nullptr;
    }
    // Pixels are read within the viewport, which the logical size narrows to the letterboxed area;
    // lifting it for the read takes in the whole output.
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
    if (logicalWidth > 0) SDL_RenderSetLogicalSize(renderer, 0, 0);
    int result = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    // Restored before the result is looked at, so a failed read also leaves the renderer with its
    // logical size.
    if (logicalWidth > 0) SDL_RenderSetLogicalSize(renderer, logicalWidth, logicalHeight);
    if (result != 0) {
        Fail(error, std::string("the renderer's pixels cannot be read: ") + SDL_GetError());
        SDL_FreeSurface(shot);
        return nullptr;
    }
    return shot;
}

bool SdlScreenshot::SavePng(SDL_Surface* surface, const std::filesystem::path& path, std::string* error) {
    if (!surface) return Fail(error, "no picture");
    std::filesystem::path temporary = path;
    // The suffix keeps the temporary file in the target's own directory, where a rename need not
    // cross file systems: shot.png is written as shot.png.part.
    temporary += ".part";
    if (IMG_SavePNG(surface, temporary.c_str()) != 0) {
        std::string why = std::string("cannot write ") + path.string() + ": " + IMG_GetError();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Fail(error, why);
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is built first because the remove below overwrites ec.
        std::string why = "cannot write " + path.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return Fail(error, why);
    }
    return true;
}

bool SdlScreenshot::Save(SDL_Renderer* renderer, const std::filesystem::path& path, std::string* error) {
    SDL_Surface* shot = Read(renderer, error);
    if (!shot) return false;
    bool saved = SavePng(shot, path, error);
    SDL_FreeSurface(shot);
    return saved;
}

}  // namespace tt
