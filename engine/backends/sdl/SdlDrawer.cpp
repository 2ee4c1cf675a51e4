#include "engine/backends/sdl/SdlDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backends/sdl/FontLibrary.h"

namespace tt {
namespace {

SDL_Color ToColor(const glm::vec4& c) {
    auto channel = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Two triangles over corners in the list's order (lower left, lower right, upper right, upper left), flipped
// to SDL's top-left origin and multiplied by `unit` into the renderer's pixels. v of the picture runs
// downwards from its top edge. SDL's software renderer copies a quad it recognises as an axis-aligned
// rectangle instead of rasterising two triangles, about ten times faster. It recognises one only when the
// first edge is vertical, hence the vertices start at the lower-right corner. Its copy cannot turn a picture,
// yet it also takes quarter-turned quads for rectangles (showing them unturned), so those are moved a
// hundredth of a pixel off axis to be drawn as triangles.
void DrawCorners(SDL_Renderer* renderer, SDL_Texture* texture, const glm::vec2 (&corners)[4], glm::vec2 uvMin,
                 glm::vec2 uvMax, SDL_Color color, float screenHeight, float unit) {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        int corner = (i + 1) % 4;
        vertices[i].position = {corners[corner].x * unit, (screenHeight - corners[corner].y) * unit};
        vertices[i].color = color;
        vertices[i].tex_coord = {uv[corner].x, uv[corner].y};
    }
    if (std::abs(corners[1].x - corners[0].x) * unit < 0.01f) vertices[0].position.x += 0.01f;
    SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6);
}

// A picture shown as a rectangle (any turn, mirrored or not, but not sheared) can go to SDL's copy, which its
// software renderer runs as a blit, several times faster than its triangle rasteriser. Fills in the copy's
// destination (SDL's top-left origin, in list pixels times `unit`), turn in degrees clockwise and mirroring;
// false for other shapes.
bool AsRectangle(const glm::vec2 (&corners)[4], float screenHeight, float unit, SDL_FRect& rect,
                 double& degrees, SDL_RendererFlip& flip) {
    auto sdl = [&](int i) { return glm::vec2(corners[i].x, screenHeight - corners[i].y) * unit; };
    // Along the picture's top edge, left to right, and down its left edge, top to bottom.
    glm::vec2 topLeft = sdl(3), across = sdl(2) - topLeft, down = sdl(0) - topLeft;
    float width = glm::length(across), height = glm::length(down);
    if (!(width >= 0.5f && height >= 0.5f)) return false;
    if (std::abs(glm::dot(across, down)) > 1e-3f * width * height) return false;  // sheared
    float cross = across.x * down.y - across.y * down.x;
    flip = cross < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    // Mirrored, the copy's left edge shows the picture's right one.
    glm::vec2 rectAcross = flip ? -across : across;
    degrees = std::atan2(double(rectAcross.y), double(rectAcross.x)) * (180.0 / 3.14159265358979323846);
    if (std::abs(degrees) < 1e-3) degrees = 0;
    // Half turns are mirrorings both ways, so upright, mirrored and upside-down pictures are all plain
    // copies.
    if (std::abs(std::abs(degrees) - 180) < 1e-3) {
        degrees = 0;
        flip = SDL_RendererFlip(flip ^ (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
    }
    glm::vec2 centre = (sdl(0) + sdl(2)) * 0.5f;
    rect = {centre.x - width / 2, centre.y - height / 2, width, height};
    return true;
}

// Exact copies of texts are keyed apart from those of pictures.
constexpr std::uint64_t kTextSource = std::uint64_t(1) << 63;

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer(renderer), textures(renderer), texts(renderer, fonts) {
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlDrawer::Draw(const DrawList& list) {
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    float scale = std::max(scaleX, scaleY);
    if (!(scale > 0)) scale = 1;
    screenHeight = float(list.screenHeight);
    // The software renderer scales every copy on its own, through a temporary picture and rounding each
    // rectangle apart; it draws one pixel per pixel instead, the drawer placing everything in them.
    unit = software ? scale : 1;
    if (software) SDL_RenderSetScale(renderer, 1, 1);
    exactBudget = std::size_t(double(ExactBudgetBytes) * double(std::max(1.f, unit * unit)));
    textures.Collect();
    ++frame;
    // Sizes of what is no longer drawn are forgotten now and then.
    if (frame % 600 == 0)
        std::erase_if(shownSizes, [&](const auto& s) { return s.second.frame + 2 < frame; });

    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_Color clear = ToColor(list.clearColor);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);  // for solid quads

    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItem::Kind::Quad) {
            if (SetClip(item.quad.clip)) DrawQuad(item.quad, scale);
        } else if (item.textIndex >= 0 && std::size_t(item.textIndex) < list.texts.size()) {
            const tt::DrawText& text = list.texts[std::size_t(item.textIndex)];
            if (SetClip(text.clip)) DrawText(text, scale);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    if (software) SDL_RenderSetScale(renderer, scaleX, scaleY);
}

void SdlDrawer::Prepare(const std::vector<PictureSize>& pictures) {
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    float scale = std::max(scaleX, scaleY);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    textures.Prepare(pictures, scale > 0 ? scale : 1, float(std::max({width, height, 1})));
}

bool SdlDrawer::SetClip(const ClipRect& clip) {
    if (!clip.enabled) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return true;
    }
    int left = int(std::lround(clip.x * unit)), right = int(std::lround((clip.x + clip.width) * unit));
    int top = int(std::lround((screenHeight - (clip.y + clip.height)) * unit)),
        bottom = int(std::lround((screenHeight - clip.y) * unit));
    // SDL takes an empty rectangle for "no clipping"; an empty clip shows nothing, so the item is skipped.
    if (right <= left || bottom <= top) return false;
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(renderer, &rect);
    return true;
}

void SdlDrawer::DrawQuad(const tt::DrawQuad& quad, float scale) {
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
        if (software &&
            CopyQuad(texture, quad.picture->id(), quad.objectId, quad.corners, quad.uvMin, quad.uvMax, color))
            return;
    }
    DrawCorners(renderer, texture, quad.corners, quad.uvMin, quad.uvMax, color, screenHeight, unit);
}

bool SdlDrawer::CopyQuad(SDL_Texture* texture, std::uint64_t source, std::uint32_t object,
                         const glm::vec2 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax, SDL_Color color) {
    SDL_FRect rect;
    double degrees = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (uvMin.x > uvMax.x || uvMin.y > uvMax.y) return false;
    if (!AsRectangle(corners, screenHeight, unit, rect, degrees, flip)) return false;
    int textureWidth = 0, textureHeight = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0) return false;
    SDL_Rect part{int(std::lround(uvMin.x * float(textureWidth))),
                  int(std::lround(uvMin.y * float(textureHeight))), 0, 0};
    part.w = int(std::lround(uvMax.x * float(textureWidth))) - part.x;
    part.h = int(std::lround(uvMax.y * float(textureHeight))) - part.y;
    if (part.w <= 0 || part.h <= 0) return false;

