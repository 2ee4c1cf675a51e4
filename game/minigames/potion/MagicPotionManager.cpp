/*
 * Runs the potion game: a mission of potion kinds is drawn into slots, and each poured kind is
 * checked against them. A match marks its slot used, and a miss reshuffles the mission; when all
 * slots are used, Completion celebrates and reports to the tool's item game. Delays run as
 * coroutines, with pouringSequenceStarted and makingPotionAutomatically as the shared state
 * between them. A kind is a plain index that also serves as the place of its bottle in
 * potionObjects and of its picture in allPotions, so those lists must keep the same order.
 */
#include "game/minigames/potion/MagicPotionManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/state/SoundManager.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ItemGame.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* MissionPotionIdle = PotionScript::MissionPotionIdle;
constexpr const char* MissionPotionUsed = PotionScript::MissionPotionUsed;
constexpr const char* PuffSound = "PotionPuffSound";

// The reshuffle: the puff, the slots turning, the new kinds.
constexpr float PuffDelay = 0.7f;
// Together with its neighbours this puts the new kinds 2.24 seconds after a miss: 0.7 to the puff,
// 1.2 to the turn and 0.34 to the draw.
constexpr float SwapDelay = 1.2f;
constexpr float DrawDelay = 0.34f;
constexpr float StartDelay = 0.1f;
// The liquid's colour blend.
constexpr float BlendDelay = 0.2f;
// At 0.02 a step, a length of 1.4 gives about 70 steps.
constexpr float BlendStep = 0.02f;
constexpr float BlendLength = 1.4f;
constexpr float BlendSpeed = 2;
constexpr float AutomaticGap = 2;
constexpr float CompletionSeconds = 1.5f;

PotionScript& ScriptOf(const Ref<GameObject>& o) {
    return ComponentOf<PotionScript>(o.Require());
}

void PlayFromStart(const GameObject& o, const char* state) {
    ComponentOf<Animator>(o).Play(state, 0, 0);
}

// An unset effect is skipped, but an object that is set must have a particle system.
void SetStartColor(const Ref<GameObject>& o, glm::vec4 color) {
    if (GameObject* g = o.get()) ComponentOf<ParticleSystem>(*g).startColor = color;
}

}  // namespace

// ---------------------------------------------------------------- start

void MagicPotionManager::OnEnable() {
    // gameStarted_ is set only after the start delay, so from then on reopening the window keeps
    // the running mission and the drawn kinds.
    if (!gameStarted_) {
        indices.clear();
        // Every kind goes into the pool exactly once; DrawMission depends on this to give each
        // slot a different kind.
        for (int k = 0; k < KindCount; ++k) indices.push_back(k);
        usedIndices.clear();
        magicPotionManager = this;
        StartCoroutine(StartRoutine(), "StartGame");
    }
    // Done on each opening, so a blocker left on when the window closed does not stop the next
    // visit.
    UnblockClicks();
}

// Starts again without refilling the index lists: DrawMission puts the used kinds back itself.
void MagicPotionManager::StartGame() {
    StartCoroutine(StartRoutine(), "StartGame");
}

Routine MagicPotionManager::StartRoutine() {
    co_await WaitForSeconds(StartDelay);
    if (Image* lock = potionLockImage.get()) lock->sprite = potionAutoUnlockedSprite;
    gameStarted_ = true;
    gameFinished = false;
    makingPotionAutomatically = false;
    // The bottles are set up before the mission is drawn, so they are ready when the first slots
    // appear.
    for (const auto& bottle : potionObjects) ComponentOf<ItemDragScript>(bottle.Require()).ItemDragAwake();
    // Only the first start shows its mission at once; a later one goes through the puff and the
    // turn, because firstTimeStarted stays set.
    RestartMissionPotions();
}

// ---------------------------------------------------------------- the mission

void MagicPotionManager::RestartMissionPotions() {
    StartCoroutine(MissionReshuffle(), "RestartMissionPotions");
}

Routine MagicPotionManager::MissionReshuffle() {
    if (!firstTimeStarted) {
        // The first mission just appears.
        firstTimeStarted = true;
        DrawMission();
        pouringSequenceStarted = false;
        co_return;
    }
    // Borrowed here as a lock: while it is set, AutomaticMaking refuses to start, so it cannot
    // pour for slots that are about to change.
    makingPotionAutomatically = true;
    co_await WaitForSeconds(PuffDelay);
    ComponentOf<ParticleSystem>(puffParticleHolder.Require()).Play();
    SoundManager::PlaySound(PuffSound);
    co_await WaitForSeconds(SwapDelay);
    // The turn is played on the slots' common parent, so one animation moves them all.
    PlayFromStart(missionItems.at(0).Require().transform().parent()->gameObject(), SwapMissionPotions);
    co_await WaitForSeconds(DrawDelay);
    // The kinds change while the turn is under way, and only then are pouring, the close button
    // and automatic making released.
    DrawMission();
    pouringSequenceStarted = false;
    SetCloseButtonInteractable(true);
    makingPotionAutomatically = false;
}

