#include "game/tools/ItemGame.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* BigParticle = "BigParticle";

void Celebrate(LevelManager& level) {
    SoundManager::PlaySound(BigParticle);
    ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
}

}  // namespace

void ItemGame::GameFinished() {
    LevelManager& level = tools::RunningLevel();
    // A treatment whose record laid no phases out has no counter to count the win in.
    const bool counted =
        level.currentPhase >= 0 && std::size_t(level.currentPhase) < level.phaseQuestsCompleted.size();
    if (partOfPhase && counted) {
        level.phaseQuestsCompleted.at(std::size_t(level.currentPhase)) += 1;
        if (level.CheckIfPhaseIsFinished()) {
            Celebrate(level);
            if (level.currentPhase < int(level.phaseQuests.size()) - 1)
                SetActive(level.nextPhaseButton, true);
            else
                level.CameraButtonPhaseClicked();
        }
    }
    // The win itself is celebrated either way; a win that ends the phase is heard twice.
    Celebrate(level);
}

void ItemGame::DeclareCalls(CallTable& t) {
    t.Add("GameFinished", &ItemGame::GameFinished);
}

}  // namespace tt
