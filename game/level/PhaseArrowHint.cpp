#include "game/level/PhaseArrowHint.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/level/LevelManager.h"

namespace tt {

namespace {
// "<name>Pulse" and "<name>Still".
constexpr const char* PulseSuffix = "Pulse";
constexpr const char* StillSuffix = "Still";
}  // namespace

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
        animator->Play(gameObject().name() + (finished ? PulseSuffix : StillSuffix), 0, 0);
}

void PhaseArrowHint::DeclareNames(NameCheck& names) const {
    // With a single phase the button never has a way on to show.
    const LevelManager* level = LevelManager::levelManager.get();
    if (!level || level->phaseQuests.size() < 2) return;
    if (const auto* animator = GetComponent<Animator>())
        for (const char* suffix : {PulseSuffix, StillSuffix})
            animator->DeclarePlays(names, gameObject().name() + suffix);
}

}  // namespace tt
