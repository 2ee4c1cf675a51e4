#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"

namespace tt {

class Camera;
class RenderQueue;
class RenderSystem;

// Where an item goes in the frame's drawing order: by sorting layer, then sorting order, then farther
// from the camera first, then in the order items were submitted.
struct RenderSortKey {
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0;  // distance in front of the camera
};

// Anything that puts items on screen each frame: world sprites, particle systems, interface canvases.
// Register with RenderSystem::Add while it should draw and Remove when it stops; a contributor that is
// a component is skipped while it is not active and enabled, and one that goes away unregisters itself.
class RenderContributor {
  public:
    RenderContributor() = default;
    // Registration belongs to the instance: a copy starts unregistered.
    RenderContributor(const RenderContributor&) {}
    RenderContributor& operator=(const RenderContributor&) { return *this; }
    virtual ~RenderContributor();

    virtual void Submit(RenderQueue& queue, const Camera& camera, const Screen& screen) = 0;
    bool registered() const { return system_ != nullptr; }

  private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
};

// The items of one frame, collected from every contributor, then sorted into a DrawList. Buffers are
// kept from frame to frame, so a steady frame allocates nothing.
class RenderQueue {
  public:
    // Starts a frame seen through `camera` on `screen`.
    void Begin(const Screen& screen, const Camera& camera);

    // Adds a quad in screen pixels. False when it was culled: wholly off the screen or outside its
    // clip rectangle, fully transparent, without area, or not finite.
    bool AddQuad(const RenderSortKey& key, const DrawQuad& quad);
    // Texts are never culled: a run may overflow its box.
    void AddText(const RenderSortKey& key, const DrawText& text);

    // Sorts this frame's items into `out` (its clear colour and screen size are left to the caller).
    void Finish(DrawList& out);

    const Screen& screen() const { return screen_; }
    // World to screen pixels (x, y) and camera distance (z) for this frame's camera.
    const glm::mat4& worldToScreen() const { return worldToScreen_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    int submittedCount() const { return int(sequence_); }
    int culledCount() const { return culled_; }

  private:
    struct Entry {
        int sortingLayer;
        int sortingOrder;
        float depth;
        std::uint32_t sequence;
        std::uint32_t index;  // into quads_ or texts_
        bool text;
    };

    Screen screen_;
    glm::mat4 worldToScreen_{1};
    float pixelsPerUnit_ = 128;
    std::vector<Entry> entries_;
    // Finish's buffers: the distinct sort keys of the frame and the entries grouped by them.
    std::vector<Entry> groupKeys_;
    std::vector<std::uint32_t> groupOf_, groupStart_, groupRank_;
    std::vector<Entry> sorted_;
    std::vector<DrawQuad> quads_;
    std::vector<DrawText> texts_;  // slots are reused so their strings keep their buffers
    std::size_t textCount_ = 0;
    std::uint32_t sequence_ = 0;
    int culled_ = 0;
};

}  // namespace tt
