/*
 * A tracing game in which the held pointer drags this object over numbered stars in order. Update
 * moves the object and handles press and release, while trigger contacts advance the path, ignore
 * stars already passed or reset everything on a star too far ahead. The progress lives in
 * lastColliderName and starsCollected, which have to change together. The last star, touched after
 * the fifth, sets gameWon, which freezes input and starts the closing routine; that routine marks
 * the tool's spot and reports the win to the parent panel.
 */
#include "game/minigames/filling/ToothFillingGame.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/kit/Lookups.h"
#include "game/state/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemGame.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* ItemDoneAnimation = "ItemDoneAnimation";
constexpr float InterfaceDepth = 100;  // the canvas plane in front of the camera

// The star that follows `last` on the path; none after the fifth (the sixth wins instead).
std::string NextStar(std::string_view last) {
    if (last.empty()) return ToothFillingGame::FirstStar;
    const std::optional<int> n = ToothFillingGame::StarNumber(last);
    // The lower bound matters because StarNumber also accepts a minus sign, so a name can yield a
    // number below 1.
    if (!n || *n < 1 || *n >= ToothFillingGame::StarCount - 1) return {};
    return "Star" + std::to_string(*n + 1);
}

}  // namespace

// Reads the text between the first "r" and the next one, or the end of the name, and accepts it
// only if all of it is a number. "Star4" gives 4 and "Star4r2" also gives 4, while "Star",
// "Star4b" and "Star 4" give nothing.
std::optional<int> ToothFillingGame::StarNumber(std::string_view name) {
    const std::size_t r = name.find('r');
    if (r == std::string_view::npos) return std::nullopt;
    std::string_view piece = name.substr(r + 1);
    piece = piece.substr(0, piece.find('r'));
    int n = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // The end test rejects trailing characters, and the error test also catches numbers too large
    // for an int.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return n;
}

void ToothFillingGame::OnEnable() {
    StartFresh();
}

void ToothFillingGame::StartFresh() {
    isHoldingFingerDown = false;
    gameWon = false;
    starsCollected = 0;
    lastColliderName.clear();
}

void ToothFillingGame::SetStarsAlpha(float alpha) {
    // Empty entries are skipped, but a star that is present needs a CanvasGroup.
    for (const Ref<GameObject>& star : stars)
        if (GameObject* s = star.get()) ComponentOf<CanvasGroup>(*s).alpha = alpha;
}

void ToothFillingGame::ResetPath() {
    starsCollected = 0;
    lastColliderName.clear();
    SetStarsAlpha(1);
}

void ToothFillingGame::Update() {
    const Input& input = Input::Of(runtime());
    if (input.GetMouseButtonDown(0)) {
        SetActive(hand, false);
        isHoldingFingerDown = true;
    }
    // The button being down is not enough: a wrong star clears isHoldingFingerDown, and the object
    // then stays put until a new press sets it again.
    if (input.GetMouseButton(0) && !gameWon && isHoldingFingerDown) {
        if (Camera* camera = Camera::Main(runtime())) {
            const glm::vec2 p = input.mousePosition();
            // The pointer has only x and y, so the depth picks the plane in front of the camera on
            // which the object moves.
            transform().SetPosition(camera->ScreenToWorldPoint({p.x, p.y, InterfaceDepth}));
        }
    }
    // Lifting the finger early costs all progress. After a win the release changes nothing, so the
    // hand stays hidden and the stars keep their look.
    if (input.GetMouseButtonUp(0) && !gameWon) {
        SetActive(hand, true);
        isHoldingFingerDown = false;
        ResetPath();
    }
}

void ToothFillingGame::OnTriggerEnter2D(Collider2D& other) {
    GameObject& star = other.gameObject();
    if (!star.CompareTag(StarTag)) return;
    const std::string& name = star.name();
    // The final star needs its own test, because NextStar names no successor for the fifth.
    if (lastColliderName == "Star5" && name == LastStar && !gameWon) {
        // Set before anything else, so further contacts return early and the closing routine
        // starts only once.
        gameWon = true;
        fillingAnimationHolder.Require().Play(FillingAnimation, -1, 0);
        isHoldingFingerDown = false;
        SoundManager::PlaySound(StarSound);
        CloseToothFillingPopup();
        return;
    }
    if (gameWon) return;
    // An empty last name expects the first star, and after "Star2" only "Star3" fits. Count and
    // name advance together, which the comparison with the star's number below depends on.
    if (name == NextStar(lastColliderName)) {
        starsCollected += 1;
        lastColliderName = name;
        ComponentOf<CanvasGroup>(star).alpha = ReachedAlpha;
        SoundManager::PlaySound(StarSound);
        return;
    }
    const std::optional<int> n = StarNumber(name);
    if (!n) {
        Log::Error("ToothFillingGame: the star '" + name +
                   "' has no number after its \"r\"; it is not part of the path");
        return;
    }
    // With three stars collected, touching star 2 or 3 again is harmless because 3 is not less
    // than either. Star 5 passes this test and resets the path.
    if (starsCollected >= *n) return;
    // Ahead of the order: the finger has to lift and start again.
    isHoldingFingerDown = false;
    starsCollected = 0;
    lastColliderName.clear();
    SoundManager::PlaySound(WrongStarSound);
    SetStarsAlpha(1);
}

