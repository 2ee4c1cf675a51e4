#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

// Keeps TopGames to the start scenes: from the patient selection on (build index 2 and later) it is
// switched off every frame.
class ActiveThisInScene : public Behaviour<ActiveThisInScene> {
  public:
    static constexpr int LastSceneShown = 1;

    Ref<GameObject> TopGames;

    void Update() override;
};

}  // namespace tt
