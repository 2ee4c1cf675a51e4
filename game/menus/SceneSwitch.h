#pragma once
#include "engine/core/Component.h"

namespace tt {

// Switches sound on and, `time` seconds after the scene starts, loads the main menu (build index 1).
class SceneSwitch : public Behaviour<SceneSwitch> {
  public:
    int time = 2;

    void Start() override;
    void Switch();

    void DeclareNames(NameCheck& names) const override;
    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
