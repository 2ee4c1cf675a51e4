/*
 * Turns "tap this" or "carry this there" into pointer moves made only once the target can really
 * be hit. Waits run through Wait, which stops at its own limit or the patient's deadline,
 * whichever is first, and failures go to Stuck, whose last text the patient's report quotes.
 * FindPressPoint sends a covering popup away by tapping its way out, which leads back into
 * FindPressPoint; sendingAway_ bounds that nesting. An item is carried by PressItem, CarryTo and
 * Release in this order, because CarryTo starts from where the pointer is.
 */
#include "game/autoplay/Finger.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "game/autoplay/OnScreen.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/tools/ItemDragScript.h"

namespace tt::autoplay {

namespace {

constexpr const char* CloseButton = "CloseButton";
// Popups sent away on the way to one press: more than this many means they keep coming back.
constexpr int PopupsPerPress = 4;
// Popups over the way out of a popup over the way out...: one of each kind at most.
constexpr int PopupsStacked = 4;
// Time for a popup sent away to leave (the daily gift counts its coins first).
constexpr double LeavingPopupSeconds = 5;
// Frames the finger takes to carry an item onto a spot: quick, yet every frame in between is seen.
constexpr int CarryFrames = 10;

double Infinity() {
    return std::numeric_limits<double>::infinity();
}

// A point to press that has stood still for a few frames (seen once a frame).
struct StillPoint {
    static constexpr int Frames = 3;
    static constexpr float Pixels = 0.5f;
    std::optional<glm::vec2> last;
    long frame = -1;
    int count = 0;
    // Counts once per frame however often it is asked, as Wait may test its condition twice in one
    // frame. A point seen in frames 10 to 13 without moving over half a pixel counts 0, 1, 2, 3
    // and holds in frame 13; a lost point starts again.
    bool Holds(const std::optional<glm::vec2>& point, long now) {
        if (now != frame) {
            frame = now;
            const bool same = point && last && glm::distance(*point, *last) <= Pixels;
            count = same ? count + 1 : 0;
            last = point;
        }
        return point && count >= Frames;
    }
};

}  // namespace

Finger::Finger(Runtime& runtime, std::shared_ptr<ScriptedPointer> pointer)
    : runtime_(&runtime), pointer_(std::move(pointer)), patientDeadline_(Infinity()) {}

// runMiniGames_ is left alone here, since it spans all patients of the run.
void Finger::BeginPatient(int number, double seconds) {
    patientNumber_ = number;
    patientDeadline_ = Now() + seconds;
    lastStuck_.clear();
    miniGames_.clear();
}

void Finger::EndPatient() {
    patientDeadline_ = Infinity();
    patientNumber_ = 0;
}

// Only ever extends: at 40 s with a deadline of 100, 25 more seconds change nothing; at 100 s they
// move it to 125.
void Finger::GiveTime(double seconds) {
    patientDeadline_ = std::max(patientDeadline_, Now() + seconds);
}

double Finger::Now() const {
    // The unscaled clock keeps the limits running when the game's time scale changes.
    return runtime_->time().unscaledTime;
}

// At 230 s with the patient's deadline at 235, a wait of 10 s ends at 235. Between patients the
// deadline is infinite and the wait's own limit decides.
double Finger::Deadline(double seconds) const {
    return std::min(Now() + seconds, patientDeadline_);
}

bool Finger::TimeUp() const {
    return Now() >= patientDeadline_;
}

// Each name is kept once per patient and once per run; true is returned only the first time in the
// whole run, even if a later patient wins the same game.
bool Finger::PlayedMiniGame(const std::string& name) {
    if (std::find(miniGames_.begin(), miniGames_.end(), name) == miniGames_.end()) miniGames_.push_back(name);
    if (std::find(runMiniGames_.begin(), runMiniGames_.end(), name) != runMiniGames_.end()) return false;
    runMiniGames_.push_back(name);
    return true;
}

void Finger::Stuck(const std::string& what) {
    lastStuck_ = what;
    const std::string who = patientNumber_ > 0 ? "patient " + std::to_string(patientNumber_) + ": " : "";
    Log::Warning("autoplay: " + who + "stuck: " + what);
}

// ---------------------------------------------------------------- waits

Task<bool> Finger::WaitFor(std::function<bool()> ready, double seconds, std::string what) {
    return Wait(std::move(ready), seconds, std::move(what), true);
}

Task<bool> Finger::WaitAtMost(std::function<bool()> ready, double seconds, std::string what) {
    // Running out is an accepted outcome here, so it is neither logged nor kept as the last stuck
    // text.
    return Wait(std::move(ready), seconds, std::move(what), false);
}

Task<bool> Finger::Wait(std::function<bool()> ready, double seconds, std::string what, bool stuckWhenOut) {
    const double until = Deadline(seconds);
    // An exception ends the wait at once; it is raised again in this routine, not in the scheduler's
    // guard, so that it reaches the patient with what was awaited.
    std::exception_ptr fault;
    // A fault counts as "holds" so that WaitUntil ends with it.
    auto holds = [&] {
        try {
            return ready();
        } catch (...) {
            fault = std::current_exception();
            return true;
        }
    };
    // Tried before any suspension, so a condition that already holds costs no frame.
    bool good = holds();
    if (!good && !fault) {
        co_await WaitUntil([&] { return holds() || Now() >= until; });
        // WaitUntil also ends when time is up, so the condition is asked once more to tell the two
        // apart.
        if (!fault) good = holds();
    }
    if (fault) {
        try {
            std::rethrow_exception(fault);
        } catch (const std::exception& e) {
            throw WaitFault("while waiting for " + what + ": " + e.what());
        } catch (...) {
            throw WaitFault("while waiting for " + what + ": unknown exception");
        }
    }
    // Says which limit ended the wait: the patient's time or the wait's own seconds.
    if (!good && stuckWhenOut)
        Stuck(what + (TimeUp() ? " (out of time)" : " (after " + Seconds(seconds) + " s)"));
    co_return good;
}

// ---------------------------------------------------------------- the finger

bool Finger::Reachable(const GameObject& target, glm::vec2 point) const {
    if (!target.activeInHierarchy()) return false;
    if (const Button* button = target.GetComponent<Button>(); button && !button->IsInteractable())
        return false;
    InputSystem* input = runtime_->GetSystem<InputSystem>();
    if (!input) return false;
    const PointerHit hit = input->HitTest(point);
    // A hit on a part below the target, such as a button's label, counts as the target; anything
    // else in front makes the point unreachable.
    return hit.object && hit.object->transform().IsChildOf(target.transform());
}

Task<std::optional<glm::vec2>> Finger::FindPressPoint(Ref<GameObject> target, double seconds,
                                                      std::string failure) {
    std::optional<glm::vec2> point;
    PopupInTheWay inTheWay;
    StillPoint still;
    auto find = [&] {
        // Both results are cleared on each try, so what is read after the wait comes from the last
        // one.
        point.reset();
        inTheWay = {};
        if (!target) return false;
        const bool active = target->activeInHierarchy();
        if (active)
            for (glm::vec2 p : PressPointsOf(*target))
                if (Reachable(*target, p)) {
                    point = p;
                    break;
                }
        if (!point && sendingAway_ < PopupsStacked) inTheWay = PopupOver(*runtime_, *target);
        if (inTheWay.wayOut) return true;
        if (!active) return false;
        // A button that still pops in or slides would not be under the finger when it lifts.
        return still.Holds(point, runtime_->time().frameCount);
    };
    // Each popup sent away starts a new wait with the full seconds. After four the target is tried
    // once more, and a fifth popup ends the attempt.
    for (int sent = 0;; ++sent) {
        const bool found = co_await WaitFor(find, seconds, failure);
        if (!inTheWay.wayOut) co_return found ? point : std::nullopt;
        if (sent == PopupsPerPress) {
            Stuck(failure + ": popups keep coming over it");
            co_return std::nullopt;
        }
        if (!co_await SendAway(target, inTheWay.popup, inTheWay.wayOut)) co_return std::nullopt;
        // The frames counted before the popup left say nothing about where the target rests now.
        still = {};
    }
}

Task<bool> Finger::SendAway(Ref<GameObject> target, Ref<GameObject> popup, Ref<GameObject> wayOut) {
    const std::string name = popup ? popup->name() : std::string("a popup");
    const std::string who = patientNumber_ > 0 ? "patient " + std::to_string(patientNumber_) + ": " : "";
    Log::Info("autoplay: " + who + name + " is in the way; pressing " + (wayOut ? wayOut->name() : "?"));
    // The destructor lowers the count on every way out, early returns and exceptions included.
    struct Depth {
        int& n;
        explicit Depth(int& count) : n(count) { ++n; }
        ~Depth() { --n; }
    } depth(sendingAway_);
    if (!co_await TapWhenReachable(wayOut, 3, "the way out of " + name)) co_return false;
    co_return co_await WaitFor(
        [this, target, popup] {
            // A different popup over the target also counts as this one gone; the caller's next
            // round deals with it.
            return !popup || !target || PopupOver(*runtime_, *target).popup != popup.get();
        },
        LeavingPopupSeconds, name + " going away");
}

Task<bool> Finger::TapWhenReachable(Ref<GameObject> target, double seconds, std::string what) {
    const std::optional<glm::vec2> point =
        co_await FindPressPoint(target, seconds, what + " cannot be pressed");
    if (!point) co_return false;
    pointer_->Tap(*point);
    // Gives the game time to take in the tap before the caller looks for its effect.
    co_await Frames(2);
    co_return true;
}

// On success the finger stays down and the caller must release it; on failure it is already up.
Task<bool> Finger::PressItem(Ref<GameObject> item, std::string what) {
    const std::optional<glm::vec2> point = co_await FindPressPoint(item, 3, what + " cannot be picked up");
    if (!point) co_return false;
    pointer_->Press(*point);
    pressed_ = true;
    co_await NextFrame();
    const ItemDragScript* drag = DragOf(item);
    if (!drag || !drag->isHoldingItem) {
        Stuck(what + " did not follow the finger");
        co_await Release();
        co_return false;
    }
    co_return true;
}

glm::vec2 Finger::AimFor(const GameObject& item, const GameObject& spot) const {
    // The item's pivot goes to the finger plus the drag's offset; its trigger area sits beside the pivot.
    const glm::vec2 pivot = ScreenOf(item, item.transform().position());
    const glm::vec2 contact = ContactPointOf(item);
    const ItemDragScript* drag = item.GetComponent<ItemDragScript>();
    const glm::vec2 offset = drag ? glm::vec2(drag->offsetVector) : glm::vec2(0, 0);
    // With the pivot at (100, 100), the contact at (120, 90), an offset of (0, 30) and the spot at
    // (400, 300), the finger goes to (380, 280). The pivot then lands on (380, 310) and the
    // contact on the spot.
    return ContactPointOf(spot) - (contact - pivot) - offset;
}

Task<bool> Finger::CarryTo(Ref<GameObject> item, Ref<GameObject> spot) {
    if (!item || !spot) co_return false;
    const glm::vec2 from = pointer_->position();
    const glm::vec2 to = AimFor(*item, *spot);
    // Starts at 1 because the finger is already at 0; the tenth step lands exactly on the aim,
    // which is worked out once before the move.
    for (int k = 1; k <= CarryFrames; ++k) {
        pointer_->MoveTo(glm::mix(from, to, float(k) / float(CarryFrames)));
        co_await NextFrame();
    }
    // The item catches up with the finger and the next physics steps see the contact.
    co_await Frames(3);
    co_return true;
}

void Finger::PressAt(glm::vec2 point) {
    pointer_->Press(point);
    pressed_ = true;
}

Routine Finger::Release() {
    pointer_->Release();
    pressed_ = false;
    co_await NextFrame();
}

Routine Finger::Frames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
}

void Finger::MoveTo(glm::vec2 point) {
    pointer_->MoveTo(point);
}

Task<bool> Finger::CloseOpenPopup(MenuManager* menus) {
    Ref<MenuManager> m = menus;
    // The result is not used: a popup that never opens fully is still tried, and one that has gone
    // is caught by the next line.
    co_await WaitFor([m] { return !m || !m->popupOpened || m->popupFullyOpened; }, 5, "a popup opening");
    if (!m || !m->popupOpened) co_return true;
    const Menu* popup = m->currentPopUpMenu.get();
    GameObject* close = popup ? FindNamedBelow(popup->gameObject(), CloseButton) : nullptr;
    if (!close) {
        Stuck("the popup " + (popup ? popup->gameObject().name() : std::string("on screen")) + " has no " +
              CloseButton);
        co_return false;
    }
    const std::string what = "the close button of " + popup->gameObject().name();
    if (!co_await TapWhenReachable(close, 3, what)) co_return false;
    co_return co_await WaitFor([m] { return !m || !m->popupOpened; }, 3, what + " closing");
}

}  // namespace tt::autoplay
