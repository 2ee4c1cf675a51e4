#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputJournal.h"
#include "engine/input/PointerHandlers.h"

namespace tt {

class Backend;
class Component;
class GameObject;
class InputSystem;

// Something that produces input events frame by frame (a scripted pointer, a bot). Asked once per
// frame, at the start of the frame, for that frame's events.
class InputSource {
  public:
    virtual ~InputSource();
    virtual void Poll(long frame, std::vector<InputEvent>& out) = 0;

  protected:
    InputSystem* attachedSystem() const { return system_; }

  private:
    friend class InputSystem;
    InputSystem* system_ = nullptr;
};

// The input module in the frame loop. At the start of a frame it takes the events that arrived since
// the last one (from the backend, a replayed journal, events pushed directly and the input sources),
// records them when a journal writer is set, and turns them into this frame's Input. In the routing
// phase it delivers the pointer events of the frame, in their order, to the handlers of the elements
// the providers find under the pointer.
class InputSystem : public RuntimeSystem {
  public:
    static constexpr float kDefaultDragThreshold = 10;  // pixels from the press point

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The runtime's input system, added when it has none.
    static InputSystem& Ensure(Runtime& runtime);
    // The system whose frame runs (or ran last, or was made last); null when there is none.
    static InputSystem* current();

    Input& input() { return input_; }
    const Input& input() const { return input_; }

    // Events from this backend are polled every frame (not owned; null for none).
    void SetBackend(Backend* backend) { backend_ = backend; }
    // Delivered at the start of the next frame, after the backend's events.
    void Push(const InputEvent& event) { pushed_.push_back(event); }
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);

    // Asked in priority order (lower first); the first element any of them finds takes the press.
    // Not owned: a provider removes itself before it goes.
    void AddProvider(PointerTargetProvider* provider);
    void RemoveProvider(PointerTargetProvider* provider);
    // The topmost element under a screen point, as a press there would find it (object null when none).
    PointerHit HitTest(const glm::vec2& screenPoint);

    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
    float dragThreshold() const { return dragThreshold_; }

    // Every event is written with the frame it was delivered on (not owned; null stops recording).
    void SetRecorder(JournalWriter* writer) { recorder_ = writer; }
    // Feeds the journal's events at their frames. While a replay is set, the backend's events are
    // dropped (a window close still quits), so the run sees exactly what was recorded.
    void StartReplay(InputJournal journal);
    void StopReplay() { replay_.reset(); }
    bool replaying() const { return replay_.has_value(); }
    // Every event of the replayed journal has been delivered.
    bool replayFinished() const { return replay_ && replayCursor_ >= replay_->entries.size(); }

    void BeginFrame(Runtime& runtime) override;
    void RouteInput(Runtime& runtime) override;

  private:
    struct PointerAction {
        InputEvent event;
        bool primary = false;
    };
    // One pointer from its press to its release.
    struct Press {
        int pointerId = 0;
        bool primary = false;
        long frame = 0;
        glm::vec2 pressPosition{0, 0};
        glm::vec2 position{0, 0};
        glm::vec2 pendingDelta{0, 0};  // movement not yet reported by a drag event
        Ref<GameObject> hit;           // the element under the press
        Ref<GameObject> upTarget, clickTarget, dragTarget;
        Ref<GameObject> collider;  // the collider's object when the primary pointer pressed one
        bool dragging = false;
        bool clickEligible = true;
    };

    void Gather(std::vector<InputEvent>& out);
    void OnPress(Runtime& runtime, const PointerAction& a);
    void OnMove(Runtime& runtime, const PointerAction& a);
    void OnRelease(Runtime& runtime, const PointerAction& a);
    void SendDrag(Runtime& runtime, Press& p);
    Press* FindPress(int pointerId);
    PointerEventData EventData(const Press& p, const glm::vec2& delta) const;

    Input input_;
    Backend* backend_ = nullptr;
    JournalWriter* recorder_ = nullptr;
    std::optional<InputJournal> replay_;
    size_t replayCursor_ = 0;
    bool replayEndReported_ = false;
    std::vector<InputEvent> pushed_, frameEvents_, polled_;
    std::vector<InputSource*> sources_;
    std::vector<InputSource*> askedSources_;  // the sources asked this frame
    std::vector<PointerTargetProvider*> providers_;
    std::vector<PointerHit> hits_;
    std::vector<PointerAction> actions_;
    std::vector<Press> presses_;
    float dragThreshold_ = kDefaultDragThreshold;
    long frame_ = 0;
};

}  // namespace tt
