/*
 * Switches one object off by scene index and never back on.
 */
#include "game/menus/ActiveThisInScene.h"

#include "engine/core/Runtime.h"

namespace tt {

void ActiveThisInScene::Update() {
    if (runtime().activeSceneIndex() > LastSceneShown) TopGames->SetActive(false);
}

}  // namespace tt
