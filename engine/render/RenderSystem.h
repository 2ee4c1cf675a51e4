#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Screen.h"

namespace tt {

class Backend;
class Component;
class GameObject;

// A picture of part of a frame, answered when that frame is drawn.
struct FramePicture {
    bool answered = false;
    // None where the backend draws nothing.
    std::optional<Pixels> pixels;
};

// Builds the frame's draw list in the Draw phase from every registered contributor (world sprites,
// particle systems, interface canvases), seen through the main camera, and hands it to the backend.
// Holds the screen, which follows the backend's size at the start of every frame.
class RenderSystem : public RuntimeSystem {
  public:
    RenderSystem() = default;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    ~RenderSystem() override;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    void SetBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }

    // The enabled camera on the object tagged "MainCamera", else the first enabled camera; null when
    // there is none (the frame is then drawn through a default camera at (0, 0, -10)).
    Camera* mainCamera() const;

    // Contributors draw in registration order where their sort keys tie.
    void Add(RenderContributor& contributor);
    void Remove(RenderContributor& contributor);
    // Cameras register themselves while enabled.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // A picture of what the objects under `roots` (and nothing else: no button or effect over them)
    // draw in this frame within `area` (screen pixels), at width x height pixels on the frame's clear
    // colour. Answered by this frame's Draw, before the frame is presented.
    std::shared_ptr<const FramePicture> RequestPicture(std::vector<Ref<GameObject>> roots, ClipRect area,
                                                       int width, int height);

    // The list built by the last Draw.
    const DrawList& lastDrawList() const { return drawList_; }
    // What the object itself (not its children) put on screen in the last frame, in drawing order.
    std::vector<DrawQuad> VisibleQuadsOf(const GameObject& object) const;
    // Index in the last list of the first item the object drew (quad or text); -1 when none.
    int DrawOrderOf(const GameObject& object) const;

    void BeginFrame(Runtime& runtime) override;
    void Draw(Runtime& runtime) override;
    // Hands the backend every picture the loaded scenes' objects may draw (PictureSource), hidden ones
    // included, at the size they would be drawn now.
    void SceneLoaded(Runtime& runtime, Scene& scene) override;

  private:
    struct Slot {
        RenderContributor* contributor;
        const Component* component;  // the contributor as a component, when it is one
    };
    void AdoptExisting(Runtime& runtime);
    void Compact();
    void AnswerPictures();

    struct PictureRequest {
        std::vector<Ref<GameObject>> roots;
        ClipRect area;
        int width, height;
        std::shared_ptr<FramePicture> answer;
    };
    std::vector<PictureRequest> pictures_;

    Screen screen_;
    Backend* backend_ = nullptr;
    std::vector<Slot> contributors_;
    std::vector<Camera*> cameras_;
    RenderQueue queue_;
    DrawList drawList_;
    Camera defaultCamera_;
    bool drawing_ = false;
    bool needsCompaction_ = false;
    bool adopted_ = false;
};

}  // namespace tt