void MagicPotionManager::DrawMission() {
    // Used kinds return to the pool first, so each mission is drawn from all of them and may
    // repeat some of the last one. With eight kinds and three slots, five stay in the pool after a
    // draw and three are used.
    indices.insert(indices.end(), usedIndices.begin(), usedIndices.end());
    usedIndices.clear();
    for (const auto& slotObject : missionItems) {
        GameObject& slot = slotObject.Require();
        const int r = runtime().random().Range(0, int(indices.size()));
        const int k = indices.at(std::size_t(r));
        ComponentOf<Image>(slot).sprite = allPotions.at(std::size_t(k));
        PotionScript& script = ComponentOf<PotionScript>(slot);
        script.potionIndex = k;
        script.potionUsed = false;
        PlayFromStart(slot, MissionPotionIdle);
        usedIndices.push_back(k);
        // Removing the drawn kind keeps the slots distinct. From 0 to 7, a roll of 2 gives kind 2;
        // a second roll of 2 then gives kind 3, which has moved into its place.
        indices.erase(indices.begin() + r);
    }
}

// Takes the kind that was poured. Because a mission holds distinct kinds, at most one slot can
// match, although the loop visits them all.
void MagicPotionManager::CheckIfPotionIsMission(int index) {
    bool matched = false;
    for (const auto& slotObject : missionItems) {
        PotionScript& slot = ScriptOf(slotObject);
        if (slot.potionIndex != index || slot.potionUsed) continue;
        slot.potionUsed = true;
        PlayFromStart(slot.gameObject(), MissionPotionUsed);
        // The slot is marked used before this check, so the last match is the one that completes
        // the game.
        CheckIfGameIsFinished();
        matched = true;
    }
    if (!matched) {
        // Not wanted, or wanted and already poured: a new mission.
        RestartMissionPotions();
        // Leaves pouringSequenceStarted as it is; the reshuffle clears it once the new mission is
        // drawn.
        return;
    }
    pouringSequenceStarted = false;
    // During automatic making the button stays locked between pours, and Completion frees it at
    // the end.
    if (!makingPotionAutomatically) SetCloseButtonInteractable(true);
}

void MagicPotionManager::CheckIfGameIsFinished() {
    gameFinished = std::all_of(missionItems.begin(), missionItems.end(),
                               [](const Ref<GameObject>& slot) { return ScriptOf(slot).potionUsed; });
    if (gameFinished) GameCompleted();
}

// ---------------------------------------------------------------- the liquid

void MagicPotionManager::ChangeLiquidColor(glm::vec4 color) {
    // Blends overlap: a second one does not stop the first.
    StartCoroutine(LiquidBlend(color));
}

// Each step moves the liquid a fraction of the remaining way, so it slows down as it nears the
// colour. At a frame time of 0.02 seconds the fraction is 0.04, and after 70 steps about 6 percent
// of the difference is left.
Routine MagicPotionManager::LiquidBlend(glm::vec4 color) {
    co_await WaitForSeconds(BlendDelay);
    float timer = 0;
    do {
        const float t = BlendSpeed * runtime().time().deltaTime;
        for (const Ref<Image>* liquid : {&liquidImage1, &liquidImage2, &liquidImage3})
            if (Image* image = liquid->get()) image->color += (color - image->color) * t;
        // Particles take the target colour at once, without blending; the puff shares it, so a
        // following reshuffle puffs in the colour of the last pour.
        SetStartColor(liquidParticle, color);
        SetStartColor(puffParticleHolder, color);
        co_await WaitForSeconds(BlendStep);
        // Counts nominal steps rather than measured time, so slow frames make the blend last
        // longer than 1.4 seconds.
        timer += BlendStep;
    } while (timer < BlendLength);
}

// ---------------------------------------------------------------- making it by itself

void MagicPotionManager::MakePotionAutomatically() {
    SetActive(makePotionAutomaticallyButton, false);
    StartCoroutine(AutomaticMaking(), "MakePotionAutomatically");
}

Routine MagicPotionManager::AutomaticMaking() {
    const bool anyPouring =
        std::any_of(potionObjects.begin(), potionObjects.end(),
                    [](const Ref<GameObject>& bottle) { return ScriptOf(bottle).pouring; });
    // Starting now would clash with a bottle still pouring, a reshuffle in progress or an earlier
    // automatic run.
    if (gameFinished || makingPotionAutomatically || anyPouring) co_return;
    SetCloseButtonInteractable(false);
    // Stays set after the loop, since the last pours are still being checked then; a new start or
    // a reshuffle clears it.
    makingPotionAutomatically = true;
    for (std::size_t s = 0; s < missionItems.size(); ++s) {
        PotionScript& slot = ScriptOf(missionItems[s]);
        // Slots the child has already filled are skipped, so only the missing kinds are poured.
        if (slot.potionUsed) continue;
        GameObject& bottle = potionObjects.at(std::size_t(slot.potionIndex)).Require();
        auto& drag = ComponentOf<ItemDragScript>(bottle);
        // Prepares a bottle that may still be gliding home from a drag: its own speed, no return
        // movement, and a collider that can meet the blender.
        drag.draggingSpeed = potionsDraggingSpeed;
        drag.returningToStartPosition = false;
        ComponentOf<Collider2D>(bottle).SetEnabled(true);
        ComponentOf<PotionScript>(bottle).GoToPouringPositionAndPour();
        // Spaces the pours out, with no wait after the last slot: three open slots start at 0, 2
        // and 4 seconds.
        if (s + 1 < missionItems.size()) co_await WaitForSeconds(AutomaticGap);
    }
}

