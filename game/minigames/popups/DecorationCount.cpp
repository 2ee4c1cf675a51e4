/*
 * Turns two events on a decorating tool into completions of the level's current phase. The popup
 * or selector calls Chosen, and a later trigger contact made while the tool is held adds the
 * second completion. The two flags latch, so each event counts once, and contacts are ignored
 * until Chosen has run. Both paths end in Count, which raises the phase's tally and celebrates
 * when the level reports the phase finished.
 */
#include "game/minigames/popups/DecorationCount.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Image.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/StickerTool.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

void DecorationCount::Count() {
    LevelManager& level = tools::RunningLevel();
    // A treatment whose record could not be laid out has no phases to count into.
    if (level.currentPhase < 0 || std::size_t(level.currentPhase) >= level.phaseQuestsCompleted.size())
        return;
    level.phaseQuestsCompleted[std::size_t(level.currentPhase)] += 1;
    // The check follows the increment, so it runs with this completion already in the tally.
    if (level.CheckIfPhaseIsFinished()) {
        SoundManager::PlaySound("BigParticle");
        ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
    }
}

void DecorationCount::Chosen() {
    SetActive(hint, false);
    // The hint is hidden on each call, but changing to another sticker or colour adds nothing to
    // the tally.
    if (chosen) return;
    chosen = true;
    Count();
}

void DecorationCount::OnTriggerEnter2D(Collider2D& other) {
    if (!chosen || decorated) return;
    const auto* drag = GetComponent<ItemDragScript>();
    const auto* tool = GetComponent<StickerTool>();
    // Contact alone is not enough: a tool that brushes a target without being held, for example on
    // its way back, leaves the count open.
    if (!drag || !drag->isHoldingItem || !tool) return;
    const GameObject& touched = other.gameObject();
    // What the tool decorates: the places it puts a sticker on, or the teeth it tints.
    if (!touched.GetComponent<Image>() ||
        !touched.CompareTag(tool->isStickerTool ? StickerTool::StickerTag : StickerTool::ToothTag))
        return;
    decorated = true;
    if (GameObject* mark = finishedUsingItemMarkHolder.get())
        ComponentOf<Animator>(*mark).Play("ItemDoneAnimation");
    SoundManager::PlaySound("SmallParticle");
    Count();
}

void DecorationCount::DeclareCalls(CallTable& t) {
    t.Add("Chosen", &DecorationCount::Chosen);
}

void DecorationCount::DeclareNames(NameCheck& names) const {
    if (!GetComponent<StickerTool>())
        names.Problem("DecorationCount of '" + gameObject().name() + "' is on no sticker tool");
    if (const GameObject* mark = finishedUsingItemMarkHolder.get())
        if (const auto* animator = mark->GetComponent<Animator>())
            animator->DeclarePlays(names, "ItemDoneAnimation");
}

}  // namespace tt
