#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tt {

class FontLibrary;

// Textures of strings, rendered white (colour comes from modulation when drawn, so it is not part of the
// key), wrapped within a width and aligned, kept in least-recently-used order within a memory budget. Destroy
// the cache before its renderer.
class TextCache {
  public:
    static constexpr std::size_t DefaultBudgetBytes = std::size_t(16) << 20;

    struct Result {
        SDL_Texture* texture = nullptr;  // null when nothing can be drawn
        int width = 0, height = 0;       // texture pixels
        int pixelSize = 0;  // font size it was rendered at: draw it scaled by fontSize / pixelSize
        // Different for every texture this cache makes, also one remade after eviction.
        std::uint64_t id = 0;
    };

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts, std::size_t budgetBytes = DefaultBudgetBytes);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text at `fontSize` pixels, its lines broken to fit `wrapWidth` pixels (0: only at line breaks) and
    // aligned within the widest. The texture stays valid until the next call.
    Result Get(const std::string& text, float fontSize, bool bold, TextAlign align, float wrapWidth);

    void Clear();
    std::size_t Bytes() const { return bytes; }
    std::size_t Count() const { return entries.size(); }
    int Made() const { return made; }

  private:
    struct Key {
        std::string text;
        int size;
        int wrap;
        bool bold;
        TextAlign align;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        Result result;
        std::size_t bytes;
    };

    void Evict();

    SDL_Renderer* renderer;
    FontLibrary& fonts;
    std::size_t budget;
    std::size_t bytes = 0;
    int made = 0;
    std::list<Entry> entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> byKey;
};

}  // namespace tt
