/*
 * Runs one round of stitching, from the opening of the panel to the report to the level. Enabling
 * the panel publishes it as needleControls, through which the needle's own script raises
 * threadsPatched and calls GameCompleted. StartRoutine works out which spot of the tool is being
 * treated, and Completion marks that same spotIndex done, so it relies on the start having run. In
 * between, Update moves the needle and decides through its collider whether it can stitch.
 */
#include "game/minigames/stitching/NeedleControls.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemGame.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* BigParticle = "BigParticle";
constexpr const char* ParticleHolder = "ParticleHolder";
constexpr const char* AnimationHolder = "AnimationHolder";

glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t) {
    // Clamped so that a long frame cannot carry the needle past the finger: at speed 10 a frame of
    // 0.15 seconds gives 1.5, which counts as 1 and lands on the finger.
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

void SetImageOn(GameObject& o, bool on) {
    ComponentOf<Image>(o).SetEnabled(on);
}

}  // namespace

void NeedleControls::Awake() {
    Random& random = runtime().random();
    // Whole degrees from -30 to 29; the two draws are independent and may coincide.
    woundAngle1 = random.Range(LowestAngle, AngleBound);
    woundAngle2 = random.Range(LowestAngle, AngleBound);
}

void NeedleControls::OnEnable() {
    holdingMouseDown = false;
    needleControls = *this;
    StartGame();
}

void NeedleControls::StartGame() {
    StartCoroutine(StartRoutine(), "StartGame");
}

Routine NeedleControls::StartRoutine() {
    GameObject& theNeedle = needle.Require();
    theNeedle.transform().SetPosition(needleStartPosition);
    HoldItemOverItem& tool = needleItem.Require();
    const auto& spots = tool.targetItems;
    // Empty references are passed over, otherwise one would match a tool that has no active
    // object. Without a match spotIndex is -1.
    const auto at = std::find_if(spots.begin(), spots.end(), [&](const Ref<GameObject>& s) {
        return s.get() && s.get() == tool.activeGameobject.get();
    });
    spotIndex = at == spots.end() ? -1 : int(at - spots.begin());
    // Only the first two spots have a drawn angle. The needle is set half a turn from the wound:
    // -12 degrees for the wound gives 168 for the needle.
    if (spotIndex == 0 || spotIndex == 1) {
        const float angle = float(woundAngle(spotIndex));
        if (Transform* turned = woundAnimationHolder.Require().transform().parent())
            turned->SetLocalEulerAngles({0, 0, angle});
        theNeedle.transform().SetLocalEulerAngles({0, 0, angle + 180});
    }
    SetActive(closeButtonFinishedAnimationHolder, false);
    co_await WaitForSeconds(StartSeconds);
    gameStarted = true;
    // The count and the threads' looks are reset together, because NeedleScript skips a thread
    // that still shows its stitched picture and the count would then fall short of threads.size().
    threadsPatched = 0;
    for (const Ref<GameObject>& thread : threads)
        ComponentOf<Animator>(thread.Require()).Play(EmptyState, -1, 0);
    ComponentOf<Animator>(woundAnimationHolder.Require()).Play(EmptyState, -1, 0);
}

void NeedleControls::MouseDown() {
    holdingMouseDown = true;
}

void NeedleControls::MouseUp() {
    holdingMouseDown = false;
}

void NeedleControls::OnPointerDown(const PointerEventData&) {
    MouseDown();
}

void NeedleControls::OnPointerUp(const PointerEventData&) {
    MouseUp();
}

