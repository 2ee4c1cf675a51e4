#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tt {

// A panel that closes itself like the pause panel's resume: a fifth of a second after PanelOff the
// camera goes back where the pause left it, the recorded canvas shows its children again, and the
// panel's own object goes off.
class HidePanel : public Behaviour<HidePanel> {
  public:
    static constexpr float HideDelay = 0.2f;

    void PanelOff();

    static void DeclareCalls(CallTable& t);

  private:
    Routine HideLater();
};

}  // namespace tt
