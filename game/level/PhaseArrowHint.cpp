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

void PhaseArrowHint::Start() {
    pulseState = gameObject().name() + PulseSuffix;
    stillState = gameObject().name() + StillSuffix;
}

void PhaseArrowHint::Update() {
    Animator* animator = GetComponent<Animator>();
    if (!animator) return;
    const LevelManager* level = LevelManager::levelManager.get();
    bool finished = false;
    if (level) {
        const auto phase = std::size_t(level->currentPhase);
        finished = phase + 1 < level->phaseQuests.size() && phase < level->phaseQuestsCompleted.size() &&
                   level->phaseQuestsCompleted[phase] >= level->phaseQuests[phase];
    }
    // Compared with what the animator plays, not with what was asked of it last: hiding the button
    // (a held tool hides the bar) starts the animator over in its default state.
    const std::string& state = finished ? pulseState : stillState;
    if (!animator->IsInState(state)) animator->Play(state, 0, 0);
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
