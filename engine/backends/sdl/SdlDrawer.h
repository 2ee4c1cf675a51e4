#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/TextCache.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/render/DrawList.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace tt {

class FontLibrary;

// Draws a DrawList with an SDL renderer, in the list's screen pixels and order. Letterboxing and window scale
// belong to the renderer's logical size, set by the window; pictures and text are rasterised for the
// renderer's scale so they stay sharp in a larger window. Does not present.
//
// On SDL's software renderer (headless pictures, machines without a GPU driver) pictures and texts shown as
// rectangles are copied rather than rasterised as triangles, from copies made at exactly the size shown in
// the window's pixels (mirrored ones too), so that a steady frame only blends, at any window scale.
class SdlDrawer {
  public:
    // Copies at the size shown, kept for the software renderer (see ExactCopy), at a window scale of 1; a
    // larger window keeps as many copies of its larger pixels.
    static constexpr std::size_t ExactBudgetBytes = std::size_t(24) << 20;

    SdlDrawer(SDL_Renderer* renderer, FontLibrary& fonts);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    void Draw(const DrawList& list);
    // Makes textures of pictures about to be drawn (sizes in list pixels), see TextureCache::Prepare.
    void Prepare(const std::vector<PictureSize>& pictures);

    TextureCache& Textures() { return textures; }
    TextCache& Texts() { return texts; }
    // Drops every texture made so far (the renderer lost them, or memory is short).
    void ClearCaches();
    std::size_t ExactCopyCount() const { return exact.size(); }
    // Bytes of every texture it holds: pictures, texts and copies at the size shown.
    std::size_t TextureBytes() const { return textures.Bytes() + texts.Bytes() + exactBytes; }

  private:
    // `scale`: the window's pixels per list pixel.
    void DrawQuad(const tt::DrawQuad& quad, float scale);
    // The software renderer's fast path for a texture (of a picture or a text, `source` telling which) shown
    // as a rectangle; false when it does not apply.
    // `object`: the object that drew it (DrawQuad::objectId).
    bool CopyQuad(SDL_Texture* texture, std::uint64_t source, std::uint32_t object,
                  const glm::vec2 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax, SDL_Color color);
    // The part of the texture shown (uv, `part` in texture pixels) scaled once to exactly width x height
    // pixels, kept in least-recently-used order within the budget; null when it cannot be made or the
    // budget is full of copies this frame uses. `flip` (SDL_RendererFlip bits) mirrors the copy.
    struct Exact;
    const Exact* ExactCopy(std::uint64_t source, SDL_Texture* texture, glm::vec2 uvMin, glm::vec2 uvMax,
                           const SDL_Rect& part, int width, int height, int flip);
    void DrawText(const tt::DrawText& text, float scale);
    // Sets the renderer's clip for an item; false when the clip leaves nothing of it to draw.
    bool SetClip(const ClipRect& clip);

    struct ExactKey {
        std::uint64_t source;
        // Width of the texture it was made from: a picture rasterised anew at another size is copied anew
        // (a copy made from a texture standing in for it would otherwise stay).
        int from;
        int uv[4];  // the part shown, in 1/65536ths
        int width, height;
        int flip;
        int turn;  // clockwise, in thousandths of a degree
        bool operator==(const ExactKey&) const = default;
    };
    struct ExactKeyHash {
        std::size_t operator()(const ExactKey& k) const {
            std::uint64_t h = k.source * 1000003u + std::uint64_t(k.width) * 8191u +
                              std::uint64_t(k.height) * 4u + std::uint64_t(k.flip) +
                              std::uint64_t(std::uint32_t(k.turn)) * 131u;
            for (int uv : k.uv) h = h * 31u + std::uint64_t(std::uint32_t(uv));
            h = h * 31u + std::uint64_t(std::uint32_t(k.from));
            return std::hash<std::uint64_t>()(h);
        }
    };
    struct Exact {
        ExactKey key;
        SDL_Texture* texture;
        std::uint64_t frame;  // last drawn in
        bool opaque;          // every pixel
    };
    static ExactKey KeyOf(std::uint64_t source, int from, glm::vec2 uvMin, glm::vec2 uvMax, int width,
                          int height, int flip);
    // The key of the upright copy turned `degrees` clockwise and mirrored by `flip` (SDL_RendererFlip bits),
    // with the size of the box it is turned into.
    static ExactKey TurnedKey(ExactKey upright, double degrees, int flip);
    // The upright copy turned into a box of its own as the key says, kept with the copies; null when it
    // cannot be made or the budget is full of copies this frame uses.
    const Exact* TurnedCopy(const Exact& upright, const ExactKey& key, double degrees);
    // The copy kept under `key`, marked as used this frame; null when there is none.
    const Exact* Found(const ExactKey& key);
    // Whether a copy of `bytes` may be made this frame.
    bool Room(std::size_t bytes) const;
    const Exact* Keep(const ExactKey& key, SDL_Texture* copy, bool opaque);

    SDL_Renderer* renderer;
    bool software = false;
    // Of the list being drawn: its height, and the renderer's pixels per list pixel as the drawer places them
    // (the software renderer is set to draw one pixel per pixel).
    float screenHeight = 0, unit = 1;
    std::uint64_t frame = 0;
    std::size_t exactBudget = ExactBudgetBytes;
    TextureCache textures;
    TextCache texts;
    std::list<Exact> exact;  // most recently used first
    std::unordered_map<ExactKey, std::list<Exact>::iterator, ExactKeyHash> exactByKey;
    std::size_t exactBytes = 0;
    // The size each source was last shown at by each object, in the software renderer's pixels, and when.
    struct Shown {
        int width = 0, height = 0;
        std::uint64_t frame = 0;
    };
    std::unordered_map<std::uint64_t, Shown> shownSizes;
    bool holdCopies = false;  // the quad being drawn changes size: no new copy is made for it
};

}  // namespace tt
