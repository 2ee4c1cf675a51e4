#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace tt {

// What the window shows, kept so that a frame drawing the very same list is not drawn again: an idle screen
// then costs the game's frame and no drawing. The list is compared item by item, pictures by identity (their
// ids too, as a picture that went away may leave its address to another).
class ShownFrame {
  public:
    // Frames in a row that may go undrawn; then one is drawn all the same, in case the window system lost
    // what was shown without saying so.
    static constexpr int kMaxSkipped = 59;

    // True when `list` draws what is shown and the frame need not be drawn; counts it as skipped.
    bool Unchanged(const DrawList& list);
    // `list` is now shown.
    void Shown(const DrawList& list);
    // What is shown is unknown (the window was uncovered, resized or lost its textures).
    void Forget() { known_ = false; }

  private:
    bool known_ = false;
    int skipped_ = 0;
    DrawList list_;
    std::vector<std::uint64_t> pictures_;  // id of each item's picture, 0 for none
};

}  // namespace tt
