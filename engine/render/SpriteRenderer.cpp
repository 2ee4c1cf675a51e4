/*
 * Turns a sprite into a textured quad for the render queue. The component registers with the
 * RenderSystem while enabled. Submit, ListPictures and WorldCorners all start from LocalCorners,
 * so the quad drawn, the picture size reported and the world corners agree on pivot and flips. The
 * corner order set there must hold throughout, since ListPictures picks corners by index.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace tt {

void SpriteRenderer::OnEnable() {
    if (auto* rs = runtime().GetSystem<RenderSystem>()) rs->Add(*this);
}

void SpriteRenderer::OnDisable() {
    if (auto* rs = runtime().GetSystem<RenderSystem>()) rs->Remove(*this);
}

namespace {
// Sprite-local corners around the pivot, in world units, flips applied.
void LocalCorners(const Sprite& s, bool flipX, bool flipY, glm::vec2 (&out)[4]) {
    glm::vec2 size = s.WorldSize();
    // A 200 x 100 pixel rectangle at 100 pixels per unit is 2 x 1 units; with pivot (0.25, 0) left
    // is -0.5, right 1.5, bottom 0 and top 1.
    float left = -s.pivot.x * size.x, right = left + size.x;
    float bottom = -s.pivot.y * size.y, top = bottom + size.y;
    // The pivot is the origin here, so negating both edges mirrors about it: -0.5 and 1.5 become
    // 0.5 and -1.5. Left is then the greater number, and the corners keep their indices, which is
    // what turns the picture over.
    if (flipX) {
        left = -left;
        right = -right;
    }
    if (flipY) {
        bottom = -bottom;
        top = -top;
    }
    out[0] = {left, bottom};
    out[1] = {right, bottom};
    out[2] = {right, top};
    out[3] = {left, top};
}
}  // namespace

void SpriteRenderer::ApplySprite(const Sprite& s, DrawQuad& q) {
    q.picture = s.picture.get();
    q.uvMin = {0, 0};
    q.uvMax = {1, 1};
    // Without a picture, or with one of no size, the full 0..1 range stays and nothing is divided
    // by zero.
    if (const Picture* p = q.picture; p && p->width() > 0 && p->height() > 0) {
        const glm::vec4& r = s.rect;
        // A cell at x 100, 100 wide, in a picture 400 wide runs from u 0.25 to 0.5.
        q.uvMin = {r.x / p->width(), r.y / p->height()};
        q.uvMax = {(r.x + r.z) / p->width(), (r.y + r.w) / p->height()};
    }
}

bool SpriteRenderer::WorldCorners(glm::vec3 (&corners)[4]) const {
    if (!sprite) return false;
    glm::vec2 local[4];
    LocalCorners(*sprite, flipX, flipY, local);
    const glm::mat4& m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(local[i], 0, 1));
    return true;
}

void SpriteRenderer::Submit(RenderQueue& queue, const Camera& camera, const Screen& screen) {
    if (!sprite) return;
    const glm::mat4 toScreen = queue.worldToScreen() * transform().localToWorldMatrix();
    // The matrix's last column is where the local origin lands, and the pivot is that origin.
    float depth = toScreen[3].z;  // the pivot's distance in front of the camera
    // The sprite is kept or dropped whole by its pivot's depth, even when it is tilted and some
    // corners lie beyond a plane.
    if (depth < camera.nearClipPlane || depth > camera.farClipPlane) return;

    glm::vec2 local[4];
    LocalCorners(*sprite, flipX, flipY, local);
    DrawQuad q;
    ApplySprite(*sprite, q);
    for (int i = 0; i < 4; ++i) q.corners[i] = glm::vec2(toScreen * glm::vec4(local[i], 0, 1));
    q.color = color;
    q.objectId = gameObject().id().index;
    queue.AddQuad({sortingLayer, sortingOrder, depth}, q);
}

void SpriteRenderer::ListPictures(const glm::mat4& worldToScreen, std::vector<PictureSize>& out) const {
    if (!sprite) return;
    const glm::mat4 toScreen = worldToScreen * transform().localToWorldMatrix();
    glm::vec2 local[4];
    LocalCorners(*sprite, flipX, flipY, local);
    auto screen = [&](int i) { return glm::vec2(toScreen * glm::vec4(local[i], 0, 1)); };
    // Corners 0, 1 and 3 are lower left, lower right and upper left: the two edges ListShown
    // measures.
    sprite->ListShown(screen(0), screen(1), screen(3), out);
}

}  // namespace tt