    // The renderer scales with blending by first scaling into a temporary picture, for every copy, which
    // costs as much as the blending itself. The part shown is instead copied from a texture of exactly its
    // size, so it is blended straight in.
    int width = int(std::lround(rect.w)), height = int(std::lround(rect.h));
    int mirror = degrees == 0 ? int(flip) : 0;
    const Exact* exactCopy = nullptr;
    const Exact* turned = nullptr;
    // An object's picture changing size from frame to frame (a scale tween) is scaled as it is drawn until
    // it holds still: a copy made for every step costs more than the scaling it would save.
    auto [at, first] = shownSizes.try_emplace(source * 1000003u + object);
    Shown& shown = at->second;
    holdCopies = !first && shown.frame + 1 == frame && (shown.width != width || shown.height != height);
    shown = {width, height, frame};
    if (width * height <= 4096 * 4096) {
        if (degrees != 0) {
            // A turned picture is turned once into a copy of its own, so that a steady frame only blends it;
            // the upright copy it is turned from is needed only to make it.
            ExactKey key =
                TurnedKey(KeyOf(source, textureWidth, uvMin, uvMax, width, height, 0), degrees, flip);
            turned = Found(key);
            if (!turned)
                if (const Exact* upright = ExactCopy(source, texture, uvMin, uvMax, part, width, height, 0))
                    turned = TurnedCopy(*upright, key, degrees);
        }
        exactCopy = turned ? turned : ExactCopy(source, texture, uvMin, uvMax, part, width, height, mirror);
    }
    SDL_Texture* copy = exactCopy ? exactCopy->texture : nullptr;
    // Otherwise upright pictures go through the triangles, which SDL already copies as a rectangle.
    if (!copy && degrees == 0 && flip == SDL_FLIP_NONE) return false;

