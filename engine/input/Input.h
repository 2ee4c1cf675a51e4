#pragma once
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/InputEvent.h"

namespace tt {

class Runtime;

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger (or the mouse while its button is down) as seen in this frame.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0, 0};       // screen pixels, origin lower left
    glm::vec2 deltaPosition{0, 0};  // movement in this frame
    TouchPhase phase = TouchPhase::Began;
};

// This frame's pointer and key state, built by the InputSystem from the events of the frame.
//
// The primary pointer is the mouse, or the finger that went down while no other was down; the mouse
// queries read it (only button 0 exists). Every pressed pointer, the mouse included, is also a touch,
// so tap detectors work the same with a mouse and a finger. A touch that begins and ends within one
// frame shows as Began in that frame and as Ended in the next, so neither phase is lost; the
// button flags report both in the frame itself.
class Input {
  public:
    static constexpr float kAxisScale = 0.1f;

    bool GetMouseButtonDown(int button) const { return button == 0 && pressedThisFrame_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && releasedThisFrame_; }
    glm::vec2 mousePosition() const { return position_; }
    // The primary pointer's movement in this frame, in pixels.
    glm::vec2 mouseDelta() const { return delta_; }

    int touchCount() const { return int(touches_.size()); }
    // Throws std::out_of_range for an index outside 0 .. touchCount() - 1.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }

    // "Mouse X" and "Mouse Y": the primary pointer's movement in this frame, in pixels times 0.1,
    // signed. Any other name reads 0 with a warning (once per name).
    float GetAxis(std::string_view name) const;

    bool GetKeyDown(Key key) const { return Contains(keysDown_, key); }
    bool GetKey(Key key) const { return Contains(keysHeld_, key); }
    bool GetKeyUp(Key key) const { return Contains(keysUp_, key); }

    // Off: while one pointer is down, every other pointer is ignored entirely (press, moves, release).
    bool multiTouchEnabled() const { return multiTouchEnabled_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouchEnabled_ = enabled; }

    // The input of the runtime whose frame runs (or ran last); idle when no InputSystem exists.
    // For game code that reads input globally.
    static Input& Current();
    // The input of the given runtime; idle when it has no InputSystem.
    static Input& Of(const Runtime& runtime);

  private:
    friend class InputSystem;
    struct Track {
        int id = 0;
        glm::vec2 position{0, 0};
        glm::vec2 frameStart{0, 0};
        TouchPhase phase = TouchPhase::Began;
        bool held = false;
        bool endNextFrame = false;
    };
    // What happened to one event, for routing.
    struct Applied {
        bool accepted = false;  // a press, move or release of a pressed pointer
        bool primary = false;
    };

    void BeginFrame();
    Applied Apply(const InputEvent& event);
    void EndEvents();  // builds the touch list once all of the frame's events are applied
    Track* FindTrack(int id);
    bool AnyOtherHeld(int id) const;
    static bool Contains(const std::vector<Key>& keys, Key key);
    static void Add(std::vector<Key>& keys, Key key);
    static void Remove(std::vector<Key>& keys, Key key);

    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool held_ = false;
    int primaryId_ = -1;
    glm::vec2 position_{0, 0};
    glm::vec2 delta_{0, 0};
    std::vector<Track> tracks_;
    std::vector<int> ignored_;  // pointers whose press was refused while multi-touch is off
    std::vector<Touch> touches_;
    std::vector<Key> keysDown_, keysHeld_, keysUp_;
    bool multiTouchEnabled_ = true;
    mutable std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace tt