// ---------------------------------------------------------------- the end

void MagicPotionManager::GameCompleted() {
    StartCoroutine(Completion(), "GameCompleted");
}

// Celebrates, puts the controls away and tells the tool that its game is won.
Routine MagicPotionManager::Completion() {
    ComponentOf<ParticleSystem>(tools::RunningLevel().successParticleHolder.Require()).Play();
    GameObject& button = makePotionAutomaticallyButton.Require();
    // The button sits two levels below the group to be hidden, so its grandparent is taken; a
    // shallower layout throws.
    Transform* group = button.transform().parent() ? button.transform().parent()->parent() : nullptr;
    if (!group) throw MissingReference("MissingReference: '" + button.name() + "' has no button group");
    group->gameObject().SetActive(false);
    // With its collider off, the blender no longer takes part in contacts after the win.
    ComponentOf<Collider2D>(blender.Require()).SetEnabled(false);
    GameObject& tool = item.Require().gameObject();
    // The graphics swap is optional, while the item game is required on the same object.
    if (auto* click = tool.GetComponent<ClickItem>()) click->SwapGraphicsWhenMiniGameIsCompleted();
    ComponentOf<ItemGame>(tool).GameFinished();
    SetActive(closeButtonFinishedAnimationHolder, true);
    // Needed after an automatic run, which locked the button and did not release it on its
    // matches.
    SetCloseButtonInteractable(true);
    co_await WaitForSeconds(CompletionSeconds);
}

// Brings back the buttons of the tool that opened the game; they belong to the tool, not to this
// window.
void MagicPotionManager::OnMiniGameClosed() {
    SetActive(item.Require().buttonsHolder, true);
}

void MagicPotionManager::BlockClicks() {
    SetActive(clickBlocker, true);
}

void MagicPotionManager::UnblockClicks() {
    SetActive(clickBlocker, false);
}

// Changes only whether the button takes presses; it stays visible.
void MagicPotionManager::SetCloseButtonInteractable(bool interactable) {
    ComponentOf<Button>(closeButton.Require()).interactable = interactable;
}

void MagicPotionManager::DeclareCalls(CallTable& t) {
    t.Add("StartGame", &MagicPotionManager::StartGame);
    t.Add("CheckIfGameIsFinished", &MagicPotionManager::CheckIfGameIsFinished);
    t.Add("RestartMissionPotions", &MagicPotionManager::RestartMissionPotions);
    t.Add("GameCompleted", &MagicPotionManager::GameCompleted);
    t.Add("OnMiniGameClosed", &MagicPotionManager::OnMiniGameClosed);
    t.Add("BlockClicks", &MagicPotionManager::BlockClicks);
    t.Add("UnblockClicks", &MagicPotionManager::UnblockClicks);
    t.Add("MakePotionAutomatically", &MagicPotionManager::MakePotionAutomatically);
}

// Checks the layout rules that the game code indexes by without asking again.
void MagicPotionManager::DeclareNames(NameCheck& names) const {
    auto problem = [&](const std::string& what) {
        names.Problem("MagicPotionManager of '" + gameObject().name() + "' " + what);
    };
    if (missionItems.size() != SlotCount) problem("needs exactly three mission slots");
    if (potionObjects.size() != KindCount || allPotions.size() != KindCount)
        problem("needs eight bottles and eight potion pictures");
    for (std::size_t k = 0; k < potionObjects.size(); ++k) {
        const GameObject* bottle = potionObjects[k].get();
        const PotionScript* script = bottle ? bottle->GetComponent<PotionScript>() : nullptr;
        // A bottle's kind must equal its place, because AutomaticMaking finds the bottle for a
        // slot by using the kind as an index.
        if (!script || script->potionIndex != int(k) || !script->potion) {
            problem("has no bottle of kind " + std::to_string(k) + " at place " + std::to_string(k));
            continue;
        }
        if (const auto* anim = bottle->GetComponent<Animator>()) {
            anim->DeclarePlays(names, PotionScript::PotionPour);
            anim->DeclarePlays(names, PotionScript::PotionAppear);
        }
    }
    for (const auto& slot : missionItems)
        if (const GameObject* s = slot.get()) {
            if (const auto* anim = s->GetComponent<Animator>()) {
                anim->DeclarePlays(names, MissionPotionIdle);
                anim->DeclarePlays(names, MissionPotionUsed);
            }
        }
    // MissionReshuffle plays the turn on the parent of the first slot, so that is the animator to
    // check.
    if (!missionItems.empty())
        if (const GameObject* first = missionItems[0].get())
            if (const Transform* parent = first->transform().parent())
                if (const auto* anim = parent->gameObject().GetComponent<Animator>())
                    anim->DeclarePlays(names, SwapMissionPotions);
}

}  // namespace tt
