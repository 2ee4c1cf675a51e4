/*
 * Loads a picture with its grid description and cuts it into equal sprites. Load is the cached way
 * in: it calls Read once for a path and keeps the result with the runtime, while Read builds new
 * sprites on each call. Both end in Cut, which fixes the order and names of the sprites. IndexOf
 * relies on the cache, because it recognises a sprite by pointer.
 */
#include "engine/render/SpriteSheet.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Picture.h"
#include "engine/platform/Resources.h"

namespace tt {

namespace {

// Far more sprites than any sheet needs; a description asking for more is taken as damaged.
constexpr int MaxCells = 4096;

std::vector<SpritePtr> LoadSheet(const Resources& resources, const std::string& path) {
    const auto svg = resources.LoadBytes(path + ".svg");
    const auto description = resources.LoadBytes(path + ".sheet.json");
    if (!svg || !description) {
        Log::Warning("No sprite sheet '" + path + "' (needs " + path + ".svg and " + path + ".sheet.json)");
        return {};
    }
    // The final false turns parse exceptions off: damaged text gives a discarded value, which is
    // not an object, so count returns 0 and the sheet is refused below.
    const auto json = nlohmann::json::parse(description->begin(), description->end(), nullptr, false);
    const auto count = [&](const char* key) {
        if (!json.is_object() || !json.contains(key) || !json[key].is_number_integer()) return 0;
        // Read as long long so that the range test comes before the narrowing to int.
        const auto n = json[key].get<long long>();
        return n > 0 && n <= MaxCells ? int(n) : 0;
    };
    const int columns = count("columns"), rows = count("rows");
    // Each factor is at most 4096, so the product fits in an int. The total is limited too: 100 x
    // 50 passes both single tests but makes 5000 cells and is refused.
    if (columns == 0 || rows == 0 || columns * rows > MaxCells) {
        Log::Warning("Sprite sheet '" + path + "' needs whole numbers \"columns\" and \"rows\" above 0");
        return {};
    }
    // "art/cats" gives "cats". Without a slash, npos + 1 wraps to 0 and the whole path is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    auto picture = Picture::FromSvg(std::string(svg->begin(), svg->end()), name);
    auto sprites = SpriteSheet::Cut(picture, columns, rows);
    // The grid was checked above, so an empty result here comes from the picture.
    if (sprites.empty()) Log::Warning("Sprite sheet '" + path + "' has a picture without a size");
    return sprites;
}

}  // namespace

std::vector<SpritePtr> SpriteSheet::Cut(const PicturePtr& picture, int columns, int rows,
                                        float pixelsPerUnit) {
    std::vector<SpritePtr> sprites;
    if (!picture || columns <= 0 || rows <= 0 || !(picture->width() > 0) || !(picture->height() > 0))
        return sprites;
    // The cell size is not rounded: a picture 250 wide in 4 columns gives cells 62.5 wide.
    const float w = picture->width() / float(columns), h = picture->height() / float(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            auto s = std::make_shared<Sprite>();
            // The size before the push is the new sprite's index, row * columns + column: in a 4 x
            // 2 sheet, row 1 and column 2 give 6.
            s->name = picture->name() + "_" + std::to_string(sprites.size());
            s->picture = picture;
            s->rect = {float(column) * w, float(row) * h, w, h};
            s->pixelsPerUnit = pixelsPerUnit;
            sprites.push_back(std::move(s));
        }
    return sprites;
}

std::vector<SpritePtr> SpriteSheet::Read(const Resources& resources, std::string_view path) {
    return LoadSheet(resources, std::string(path));
}

namespace {
// std::less<> lets find take a string_view without building a std::string first.
struct LoadedSheets {
    std::map<std::string, std::vector<SpritePtr>, std::less<>> byPath;
};
}  // namespace

// The reference stays good while other sheets are added, since a std::map does not move its
// entries. An empty result is kept as well, so a missing sheet is not looked for again in the same
// runtime.
const std::vector<SpritePtr>& SpriteSheet::Load(Runtime& runtime, std::string_view path) {
    auto& sheets = runtime.Local<LoadedSheets>().byPath;
    auto it = sheets.find(path);
    if (it == sheets.end()) it = sheets.emplace(std::string(path), Read(runtime.resources(), path)).first;
    return it->second;
}

// Compares pointers, not contents: an equal sprite from a separate Read or Cut gives -1.
int SpriteSheet::IndexOf(const std::vector<SpritePtr>& sheet, const SpritePtr& sprite) {
    if (!sprite) return -1;
    for (std::size_t k = 0; k < sheet.size(); ++k)
        if (sheet[k] == sprite) return int(k);
    return -1;
}

}  // namespace tt