void ToothFillingGame::CloseToothFillingPopup() {
    StartCoroutine(Closing(), "CloseToothFillingPopup");
}

Routine ToothFillingGame::Closing() {
    // Off through both waits, so the window cannot be closed with this button before the spot is
    // marked.
    closeFillingWindowButton.Require().interactable = false;
    co_await WaitForSeconds(MarkDoneSeconds);
    HoldItemOverItem& tool = itemForThisGame.Require();
    const GameObject* spot = tool.activeGameobject.get();
    bool marked = false;
    // targetItems and itemsDone share their indices, so the position of the touched spot in one
    // list selects the flag in the other.
    for (std::size_t i = 0; spot && i < tool.targetItems.size() && i < tool.itemsDone.size(); ++i)
        if (tool.targetItems[i].get() == spot) {
            tool.itemsDone[i] = true;
            marked = true;
            break;
        }
    if (!marked)
        Log::Warning("ToothFillingGame: the filling tool '" + tool.gameObject().name() +
                     "' stands on none of its spots; no spot is marked done");
    // Comes after the marking, so that the spot just filled can count towards the tool being
    // finished.
    if (tool.CheckIfAllItemsAreFinished())
        if (GameObject* mark = tool.finishedUsingItemMarkHolder.get())
            ComponentOf<Animator>(*mark).Play(ItemDoneAnimation, -1, 0);
    holeInToothImageHolder.Require().SetEnabled(false);
    co_await WaitForSeconds(ReportSeconds);
    closeFillingWindowButton.Require().interactable = true;
    SetActive(closeButtonFinishedAnimationHolder, true);
    const Transform* parent = transform().parent();
    if (!parent)
        throw MissingReference("MissingReference: the nozzle '" + gameObject().name() + "' has no panel");
    // The win is reported last, once the hole is hidden and the button works again. The ItemGame
    // sits on the parent, not on this object.
    ComponentOf<ItemGame>(parent->gameObject()).GameFinished();
}

void ToothFillingGame::DeclareCalls(CallTable& t) {
    t.Add("CloseToothFillingPopup", &ToothFillingGame::CloseToothFillingPopup);
}

// Checks ahead of play what the game looks up while running: names and tags for the path, fade
// groups for the alpha changes, and the parent's ItemGame for the report.
void ToothFillingGame::DeclareNames(NameCheck& names) const {
    const std::string who = "ToothFillingGame of '" + gameObject().name() + "'";
    for (const Ref<GameObject>& star : stars) {
        const GameObject* s = star.get();
        if (!s) {
            names.Problem(who + " has an empty star");
            continue;
        }
        if (!StarNumber(s->name()))
            names.Problem(who + ": the star '" + s->name() + "' has no number after \"r\"");
        // The trigger handler ignores untagged objects, so a path star without the tag could not
        // be collected and the path would stop before it.
        if (!s->CompareTag(StarTag))
            names.Problem(who + ": the star '" + s->name() + "' is not tagged \"Star\"");
        if (!s->GetComponent<CanvasGroup>())
            names.Problem(who + ": the star '" + s->name() + "' has no fade group");
    }
    const Transform* parent = transform().parent();
    if (!parent || !parent->gameObject().GetComponent<ItemGame>())
        names.Problem(who + " has no item game on its parent");
    if (const Animator* a = fillingAnimationHolder.get();
        !a || !a->controller() || a->controller()->FindState(FillingAnimation) < 0)
        names.Problem(who + " has no filling with the state \"" + std::string(FillingAnimation) + "\"");
    if (!closeFillingWindowButton) names.Problem(who + " has no close button");
    if (!holeInToothImageHolder) names.Problem(who + " has no hole picture");
}

}  // namespace tt
