#include "game/level/PhaseArrowHint.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/level/LevelManager.h"

namespace tt {

void PhaseArrowHint::Update() {
    const LevelManager* level = LevelManager::levelManager.get();
    bool finished = false;
    if (level) {
        const auto phase = std::size_t(level->currentPhase);
        finished = phase + 1 < level->phaseQuests.size() && phase < level->phaseQuestsCompleted.size() &&
                   level->phaseQuestsCompleted[phase] >= level->phaseQuests[phase];
    }
    if (finished == pulsing_) return;
    pulsing_ = finished;
    if (Animator* animator = GetComponent<Animator>())
        animator->Play(gameObject().name() + (finished ? "Pulse" : "Still"), 0, 0);
}

}  // namespace tt