    SDL_Texture* drawn = copy ? copy : texture;
    SDL_SetTextureColorMod(drawn, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(drawn, color.a);
    if (copy) {
        SDL_Rect target{int(std::lround(rect.x + rect.w / 2 - float(width) / 2)),
                        int(std::lround(rect.y + rect.h / 2 - float(height) / 2)), width, height};
        if (turned) {
            // Its box is centred where the upright copy would be, with a margin of whole pixels each side.
            target = {target.x - (turned->key.width - width) / 2,
                      target.y - (turned->key.height - height) / 2, turned->key.width, turned->key.height};
            SDL_RenderCopy(renderer, copy, nullptr, &target);
        } else if (degrees == 0) {
            bool plain = exactCopy->opaque && color.a == 255;
            if (plain) SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer, copy, nullptr, &target);  // mirrored in the copy itself
            if (plain) {
                SDL_RenderFlush(renderer);  // the mode is read when the copy runs
                SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
            }
        } else {
            // Exact copies sample nearest, as the renderer's triangles would: a smooth turn costs twice as
            // much.
            SDL_RenderCopyEx(renderer, copy, nullptr, &target, degrees, nullptr, flip);
        }
    } else if (degrees == 0) {
        SDL_RenderCopyExF(renderer, texture, &part, &rect, 0, nullptr, flip);
    } else {
        // The mode is read when the copy runs, hence the flush before it goes back.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        SDL_RenderCopyExF(renderer, texture, &part, &rect, degrees, nullptr, flip);
        SDL_RenderFlush(renderer);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    SDL_SetTextureColorMod(drawn, 255, 255, 255);
    SDL_SetTextureAlphaMod(drawn, 255);
    return true;
}

const SdlDrawer::Exact* SdlDrawer::ExactCopy(std::uint64_t source, SDL_Texture* texture, glm::vec2 uvMin,
                                             glm::vec2 uvMax, const SDL_Rect& part, int width, int height,
                                             int flip) {
    if (width <= 0 || height <= 0) return nullptr;
    Uint32 format = 0;
    int from = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, &from, nullptr) != 0 || SDL_BYTESPERPIXEL(format) != 4)
        return nullptr;
    ExactKey key = KeyOf(source, from, uvMin, uvMax, width, height, flip);
    std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (const Exact* found = Found(key)) return found;
    if (holdCopies || !Room(bytes)) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    // Scaled smoothly once, without blending, into the copy; the renderer keeps the window's own viewport,
    // clip and scale aside while it draws into a texture.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, copy) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    bool whole = part.x == 0 && part.y == 0 && uvMax == glm::vec2(1, 1);
    SDL_RenderCopy(renderer, texture, whole ? nullptr : &part, nullptr);
    SDL_RenderFlush(renderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Read back to mirror it in memory and to learn whether it is opaque: an opaque copy shown at full alpha
    // is copied row by row instead of blended, several times faster for backgrounds.
    std::vector<Uint32> pixels(std::size_t(width) * std::size_t(height));
    bool read = SDL_RenderReadPixels(renderer, nullptr, format, pixels.data(), width * 4) == 0;
    SDL_SetRenderTarget(renderer, previous);
    if (!read) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    if (flip) {
        SDL_DestroyTexture(copy);
        copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!copy) return nullptr;
        if (flip & SDL_FLIP_HORIZONTAL)
            for (int y = 0; y < height; ++y)
                std::reverse(pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
        if (flip & SDL_FLIP_VERTICAL)
            for (int y = 0; y < height / 2; ++y)
                std::swap_ranges(pixels.begin() + y * width, pixels.begin() + (y + 1) * width,
                                 pixels.begin() + (height - 1 - y) * width);
        SDL_UpdateTexture(copy, nullptr, pixels.data(), width * 4);
    }
    bool opaque = false;
    if (SDL_PixelFormat* described = SDL_AllocFormat(format)) {
        Uint32 alpha = described->Amask;
        opaque =
            std::all_of(pixels.begin(), pixels.end(), [alpha](Uint32 p) { return (p & alpha) == alpha; });
        SDL_FreeFormat(described);
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);

    return Keep(key, copy, opaque);
}

const SdlDrawer::Exact* SdlDrawer::Keep(const ExactKey& key, SDL_Texture* copy, bool opaque) {
    exact.push_front({key, copy, frame, opaque});
    exactByKey[key] = exact.begin();
    exactBytes += std::size_t(key.width) * std::size_t(key.height) * 4;
    while (exactBytes > exactBudget && exact.size() > 1 && exact.back().frame != frame) {
        Exact& oldest = exact.back();
        exactBytes -= std::size_t(oldest.key.width) * std::size_t(oldest.key.height) * 4;
        SDL_DestroyTexture(oldest.texture);
        exactByKey.erase(oldest.key);
        exact.pop_back();
    }
    return &exact.front();
}

const SdlDrawer::Exact* SdlDrawer::Found(const ExactKey& key) {
    auto it = exactByKey.find(key);
    if (it == exactByKey.end()) return nullptr;
    exact.splice(exact.begin(), exact, it->second);
    it->second->frame = frame;
    return &*it->second;
}

bool SdlDrawer::Room(std::size_t bytes) const {
    // When this frame's copies alone fill the budget, the rest of it is drawn from the textures: evicting
    // copies still in use would make every one of them again every frame.
    return exactBytes + bytes <= exactBudget || exact.empty() || exact.back().frame != frame;
}

