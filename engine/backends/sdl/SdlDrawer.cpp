#include "engine/backends/sdl/SdlDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/FontLibrary.h"

namespace tt {

namespace {

SDL_Color ToColor(const glm::vec4& c) {
    auto channel = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Two triangles over corners in the list's order (lower left, lower right, upper right, upper left), flipped to
// SDL's top-left origin. v of the picture runs downwards from its top edge.
// SDL's software renderer copies a quad it recognises as an axis-aligned rectangle instead of rasterising two
// triangles, about ten times faster. It recognises one only when the first edge is vertical, hence the vertices
// start at the lower-right corner. Its copy cannot turn a picture, yet it also takes quarter-turned quads for
// rectangles (showing them unturned), so those are moved a hundredth of a pixel off axis to be drawn as triangles.
void DrawCorners(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&corners)[4], glm::vec2 uvMin,
                 glm::vec2 uvMax, SDL_Color color, float screenHeight) {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        int corner = (i + 1) % 4;
        vertices[i].position = {corners[corner].x, screenHeight - corners[corner].y};
        vertices[i].color = color;
        vertices[i].tex_coord = {uv[corner].x, uv[corner].y};
    }
    if (std::abs(corners[1].x - corners[0].x) < 0.01f) vertices[0].position.x += 0.01f;
    SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6);
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer(renderer), textures(renderer), texts(renderer, fonts) {}

void SdlDrawer::Draw(const DrawList& list) {
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    float scale = std::max(scaleX, scaleY);
    if (!(scale > 0)) scale = 1;
    float screenHeight = float(list.screenHeight);

    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_Color clear = ToColor(list.clearColor);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);  // for solid quads

    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItem::Kind::Quad) {
            if (SetClip(item.quad.clip, screenHeight)) DrawQuad(item.quad, screenHeight, scale);
        } else if (item.textIndex >= 0 && std::size_t(item.textIndex) < list.texts.size()) {
            const tt::DrawText& text = list.texts[std::size_t(item.textIndex)];
            if (SetClip(text.clip, screenHeight)) DrawText(text, screenHeight, scale);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool SdlDrawer::SetClip(const ClipRect& clip, float screenHeight) {
    if (!clip.enabled) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return true;
    }
    int left = int(std::lround(clip.x)), right = int(std::lround(clip.x + clip.width));
    int top = int(std::lround(screenHeight - (clip.y + clip.height))), bottom = int(std::lround(screenHeight - clip.y));
    // SDL takes an empty rectangle for "no clipping"; an empty clip shows nothing, so the item is skipped.
    if (right <= left || bottom <= top) return false;
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(renderer, &rect);
    return true;
}

void SdlDrawer::DrawQuad(const tt::DrawQuad& quad, float screenHeight, float scale) {
    SDL_Color color = ToColor(quad.color);
    if (color.a == 0) return;
    SDL_Texture* texture = nullptr;
    if (quad.picture) {
        // The on-screen size of the whole picture, of which the uv rectangle shows a part.
        glm::vec2 span = glm::abs(quad.uvMax - quad.uvMin);
        float width = glm::length(quad.corners[1] - quad.corners[0]) / std::max(span.x, 1e-3f) * scale;
        float height = glm::length(quad.corners[3] - quad.corners[0]) / std::max(span.y, 1e-3f) * scale;
        texture = textures.Get(*quad.picture, width, height);
        if (!texture) return;  // already logged; a solid block in its place would mislead
    }
    DrawCorners(renderer, texture, quad.corners, quad.uvMin, quad.uvMax, color, screenHeight);
}

void SdlDrawer::DrawText(const tt::DrawText& text, float screenHeight, float scale) {
    float boxWidth = glm::length(text.xAxis), boxHeight = glm::length(text.yAxis);
    SDL_Color color = ToColor(text.color);
    if (text.text.empty() || !(boxWidth > 0) || !(boxHeight > 0) || !(text.fontSize > 0) || color.a == 0) return;
    TextCache::Result rendered = texts.Get(text.text, text.fontSize * scale, text.bold, text.align, boxWidth * scale);
    if (!rendered.texture) return;

    // Texture pixels to list pixels; the block is aligned horizontally and centred vertically in the box.
    float k = text.fontSize / float(rendered.pixelSize);
    float width = float(rendered.width) * k, height = float(rendered.height) * k;
    float x = text.align == TextAlign::Left     ? 0.f
              : text.align == TextAlign::Center ? (boxWidth - width) / 2
                                                : boxWidth - width;
    float y = (boxHeight - height) / 2;
    glm::vec2 ux = text.xAxis / boxWidth, uy = text.yAxis / boxHeight;
    glm::vec2 lowerLeft = text.origin + ux * x + uy * y;
    const glm::vec2 corners[4] = {lowerLeft, lowerLeft + ux * width, lowerLeft + ux * width + uy * height,
                                  lowerLeft + uy * height};
    DrawCorners(renderer, rendered.texture, corners, {0, 0}, {1, 1}, color, screenHeight);
}

}  // namespace tt
