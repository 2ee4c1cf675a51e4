/*
 * Takes a bottle from the finger's press to the blender and back to its place. A press gives the
 * drag behaviour its speed and switches the trigger on; touching the blender starts the Pour
 * coroutine, which flies the bottle over, tints the liquid, hands the bottle's kind to the panel
 * and lets go. The panel's pouringSequenceStarted flag is shared by the bottles and keeps a second
 * one from pouring meanwhile. Awake has to record the resting place and speed before LetGo or
 * OnEnable puts them back.
 */
#include "game/minigames/potion/PotionScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "game/kit/Lookups.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/ItemDragScript.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* PourSound = "FruitInBlenderSound";
// Pour waits these out in turn once the bottle has arrived: 0.34 + 0.52 + 0.32 = 1.18 seconds
// until the panel judges the kind, then 0.33 more until the bottle reappears.
constexpr float PourSeconds = 0.34f;
constexpr float StreamSeconds = 0.52f;
constexpr float SettleSeconds = 0.32f;
constexpr float AppearDelay = 0.33f;

float Distance2D(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a), glm::vec2(b));
}

}  // namespace

ItemDragScript* PotionScript::Drag() const {
    return GetComponent<ItemDragScript>();
}

MagicPotionManager& PotionScript::Manager() const {
    MagicPotionManager* manager = MagicPotionManager::magicPotionManager.get();
    if (!manager)
        throw MissingReference("MissingReference: there is no potion panel for '" + gameObject().name() +
                               "'");
    return *manager;
}

void PotionScript::SetDragSpeed(float speed) {
    if (ItemDragScript* drag = Drag()) drag->draggingSpeed = speed;
}

void PotionScript::SetTrigger(bool on) {
    if (auto* trigger = GetComponent<Collider2D>()) trigger->SetEnabled(on);
}

void PotionScript::Awake() {
    startPosition = transform().localPosition();
    if (ItemDragScript* drag = Drag()) startSpeed = drag->draggingSpeed;
    pouring = false;
}

void PotionScript::OnEnable() {
    const MagicPotionManager* manager = MagicPotionManager::magicPotionManager.get();
    // Before the panel's first start there is nothing to put back. On later openings the bottle
    // returns to its place, and a slot already filled shows its used state again.
    if (!manager || !manager->firstTimeStarted) return;
    transform().SetLocalPosition(startPosition);
    if (!potion && potionUsed) ComponentOf<Animator>(gameObject()).Play(MissionPotionUsed, 0, 1);
}

// ---------------------------------------------------------------- the finger

void PotionScript::OnPointerDown(const PointerEventData&) {
    const MagicPotionManager* manager = MagicPotionManager::magicPotionManager.get();
    const bool refused =
        !potion || !manager || manager->pouringSequenceStarted || manager->makingPotionAutomatically;
    if (refused) {
        // A refused press leaves the bottle without speed or trigger, so it cannot set off a pour.
        // Unless the bottle is pouring, the release restores its speed through LetGo.
        SetDragSpeed(0);
        SetTrigger(false);
        return;
    }
    SetDragSpeed(manager->potionsDraggingSpeed);
    if (ItemDragScript* drag = Drag()) drag->returningToStartPosition = false;
    SetTrigger(true);
}

void PotionScript::OnPointerUp(const PointerEventData&) {
    // While the bottle pours, lifting the finger must not send it home; Pour calls LetGo itself.
    if (potion && !pouring) LetGo();
}

void PotionScript::LetGo() {
    SetTrigger(false);
    if (ItemDragScript* drag = Drag()) {
        drag->isHoldingItem = false;
        drag->returningToStartPosition = true;
    }
    SetDragSpeed(startSpeed);
}

void PotionScript::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().name() != BlenderName || Manager().pouringSequenceStarted) return;
    pouring = true;
    SetDragSpeed(0);
    SetTrigger(false);
    GoToPouringPositionAndPour();
}

// ---------------------------------------------------------------- the pour

void PotionScript::GoToPouringPositionAndPour() {
    StartCoroutine(Pour(), "GoToPouringPositionAndPour");
}

Routine PotionScript::Pour() {
    MagicPotionManager& manager = Manager();
    manager.SetCloseButtonInteractable(false);
    manager.pouringSequenceStarted = true;
    SetDragSpeed(0);

    glm::vec3 goal = manager.potionPouringPosition.Require().transform().position();
    goal.z = PouringDepth;
    while (true) {
        // Each step covers a share of the remaining way, 7 * 0.02 = 0.14 of it at a deltaTime of
        // 0.02, so the bottle slows as it nears. The snap within 0.05 units ends that creeping: it
        // sets the final depth too and makes the next test leave the loop.
        if (Distance2D(transform().position(), goal) <= FlightArrival) transform().SetPosition(goal);
        if (Distance2D(transform().position(), goal) < FlightArrival) break;
        const glm::vec3 at = transform().position();
        transform().SetPosition(at + (goal - at) * (FlightSpeed * runtime().time().deltaTime));
        co_await WaitForSeconds(FlightStepSeconds);
    }

    ComponentOf<Animator>(gameObject()).Play(PotionPour, 0, 0);
    co_await WaitForSeconds(PourSeconds);
    SoundManager::PlaySound(PourSound);
    ParticleSystem& stream = ComponentOf<ParticleSystem>(ChildAt(gameObject(), 0));
    Manager().ChangeLiquidColor(stream.startColor);
    co_await WaitForSeconds(StreamSeconds);
    ComponentOf<ParticleSystem>(ChildAt(gameObject(), 0)).Stop();
    co_await WaitForSeconds(SettleSeconds);

    Manager().CheckIfPotionIsMission(potionIndex);
    SetDragSpeed(startSpeed);
    pouring = false;
    LetGo();
    co_await WaitForSeconds(AppearDelay);
    ComponentOf<Animator>(gameObject()).Play(PotionAppear, 0, 0);
}

void PotionScript::DeclareCalls(CallTable& t) {
    t.Add("GoToPouringPositionAndPour", &PotionScript::GoToPouringPositionAndPour);
}

void PotionScript::DeclareNames(NameCheck& names) const {
    if (!potion) return;
    // Pour takes the liquid's colour from the first child and stops the stream there, so a bottle
    // needs a particle system in that place. Slots do not pour and are not checked.
    if (transform().childCount() == 0 ||
        !transform().GetChild(0)->gameObject().GetComponent<ParticleSystem>())
        names.Problem("bottle '" + gameObject().name() + "' has no pouring effect as its first child");
}

}  // namespace tt