SdlDrawer::ExactKey SdlDrawer::KeyOf(std::uint64_t source, int from, glm::vec2 uvMin, glm::vec2 uvMax,
                                     int width, int height, int flip) {
    auto fixed = [](float uv) { return int(std::lround(uv * 65536.f)); };
    return {source, from, {fixed(uvMin.x), fixed(uvMin.y), fixed(uvMax.x), fixed(uvMax.y)}, width, height,
            flip,   0};
}

SdlDrawer::ExactKey SdlDrawer::TurnedKey(ExactKey upright, double degrees, int flip) {
    const double radians = degrees * (3.14159265358979323846 / 180), c = std::cos(radians),
                 s = std::sin(radians);
    const int width = upright.width, height = upright.height;
    // The turned box, a whole number of pixels larger on each side so that both stay centred alike.
    auto grown = [](int side, double turned) { return side + 2 * int(std::ceil((turned - side) / 2)) + 2; };
    upright.width = grown(width, std::abs(width * c) + std::abs(height * s));
    upright.height = grown(height, std::abs(width * s) + std::abs(height * c));
    upright.flip = flip;
    upright.turn = int(std::lround(degrees * 1000));
    return upright;
}

const SdlDrawer::Exact* SdlDrawer::TurnedCopy(const Exact& upright, const ExactKey& key, double degrees) {
    const int width = upright.key.width, height = upright.key.height;
    const int boxWidth = key.width, boxHeight = key.height, flip = key.flip;
    const double radians = degrees * (3.14159265358979323846 / 180), c = std::cos(radians),
                 s = std::sin(radians);
    std::size_t bytes = std::size_t(boxWidth) * std::size_t(boxHeight) * 4;
    if (holdCopies || !Room(bytes) || bytes > std::size_t(4096) * 4096 * 4) return nullptr;

    Uint32 format = 0;
    if (SDL_QueryTexture(upright.texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    std::vector<Uint32> source(std::size_t(width) * std::size_t(height));
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, upright.texture) != 0) return nullptr;
    bool read = SDL_RenderReadPixels(renderer, nullptr, format, source.data(), width * 4) == 0;
    SDL_SetRenderTarget(renderer, previous);
    if (!read) return nullptr;
    // Each pixel of the box takes the picture's pixel under its centre (nearest, as the renderer's own turn),
    // turned clockwise about the box's centre and mirrored as asked.
    std::vector<Uint32> pixels(std::size_t(boxWidth) * std::size_t(boxHeight), 0);
    for (int y = 0; y < boxHeight; ++y)
        for (int x = 0; x < boxWidth; ++x) {
            double dx = x + 0.5 - boxWidth / 2.0, dy = y + 0.5 - boxHeight / 2.0;
            int sx = int(std::floor(dx * c + dy * s + width / 2.0));
            int sy = int(std::floor(-dx * s + dy * c + height / 2.0));
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            if (flip & SDL_FLIP_HORIZONTAL) sx = width - 1 - sx;
            if (flip & SDL_FLIP_VERTICAL) sy = height - 1 - sy;
            pixels[std::size_t(y) * std::size_t(boxWidth) + std::size_t(x)] =
                source[std::size_t(sy) * std::size_t(width) + std::size_t(sx)];
        }
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, boxWidth, boxHeight);
    if (!copy) return nullptr;
    SDL_UpdateTexture(copy, nullptr, pixels.data(), boxWidth * 4);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
    return Keep(key, copy, false);
}

void SdlDrawer::ClearCaches() {
    for (Exact& e : exact) SDL_DestroyTexture(e.texture);
    exact.clear();
    exactByKey.clear();
    exactBytes = 0;
    shownSizes.clear();
    textures.Clear();
    texts.Clear();
}

SdlDrawer::~SdlDrawer() {
    for (Exact& e : exact) SDL_DestroyTexture(e.texture);
}

void SdlDrawer::DrawText(const tt::DrawText& text, float scale) {
    float boxWidth = glm::length(text.xAxis), boxHeight = glm::length(text.yAxis);
    SDL_Color color = ToColor(text.color);
    if (text.text.empty() || !(boxWidth > 0) || !(boxHeight > 0) || !(text.fontSize > 0) || color.a == 0)
        return;
    TextCache::Result rendered =
        texts.Get(text.text, text.fontSize * scale, text.bold, text.align, boxWidth * scale);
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
    if (software &&
        CopyQuad(rendered.texture, kTextSource | rendered.id, text.objectId, corners, {0, 0}, {1, 1}, color))
        return;
    DrawCorners(renderer, rendered.texture, corners, {0, 0}, {1, 1}, color, screenHeight, unit);
}

}  // namespace tt
