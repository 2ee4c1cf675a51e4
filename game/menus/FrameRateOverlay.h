#pragma once
#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"

namespace tt {

class GameObject;

// The developer's frame-rate readout over every scene: hidden unless asked for at start, switched
// on and off by the frame-rate key. It is built the first time it shows and then survives scene
// loads; it takes no presses.
class FrameRateOverlay : public RuntimeSystem {
  public:
    static constexpr const char* RootName = "FrameRate";

    explicit FrameRateOverlay(bool shown) : shown_(shown) {}

    // Installs the overlay once per runtime; a second call only sets whether it shows.
    static FrameRateOverlay& Install(Runtime& runtime, bool shown);

    bool shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }
    // The overlay's canvas; empty until it first shows.
    const Ref<GameObject>& root() const { return root_; }

    void RouteInput(Runtime& runtime) override;

  private:
    GameObject& Build(Runtime& runtime);

    bool shown_;
    Ref<GameObject> root_;
};

}  // namespace tt
