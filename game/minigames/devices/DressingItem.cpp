/*
 * Decides, when the tool touches the dressing place, whether the patient gets dressed or the
 * unfinished tools blink. The answer comes from walking lastTwoItems and asking each tool's own
 * behaviour whether it is finished. Leaving the place sends the hold-over-target tools back to
 * idle. The character's animator has to be found before the first dressing, so Awake tries when a
 * level exists and Start makes up for it otherwise.
 */
#include "game/minigames/devices/DressingItem.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "game/level/LevelManager.h"
#include "game/minigames/taping/TapingItem.h"

namespace tt {

namespace {

constexpr const char* ClothesState = "CharacterClothes";
constexpr const char* BlinkState = "ItemBlinking";
// A hold-over-target tool's "<tool>Idle".
constexpr const char* IdleSuffix = "Idle";

// Whether a tool is finished: nullopt for an object that is neither kind of tool.
std::optional<bool> Finished(const GameObject& tool) {
    // An object with both behaviours is judged by the hold-over-target one alone.
    if (auto* hold = tool.GetComponent<HoldItemOverItem>()) return hold->CheckIfAllItemsAreFinished();
    if (auto* taping = tool.GetComponent<TapingItem>()) return taping->CheckIfAllItemsAreFinished();
    return std::nullopt;
}

// Looks for the behaviours in the same order as Finished, so the animator belongs to the behaviour
// that gave the answer. It returns null only where Finished has no value.
Animator* ToolAnimator(const GameObject& tool) {
    if (auto* hold = tool.GetComponent<HoldItemOverItem>()) return &hold->anim.Require();
    if (auto* taping = tool.GetComponent<TapingItem>()) return &taping->anim.Require();
    return nullptr;
}

}  // namespace

void DressingItem::FindCharacterAnimator() {
    LevelManager* level = LevelManager::levelManager.get();
    if (!level)
        throw MissingReference("MissingReference: there is no level controller (LevelManager.levelManager)");
    Transform& holder = level->characterHolder.Require().transform();
    // Both levels are tested from the outside in, because the lookup below goes through the first
    // child to that child's own first child.
    if (holder.childCount() == 0 || holder.GetChild(0)->childCount() == 0)
        throw MissingReference("MissingReference: the level's character holder shows no character");
    Animator* animator = holder.GetChild(0)->GetChild(0)->gameObject().GetComponent<Animator>();
    if (!animator) throw MissingReference("MissingReference: the shown character has no animator");
    characterAnimator = animator;
}

void DressingItem::Awake() {
    alreadyDressed = false;
    // The level controller may be created after this tool in the scene; Start looks again then.
    if (LevelManager::levelManager) FindCharacterAnimator();
}

void DressingItem::Start() {
    // If there is still no level at this point, the search throws here, at start-up, and not at
    // the first touch.
    if (!characterAnimator) FindCharacterAnimator();
}

// Only a tool that reports itself unfinished holds up the dressing. Empty refs and objects of
// neither kind are passed over, so an empty list counts as finished.
bool DressingItem::CheckIfLastTwoItemsAreFinished() {
    for (auto& item : lastTwoItems) {
        GameObject* tool = item.get();
        if (!tool) continue;
        if (std::optional<bool> done = Finished(*tool); done && !*done) return false;
    }
    return true;
}

void DressingItem::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().name() != DressingPlace) return;
    if (!alreadyDressed && CheckIfLastTwoItemsAreFinished()) {
        characterAnimator.Require().Play(ClothesState, 0, 0);
        // Keeps a later touch from playing the clothes animation again; such a touch falls through
        // to the loop below, which finds nothing to blink while all tools are finished.
        alreadyDressed = true;
        LevelManager::allItemsDone = true;
        return;
    }
    for (auto& item : lastTwoItems) {
        GameObject* tool = item.get();
        if (!tool) continue;
        // No null test is needed, since a value from Finished means that the object has one of the
        // two behaviours.
        if (std::optional<bool> done = Finished(*tool); done && !*done)
            ToolAnimator(*tool)->Play(BlinkState, 0, 0);
    }
}

void DressingItem::OnTriggerExit2D(Collider2D& other) {
    if (other.gameObject().name() != DressingPlace) return;
    // Only hold-over-target tools go back to idle; a taping tool keeps its state.
    for (auto& item : lastTwoItems) {
        GameObject* tool = item.get();
        if (!tool) continue;
        auto* hold = tool->GetComponent<HoldItemOverItem>();
        // The state name is built from the object's name: a tool called "Bandage" plays
        // "BandageIdle". Finished tools are sent to idle too, whether they blinked or not.
        if (hold && hold->anim) hold->anim->Play(tool->name() + IdleSuffix);
    }
}

// Registers the names that the trigger handlers use, built the same way as there, so a renamed
// tool object also changes the idle state that is expected.
void DressingItem::DeclareNames(NameCheck& names) const {
    names.ScenePath(DressingPlace);
    if (const Animator* character = characterAnimator.get()) character->DeclarePlays(names, ClothesState);
    for (const Ref<GameObject>& item : lastTwoItems) {
        const GameObject* tool = item.get();
        if (!tool) continue;
        if (const Animator* animator = ToolAnimator(*tool)) animator->DeclarePlays(names, BlinkState);
        if (const auto* hold = tool->GetComponent<HoldItemOverItem>(); hold && hold->anim)
            hold->anim->DeclarePlays(names, tool->name() + IdleSuffix);
    }
}

}  // namespace tt
