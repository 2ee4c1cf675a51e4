/*
 * Runs the puzzle from its delayed start to the win. The start clears the score and readies the
 * pieces; then each matched piece calls in to add a point and schedule a check at the end of the
 * frame. When the points equal maxPoints, a timed sequence heals the tooth, reports the win, marks
 * the tool's spot and finally releases the tool and the close button. Two flags keep this in
 * order: gameStarted prevents a restart on a later enable, and completed_ lets the sequence begin
 * once per start.
 */
#include "game/minigames/bonepuzzle/BonePuzzleManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/platform/Log.h"
#include "game/kit/Lookups.h"
#include "game/minigames/bonepuzzle/BonePartScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ItemGame.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* ItemDoneAnimation = "ItemDoneAnimation";

// The spot the tool stands on is done. It is the one it touched last; without one there is nothing
// to mark, and the level has already counted the win through the panel's item game.
void MarkActiveSpotDone(HoldItemOverItem& tool) {
    const GameObject* spot = tool.activeGameobject.get();
    // The two lists are parallel, so a spot found at index 2 sets itemsDone[2]; the shorter list
    // bounds the walk. An empty spot skips the loop and ends in the warning.
    for (std::size_t i = 0; spot && i < tool.targetItems.size() && i < tool.itemsDone.size(); ++i)
        if (tool.targetItems[i].get() == spot) {
            tool.itemsDone[i] = true;
            return;
        }
    Log::Warning("BonePuzzleManager: the X-ray tool '" + tool.gameObject().name() +
                 "' stands on none of its spots; no spot is marked done");
}

}  // namespace

void BonePuzzleManager::OnEnable() {
    // The flag is set only after the start delay, so enabling the panel again later leaves the
    // score and the placed pieces alone.
    if (gameStarted) return;
    StartCoroutine(StartRoutine(), "StartGame");
    bonePuzzleManager = this;
}

void BonePuzzleManager::StartGame() {
    StartCoroutine(StartRoutine(), "StartGame");
}

Routine BonePuzzleManager::StartRoutine() {
    co_await WaitForSeconds(StartDelaySeconds);
    gameStarted = true;
    completed_ = false;
    points = 0;
    for (const Ref<GameObject>& piece : boneParts) {
        GameObject& o = piece.Require();
        auto& bone = ComponentOf<BonePartScript>(o);
        bone.boneMatched = false;
        // Relies on the piece's Awake having stored its position; before that, startPosition is
        // still the origin.
        o.transform().SetLocalPosition(bone.startPosition);
        auto& drag = ComponentOf<ItemDragScript>(o);
        // Undoes what a match did to the drag behaviour, which was disabled and had its speed set
        // to 0.
        drag.SetEnabled(true);
        drag.draggingSpeed = bonePartsDraggingSpeed;
    }
}

bool BonePuzzleManager::CheckForLevelFinished() const {
    return points == maxPoints;
}

void BonePuzzleManager::UpdateProgressBar() {
    points += 1;
    // If two pieces land in one frame at 2 points, both are counted before either check runs. Both
    // checks then see 4, and completed_ turns the second away.
    StartCoroutine(CheckAtEndOfFrame());
}

Routine BonePuzzleManager::CheckAtEndOfFrame() {
    co_await EndOfFrame();
    if (CheckForLevelFinished()) GameCompleted();
}

void BonePuzzleManager::GameCompleted() {
    if (completed_) return;
    completed_ = true;
    StartCoroutine(Completion(), "GameCompleted");
}

Routine BonePuzzleManager::Completion() {
    Button& close = closeButton.Require();
    // Stays off until the last step of this routine, so the button cannot be used to close the
    // panel midway.
    close.interactable = false;
    co_await WaitForSeconds(FixedDelaySeconds);
    brokenToothAnimator.Require().Play(ToothFixed, -1, 0);
    ComponentOf<ItemGame>(gameObject()).GameFinished();
    HoldItemOverItem& tool = rendgenItem.Require();
    MarkActiveSpotDone(tool);
    SetActive(closeButtonFinishedAnimationHolder, true);
    // Asked after the spot was marked, so that the spot just finished can count towards the
    // answer.
    if (tool.CheckIfAllItemsAreFinished())
        if (GameObject* mark = tool.finishedUsingItemMarkHolder.get())
            ComponentOf<Animator>(*mark).Play(ItemDoneAnimation, -1, 0);
    co_await WaitForSeconds(ReleaseDelaySeconds);
    // The tool and the button are resolved again from their refs after the wait instead of reusing
    // the references taken before it.
    auto& drag = ComponentOf<ItemDragScript>(rendgenItem.Require().gameObject());
    drag.SetEnabled(true);
    drag.isHoldingItem = false;
    drag.returningToStartPosition = true;
    closeButton.Require().interactable = true;
}

void BonePuzzleManager::DeclareCalls(CallTable& t) {
    t.Add("StartGame", &BonePuzzleManager::StartGame);
    t.Add("UpdateProgressBar", &BonePuzzleManager::UpdateProgressBar);
    t.Add("GameCompleted", &BonePuzzleManager::GameCompleted);
}

void BonePuzzleManager::DeclareNames(NameCheck& names) const {
    const std::string who = "BonePuzzleManager of '" + gameObject().name() + "'";
    if (!gameObject().GetComponent<ItemGame>()) names.Problem(who + " has no item game on its panel");
    if (!closeButton) names.Problem(who + " has no close button");
    if (const Animator* tooth = brokenToothAnimator.get();
        !tooth || !tooth->controller() || tooth->controller()->FindState(ToothFixed) < 0)
        names.Problem(who + " has no broken tooth with the state \"" + ToothFixed + "\"");
    // Each piece gives one point and the win test is an equality, so 3 pieces for 4 points could
    // never finish the puzzle.
    if (int(boneParts.size()) != maxPoints)
        names.Problem(who + " has " + std::to_string(boneParts.size()) + " pieces for " +
                      std::to_string(maxPoints) + " points");
}

}  // namespace tt
