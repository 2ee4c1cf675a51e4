#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tt {

// On the next-phase button: once the phase on screen has all its completions and another phase
// follows, the button pulses ("<name>Pulse") to show the way on; otherwise it stands still
// ("<name>Still"), whatever reset the button's animator meanwhile.
class PhaseArrowHint : public Behaviour<PhaseArrowHint> {
  public:
    void Start() override;
    void Update() override;
    void DeclareNames(NameCheck& names) const override;

  private:
    // Composed once: composing them each frame cost an allocation a frame.
    std::string pulseState, stillState;
};

}  // namespace tt
