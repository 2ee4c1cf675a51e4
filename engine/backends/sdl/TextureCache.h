#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/Picture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tt {

// Textures for pictures, made on first use and kept in least-recently-used order within a memory budget.
// An SVG picture is rasterised at the size it is drawn, its longest side rounded up to a quarter-octave step
// (BucketSide): a sprite is never magnified, at most 19% more pixels per side are made than shown, and a
// scale tween from small to full size re-rasterises a few dozen times rather than every frame. A texture
// made for a larger drawing, up to twice as large, also serves a smaller one, so a picture shrinking or
// drawn at several sizes is rasterised only every few steps. A picture of decoded pixels has one texture at
// its own size. Destroy the cache before its renderer.
class TextureCache {
  public:
    static constexpr std::size_t DefaultBudgetBytes = std::size_t(64) << 20;
    static constexpr int MinSide = 8;
    static constexpr int MaxSide = 4096;

    explicit TextureCache(SDL_Renderer* renderer, std::size_t budgetBytes = DefaultBudgetBytes);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Texture of the whole picture for drawing it at about width x height pixels (its aspect ratio is kept;
    // the larger scale of the two wins). Null when the picture cannot be made into a texture; that is logged
    // once per picture. The texture stays valid until the next call.
    SDL_Texture* Get(const Picture& picture, float width, float height);
    // Makes the first texture of each picture that has none, at the largest size it is listed at (sizes in
    // screen pixels times `scale`, no side over `maxSide`), so that drawing it later never waits for it:
    // the pictures of active objects all, those of inactive ones while the budget has room for them. With
    // the thread on, it rasterises part of them beside this one; either way they are kept when this returns.
    void Prepare(const std::vector<PictureSize>& pictures, float scale, float maxSide);

    // Longest side in pixels an SVG is rasterised at when its longest side is drawn at `side` pixels.
    static int BucketSide(float side);
    // The SVG text with its root resized to width x height (a viewBox keeps the drawing in it), so that a
    // rasteriser without a size parameter draws it at that size. The text unchanged when it cannot be parsed.
    static std::string SvgAtSize(const std::string& svg, float naturalWidth, float naturalHeight, int width,
                                 int height);

    // A window's cache: a picture that already has a texture at another size is rasterised at the new size
    // on a thread of its own, the texture nearest in size standing in until then, so that a scale tween
    // never holds a frame back (only a picture's first texture is made at once). Off, as in tests and
    // headless pictures, every texture is made when asked, so what is drawn never depends on timing.
    void SetBackground(bool on);
    // Turns what the thread has rasterised into textures; the drawer calls it once a frame.
    void Collect();
    // Waits until the thread has rasterised everything asked of it (Collect still takes it in).
    void Finish();
    // Textures asked of the thread and not collected yet.
    std::size_t Pending() const;

    // Drops every texture, e.g. after the renderer lost them.
    void Clear();
    std::size_t Bytes() const { return bytes; }
    std::size_t Count() const { return entries.size(); }
    // Textures made so far (rasterisations and uploads).
    int Made() const { return made; }

  private:
    struct Key {
        std::uint64_t picture;
        int side;  // bucketed longest side; 0 for pixel pictures
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.picture * 8191 + k.side);
        }
    };
    struct Entry {
        Key key;
        SDL_Texture* texture;
        std::size_t bytes;
    };

    struct Job;
    struct Worker;

    // The bucketed side an SVG picture is made at for a drawing of width x height; 0 for pixel pictures.
    static int SideFor(const Picture& picture, float width, float height);
    // The texture made for a drawing of `side` or one made for a larger drawing that serves it; null if none.
    SDL_Texture* Serving(std::uint64_t picture, int side);
    SDL_Texture* Make(const Picture& picture, int side);
    // Enters a new texture and evicts what the budget no longer holds; answers the texture.
    SDL_Texture* Keep(const Key& key, SDL_Texture* texture);
    void Evict();

    SDL_Renderer* renderer;
    std::size_t budget;
    std::size_t bytes = 0;
    int made = 0;
    std::list<Entry> entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> byKey;
    std::unordered_map<std::uint64_t, std::vector<int>> sidesOf;  // the SVG sides made of each picture
    std::unordered_set<std::uint64_t> failed;
    std::unique_ptr<Worker> worker;
    std::unordered_set<Key, KeyHash> asked;  // of the worker, not collected yet
};

}  // namespace tt