void NeedleControls::Update() {
    // Without a press the needle stays where it is, and its collider keeps the state of the last
    // held frame.
    if (!holdingMouseDown) return;
    Camera* camera = Camera::Main(runtime());
    if (!camera) throw MissingReference("MissingReference: there is no main camera to stitch under");
    const glm::vec2 pointer = Input::Of(runtime()).mousePosition();
    const glm::vec3 finger = camera->ScreenToWorldPoint({pointer.x, pointer.y, FingerDepth});
    Transform& t = needle.Require().transform();
    // At 60 frames a second this closes 10/60, about a sixth, of the gap per frame. The reach is
    // measured after the move and in all three dimensions, so a difference in depth counts as
    // well.
    t.SetPosition(Lerp(t.position(), finger, needleMovementSpeed * runtime().time().deltaTime));
    // A needle that lags behind a fast finger cannot stitch.
    ComponentOf<Collider2D>(needle.Require()).SetEnabled(glm::distance(t.position(), finger) < StitchReach);
}

void NeedleControls::GameCompleted() {
    StartCoroutine(Completion(), "GameCompleted");
}

void NeedleControls::ShowSpotStitched(GameObject& spot, const HoldItemOverItem& tool) {
    // The spot's first child holds both pictures, the unstitched one first and the stitched one
    // second. Only their Image components are switched.
    GameObject& look = ChildAt(spot, 0);
    SetImageOn(ChildAt(look, 0), false);
    SetImageOn(ChildAt(look, 1), true);
    if (tool.playFinishedItemUsingParticle) ComponentOf<ParticleSystem>(Child(spot, ParticleHolder)).Play();
    if (tool.hideTargetGraphics) Child(spot, AnimationHolder).SetActive(false);
}

Routine NeedleControls::Completion() {
    LevelManager& level = tools::RunningLevel();
    HoldItemOverItem& tool = needleItem.Require();
    SoundManager::PlaySound(BigParticle);
    ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
    ComponentOf<ItemGame>(gameObject()).GameFinished();
    SetActive(tool.buttonsHolder, false);
    co_await WaitForSeconds(FinishSeconds);

    tool.itemsDone.at(std::size_t(spotIndex)) = true;
    SetActive(closeButtonFinishedAnimationHolder, true);
    const bool toolDone = tool.CheckIfAllItemsAreFinished();
    if (toolDone) {
        // A tool is one quest of the phase however many spots it has, so the counter goes up only
        // when its last spot is done.
        level.phaseQuestsCompleted.at(std::size_t(level.currentPhase)) += 1;
        if (level.CheckIfPhaseIsFinished()) {
            ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
            // With three phases, 0 and 1 bring up the next-phase button, while 2 is the last and
            // goes on to the camera.
            if (level.currentPhase < int(level.phaseQuests.size()) - 1)
                SetActive(level.nextPhaseButton, true);
            else
                level.CameraButtonPhaseClicked();
        }
    }
    ShowSpotStitched(tool.targetItems.at(std::size_t(spotIndex)).Require(), tool);
    if (toolDone) co_await WaitForSeconds(SettleSeconds);
    SetActive(tool.buttonsHolder, true);
    tool.EnableMovementForAllItems();
    co_await WaitForSeconds(CompletionSeconds);
}

void NeedleControls::DeclareCalls(CallTable& t) {
    t.Add("StartGame", &NeedleControls::StartGame);
    t.Add("MouseDown", &NeedleControls::MouseDown);
    t.Add("MouseUp", &NeedleControls::MouseUp);
    t.Add("GameCompleted", &NeedleControls::GameCompleted);
}

void NeedleControls::DeclareNames(NameCheck& names) const {
    for (const Ref<GameObject>& thread : threads)
        if (const GameObject* t = thread.get())
            if (const auto* anim = t->GetComponent<Animator>())
                for (const char* state : {EmptyState, StitchedState}) anim->DeclarePlays(names, state);
    if (const GameObject* wound = woundAnimationHolder.get())
        if (const auto* anim = wound->GetComponent<Animator>()) {
            anim->DeclarePlays(names, EmptyState);
            for (const char* state : WoundStates) anim->DeclarePlays(names, state);
        }
    // Completion calls GameFinished on the ItemGame beside this component, so its absence is
    // reported here and not at the last stitch.
    if (!GetComponent<ItemGame>())
        names.Problem("NeedleControls of '" + gameObject().name() + "' has no ItemGame");
}

}  // namespace tt
