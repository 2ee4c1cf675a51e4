#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

class GameObject;

// A hint without words for a child who has stopped: after a few seconds with no touch, a hand shows
// the next useful step of the treatment on screen — it carries an unfinished tool of the page to one
// of its unfinished spots, or taps the next-phase arrow, or taps the camera. Any touch, an open popup
// or a tool at work puts it away, and the wait starts again.
class IdleHint : public Behaviour<IdleHint> {
  public:
    static constexpr float IdleSeconds = 6;
    static constexpr float StrokeSeconds = 1.6f;  // one carry of a tool, or one tap, then again

    Ref<GameObject> hand;           // the pointing hand, under the interface's top
    Ref<GameObject> buttonsHolder;  // hidden while a tool works

    void Update() override;

    // Whether the hand is showing a step now.
    bool showing() const;

  private:
    struct Step {
        glm::vec3 from{0};
        glm::vec3 to{0};
        bool tap = false;
    };
    bool FindStep(Step& step) const;
    void Hide();

    float idle_ = 0;
    float stroke_ = 0;
};

}  // namespace tt
