#pragma once
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "engine/input/InputSystem.h"

namespace tt {

// Plays pointer and key actions into an InputSystem, one step per frame, through the same path as a
// player's input. Each call queues its steps after the ones already queued; the first queued step is
// delivered at the start of the next frame.
class ScriptedPointer : public InputSource {
  public:
    explicit ScriptedPointer(InputSystem& system, int pointerId = 0);

    // One frame each.
    void Press(const glm::vec2& position);
    void MoveTo(const glm::vec2& position);
    void Release();  // where the pointer is
    // Press, then release at the same place the next frame.
    void Tap(const glm::vec2& position);
    // Press at `from`, `frames` frames of moves ending at `to` (at least one), then release: frames + 2.
    void Drag(const glm::vec2& from, const glm::vec2& to, int frames);
    // Key down, then up the next frame.
    void Key(tt::Key key);
    // Frames with nothing.
    void Wait(int frames = 1);

    // Frames of script not yet delivered.
    int queuedFrames() const { return int(steps_.size()); }
    bool idle() const { return steps_.empty(); }
    // Where the script leaves the pointer once every queued step is delivered.
    glm::vec2 position() const { return position_; }
    int pointerId() const { return pointerId_; }

    void Poll(long frame, std::vector<InputEvent>& out) override;

  private:
    void Step(InputEvent::Type type, const glm::vec2& position);
    int pointerId_;
    glm::vec2 position_{0, 0};
    std::deque<std::vector<InputEvent>> steps_;
};

}  // namespace tt
