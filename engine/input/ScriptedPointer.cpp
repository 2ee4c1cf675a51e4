/*
 * Queues gestures as per-frame batches of events, and Poll hands over the front batch and drops
 * it. Gestures go through Step, which moves position_ when queuing, not when delivering. Release
 * therefore lifts where the script ends, even while earlier steps are still waiting.
 */
#include "engine/input/ScriptedPointer.h"

#include <algorithm>

namespace tt {

ScriptedPointer::ScriptedPointer(InputSystem& system, int pointerId) : pointerId_(pointerId) {
    system.AddSource(this);
}

void ScriptedPointer::Step(InputEvent::Type type, const glm::vec2& position) {
    InputEvent e;
    e.type = type;
    e.pointerId = pointerId_;
    e.position = position;
    steps_.push_back({e});
    position_ = position;
}

void ScriptedPointer::Press(const glm::vec2& position) {
    Step(InputEvent::Type::PointerDown, position);
}
void ScriptedPointer::MoveTo(const glm::vec2& position) {
    Step(InputEvent::Type::PointerMove, position);
}
void ScriptedPointer::Release() {
    Step(InputEvent::Type::PointerUp, position_);
}

void ScriptedPointer::Tap(const glm::vec2& position) {
    Press(position);
    Release();
}

void ScriptedPointer::Drag(const glm::vec2& from, const glm::vec2& to, int frames) {
    frames = std::max(frames, 1);
    Press(from);
    // Starting at 1 avoids repeating the press position; with 4 frames the moves land at 0.25,
    // 0.5, 0.75 and 1 of the way.
    for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (float(i) / float(frames)));
    Release();
}

void ScriptedPointer::Key(tt::Key key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    steps_.push_back({e});
    e.type = InputEvent::Type::KeyUp;
    steps_.push_back({e});
}

void ScriptedPointer::Wait(int frames) {
    // An empty batch still uses up one Poll, which makes the pause.
    for (int i = 0; i < frames; ++i) steps_.emplace_back();
}

void ScriptedPointer::Poll(long, std::vector<InputEvent>& out) {
    if (steps_.empty()) return;
    out.insert(out.end(), steps_.front().begin(), steps_.front().end());
    steps_.pop_front();
}

}  // namespace tt
