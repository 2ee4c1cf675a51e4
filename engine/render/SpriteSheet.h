#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace tt {

class Resources;
class Runtime;

// One picture cut into a grid of equal sprites. A sheet "art/cats" is the picture "art/cats.svg" with
// its grid described beside it in "art/cats.sheet.json": {"columns": 4, "rows": 2}. The sprites run
// along the rows from the top left and are named after the picture with their index ("cats_0", ...).
class SpriteSheet {
  public:
    // The sprites of a picture cut into columns x rows; empty when the grid or the picture is empty.
    static std::vector<SpritePtr> Cut(const PicturePtr& picture, int columns, int rows,
                                      float pixelsPerUnit = 100);

    // The sheet at `path` (relative to the assets root, without extension), read afresh. A missing or
    // malformed sheet logs a warning and gives no sprites.
    static std::vector<SpritePtr> Read(const Resources& resources, std::string_view path);

    // The sheet read from the runtime's resources once per runtime: later loads give the very same
    // sprites, so that a sprite can be recognised as the k-th of its sheet.
    static const std::vector<SpritePtr>& Load(Runtime& runtime, std::string_view path);

    // The position of `sprite` in `sheet`, or -1.
    static int IndexOf(const std::vector<SpritePtr>& sheet, const SpritePtr& sprite);
};

}  // namespace tt
