/*
 * Feeds queued input to the caller, keeps a copy of the last draw list, and rasterises a draw list
 * in software on request. Events wait in pending_ until a poll drains them, while Present
 * overwrites last_ and counts the call. DrawOffscreen works from its argument alone: it reads
 * neither last_ nor the configured screen size, and changes no member.
 */
#include "engine/backends/headless/HeadlessBackend.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tt {

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) {
    // Appends, so events already in out stay in front; the queue is then emptied so nothing is
    // delivered twice.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void HeadlessBackend::Present(const DrawList& list) {
    // Assigning into the kept list reuses its buffers.
    last_.screenWidth = list.screenWidth;
    last_.screenHeight = list.screenHeight;
    last_.clearColor = list.clearColor;
    last_.items = list.items;
    last_.texts = list.texts;
    ++presentCount_;
}

std::optional<Pixels> HeadlessBackend::DrawOffscreen(const DrawList& list) {
    Pixels out;
    // A zero or negative size still yields a one-pixel picture.
    out.width = std::max(list.screenWidth, 1);
    out.height = std::max(list.screenHeight, 1);
    // Blended in place, a byte a channel as the window's renderer does: a float canvas would hold four
    // times the picture while it is drawn.
    auto byte = [](float c) { return std::uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    const std::array<std::uint8_t, 4> clear{byte(list.clearColor.r), byte(list.clearColor.g),
                                            byte(list.clearColor.b), byte(list.clearColor.a)};
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) std::copy(clear.begin(), clear.end(), &out.rgba[i]);
    // Painted in list order, so later quads blend over earlier ones.
    for (const DrawItem& item : list.items) {
        if (item.kind != DrawItem::Kind::Quad) continue;
        const DrawQuad& q = item.quad;
        // The quad is taken as a parallelogram spanned from corner 0 by the edges to corners 1 and
        // 3; corner 2 only counts towards the bounding box.
        const glm::vec2 origin = q.corners[0];
        const glm::vec2 across = q.corners[1] - origin;
        const glm::vec2 up = q.corners[3] - origin;
        const float det = across.x * up.y - across.y * up.x;
        // A quad squashed to a line has no area, and det divides below.
        if (std::abs(det) < 1e-6f) continue;
        glm::vec2 low = origin, high = origin;
        for (const glm::vec2& c : q.corners) {
            low = glm::min(low, c);
            high = glm::max(high, c);
        }
        if (q.clip.enabled) {
            low = glm::max(low, glm::vec2(q.clip.x, q.clip.y));
            high = glm::min(high, glm::vec2(q.clip.x + q.clip.width, q.clip.y + q.clip.height));
        }
        // Rounded outwards and held inside the picture, so every write lands in the buffer: x from
        // 2.3 to 5.1 visits columns 2 to 5.
        const int x0 = std::max(0, int(std::floor(low.x))), x1 = std::min(out.width, int(std::ceil(high.x)));
        const int y0 = std::max(0, int(std::floor(low.y))), y1 = std::min(out.height, int(std::ceil(high.y)));
        const Pixels* texels = q.picture && q.picture->kind() == Picture::Kind::Pixels &&
                                       q.picture->pixels().width > 0 && q.picture->pixels().height > 0
                                   ? &q.picture->pixels()
                                   : nullptr;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Solves d = u * across + v * up at the pixel's centre. With across (10, 0), up
                // (0, 20) and d (5, 5), det is 200, u is 0.5 and v is 0.25.
                const glm::vec2 d = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - origin;
                const float u = (d.x * up.y - d.y * up.x) / det;
                const float v = (across.x * d.y - across.y * d.x) / det;
                if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                glm::vec4 colour = q.color;
                if (texels) {
                    // v runs upwards here and downwards in the picture.
                    const float tu = q.uvMin.x + u * (q.uvMax.x - q.uvMin.x);
                    const float tv = q.uvMax.y + v * (q.uvMin.y - q.uvMax.y);
                    // Nearest texel: in a picture 4 wide, 0.6 picks column 2, and 1.0 would give 4
                    // but is clamped to 3.
                    const int px = std::clamp(int(tu * float(texels->width)), 0, texels->width - 1);
                    const int py = std::clamp(int(tv * float(texels->height)), 0, texels->height - 1);
                    const std::uint8_t* t =
                        &texels->rgba[(std::size_t(py) * std::size_t(texels->width) + std::size_t(px)) * 4];
                    colour *= glm::vec4(t[0], t[1], t[2], t[3]) / 255.0f;
                }
                // Rows are kept top to bottom.
                std::uint8_t* dst =
                    &out.rgba[(std::size_t(out.height - 1 - y) * std::size_t(out.width) + std::size_t(x)) *
                              4];
                const float a = std::clamp(colour.a, 0.0f, 1.0f);
                // The colour is not premultiplied, so it is weighted by its alpha here: white at
                // 0.5 over black gives 128.
                for (int c = 0; c < 3; ++c) dst[c] = byte(colour[c] * a + float(dst[c]) / 255 * (1 - a));
                dst[3] = byte(a + float(dst[3]) / 255 * (1 - a));
            }
    }
    return out;
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

}  // namespace tt
