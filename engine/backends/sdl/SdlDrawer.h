#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/backends/sdl/TextCache.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/render/DrawList.h"

struct SDL_Color;
struct SDL_Renderer;
struct SDL_Texture;

namespace tt {

class FontLibrary;

// Draws a DrawList with an SDL renderer, in the list's screen pixels and order. Letterboxing and window scale
// belong to the renderer's logical size, set by the window; pictures and text are rasterised for the
// renderer's scale so they stay sharp in a larger window. Does not present.
//
// On SDL's software renderer (headless pictures, machines without a GPU driver) pictures shown as rectangles
// are copied rather than rasterised as triangles, from copies made at exactly the size shown (mirrored ones
// too), so that a steady frame only blends.
class SdlDrawer {
  public:
    // Copies at the size shown, kept for the software renderer (see ExactCopy).
    static constexpr std::size_t ExactBudgetBytes = std::size_t(24) << 20;

    SdlDrawer(SDL_Renderer* renderer, FontLibrary& fonts);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    void Draw(const DrawList& list);

    TextureCache& Textures() { return textures; }
    TextCache& Texts() { return texts; }
    // Drops every texture made so far (the renderer lost them, or memory is short).
    void ClearCaches();
    std::size_t ExactCopyCount() const { return exact.size(); }

  private:
    void DrawQuad(const tt::DrawQuad& quad, float screenHeight, float scale);
    // The software renderer's fast path for pictures shown as rectangles; false when it does not apply.
    bool CopyQuad(SDL_Texture* texture, const tt::DrawQuad& quad, SDL_Color color, float screenHeight,
                  float scale);
    // The picture's texture scaled once to exactly width x height pixels, kept in least-recently-used order
    // within ExactBudgetBytes; null when it cannot be made.
    // `flip` (SDL_RendererFlip bits) mirrors the copy.
    SDL_Texture* ExactCopy(const Picture& picture, SDL_Texture* texture, int width, int height, int flip);
    void DrawText(const tt::DrawText& text, float screenHeight, float scale);
    // Sets the renderer's clip for an item; false when the clip leaves nothing of it to draw.
    bool SetClip(const ClipRect& clip, float screenHeight);

    struct ExactKey {
        std::uint64_t picture;
        int width, height;
        int flip;
        bool operator==(const ExactKey&) const = default;
    };
    struct ExactKeyHash {
        std::size_t operator()(const ExactKey& k) const {
            return std::hash<std::uint64_t>()(k.picture * 1000003u + std::uint64_t(k.width) * 8191u +
                                              std::uint64_t(k.height) * 4u + std::uint64_t(k.flip));
        }
    };
    struct Exact {
        ExactKey key;
        SDL_Texture* texture;
    };

    SDL_Renderer* renderer;
    bool software = false;
    TextureCache textures;
    TextCache texts;
    std::list<Exact> exact;  // most recently used first
    std::unordered_map<ExactKey, std::list<Exact>::iterator, ExactKeyHash> exactByKey;
    std::size_t exactBytes = 0;
};

}  // namespace tt
