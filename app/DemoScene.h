#pragma once

namespace tt {

class Runtime;

// A small scene for the app while the game registers none of its own (or on --scene Demo): the
// mascot on the clinic wall hops when tapped, bubbles drift up on the runtime's random numbers, and a
// button lets more bubbles out. Enough to see the window, the pointer, the random seed and the
// journal at work; its taps and bubbles count in the state hash.
class DemoScene {
  public:
    static constexpr const char* kSceneName = "Demo";
    static void Register(Runtime& runtime);
};

}  // namespace tt
