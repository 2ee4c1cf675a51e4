#pragma once
#include <glm/glm.hpp>

namespace tt {

// FrameRate is the developer's key for the frame-rate readout (F3 on desktop).
enum class Key { None, Back, Fullscreen, Pause, Space, Enter, Left, Right, Up, Down, FrameRate };

// One event from the backend. Positions are in screen pixels of the runtime's screen (the logical
// resolution, 720 x 1280 by default), origin at the lower left.
struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        AppPause,  // focus lost, minimised, sent to the background
        AppResume,
        Quit,
    };
    Type type = Type::PointerMove;
    int pointerId = 0;  // 0 mouse or first finger, 1.. further fingers
    glm::vec2 position{0, 0};
    Key key = Key::None;
};

}  // namespace tt
