#pragma once
#include <glm/glm.hpp>
#include <string>

namespace tt {

class FontLibrary;

// The wrap width, in the pixels a text is rendered at (`pixelSize`), of a box `wrapWidth` units wide
// for text of `fontSize` units; 0 (break only at line breaks) for no width.
int WrapPixels(float wrapWidth, float fontSize, int pixelSize);

// The size, in the units of `fontSize`, of the block a text is drawn as: broken into lines to fit
// `wrapWidth` exactly as it is drawn. Zero when there is no font or nothing to draw.
glm::vec2 MeasureTextBlock(FontLibrary& fonts, const std::string& text, float fontSize, bool bold,
                           float wrapWidth);

}  // namespace tt
