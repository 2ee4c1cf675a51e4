#pragma once
#include "engine/backends/sdl/TextCache.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;

namespace tt {

class FontLibrary;

// Draws a DrawList with an SDL renderer, in the list's screen pixels and order. Letterboxing and window scale
// belong to the renderer's logical size, set by the window; pictures and text are rasterised for the renderer's
// scale so they stay sharp in a larger window. Does not present.
class SdlDrawer {
public:
    SdlDrawer(SDL_Renderer* renderer, FontLibrary& fonts);

    void Draw(const DrawList& list);

    TextureCache& Textures() { return textures; }
    TextCache& Texts() { return texts; }

private:
    void DrawQuad(const tt::DrawQuad& quad, float screenHeight, float scale);
    void DrawText(const tt::DrawText& text, float screenHeight, float scale);
    // Sets the renderer's clip for an item; false when the clip leaves nothing of it to draw.
    bool SetClip(const ClipRect& clip, float screenHeight);

    SDL_Renderer* renderer;
    TextureCache textures;
    TextCache texts;
};

}  // namespace tt
