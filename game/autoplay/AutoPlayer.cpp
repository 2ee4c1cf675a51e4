#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/TreatmentPlan.h"
#include "game/level/LevelManager.h"
#include "game/menus/LevelSelectManager.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ScrollRectSnapController.h"
#include "game/minigames/devices/DressingItem.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt {

namespace {

constexpr std::string_view SelectionScene = "CharacterSelect";
constexpr std::string_view TreatmentScene = "Level";
constexpr std::string_view MenuScene = "MainScene";
constexpr const char* PlayButton = "PlayButton";
constexpr const char* OpenMouthButton = "OpenMouthButton";
constexpr const char* ItemsCover = "ItemsCoverImage";
constexpr const char* CloseButton = "CloseButton";
constexpr const char* RottenTeeth[] = {"RottenTooth1", "RottenTooth2"};

// The opening sequence wires the rotten teeth and shows the rotten-tooth tool this long after the
// open-mouth button was pressed (its waits add up to 4.19 s).
constexpr double OpeningSeconds = 4.4;
// How far from its phase's middle an item may stand and still be counted to that phase.
constexpr float PhaseHalfWidth = 400;
// Frames the finger takes to carry an item onto a spot: quick, yet every frame in between is seen.
constexpr int CarryFrames = 10;
// Rubbing: a few pixels to the right every frame, and back to the left every RubFrames.
constexpr float RubStep = 3;
constexpr int RubFrames = 8;
// A held tool that has done no work on its spot for this long does not touch it.
constexpr double NoWorkSeconds = 2;
// From the last page to the patient selection: the camera, the next-patient button, the cover.
constexpr double LeavingSeconds = 25;

double Infinity() {
    return std::numeric_limits<double>::infinity();
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// ---------------------------------------------------------------- where things are on screen

glm::vec3 CentreOf(const GameObject& o) {
    if (const RectTransform* r = RectTransform::Of(&o.transform())) {
        auto corners = r->WorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    return o.transform().position();
}

glm::vec2 ScreenOf(const GameObject& o, const glm::vec3& world) {
    if (const Canvas* canvas = o.GetComponentInParent<Canvas>()) return canvas->WorldToScreen(world);
    if (const Camera* camera = Camera::Main(o.runtime())) return glm::vec2(camera->WorldToScreenPoint(world));
    return {0, 0};
}

const Collider2D* ColliderOf(const GameObject& o) {
    for (Collider2D* c : o.GetComponents<Collider2D>())
        if (c->enabled()) return c;
    return nullptr;
}

// Where a contact with the object happens: the middle of its trigger area, or of its rectangle.
glm::vec2 ContactPointOf(const GameObject& o) {
    if (const Collider2D* c = ColliderOf(o)) {
        const glm::vec2 centre = c->WorldShape().Center();
        return ScreenOf(o, {centre, o.transform().position().z});
    }
    return ScreenOf(o, CentreOf(o));
}

GameObject* FindNamedBelow(const GameObject& root, std::string_view name) {
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (child.name() == name) return &child;
        if (GameObject* found = FindNamedBelow(child, name)) return found;
    }
    return nullptr;
}

bool ActiveObject(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

ItemDragScript* DragOf(const Ref<GameObject>& o) {
    return o ? o->GetComponent<ItemDragScript>() : nullptr;
}

bool HasFinishGate(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const HoldItemOverItem::FinishGate*>(c.get())) return true;
    return false;
}

bool AllDone(const std::vector<bool>& done) {
    return std::all_of(done.begin(), done.end(), [](bool d) { return d; });
}

bool InScene(const Runtime& rt, std::string_view name) {
    return rt.activeSceneName() == name;
}

// The level controller of the treatment on screen (not one of a scene being left).
LevelManager* CurrentLevel(Runtime& rt) {
    LevelManager* level = LevelManager::levelManager.get();
    if (!level || !InScene(rt, TreatmentScene) || level->gameObject().scene() != &rt.activeScene())
        return nullptr;
    return level;
}

// The menu manager of the scene on screen.
MenuManager* CurrentMenus(Runtime& rt) {
    if (LevelManager* level = CurrentLevel(rt))
        if (MenuManager* m = level->menuManager.get()) return m;
    GameObject* canvas = rt.Find("Canvas");
    return canvas ? canvas->GetComponent<MenuManager>() : nullptr;
}

bool StripUsable(const LevelManager& level) {
    const Animator* strip = level.itemsHolderAnimator.get();
    if (!strip || !strip->gameObject().activeInHierarchy()) return false;
    const CanvasGroup* group = strip->GetComponent<CanvasGroup>();
    return group && group->interactable && group->alpha >= 0.999f;
}

}  // namespace

// ---------------------------------------------------------------- reports

std::string PatientReport::Line() const {
    return "patient " + std::to_string(patient + 1) + ": " + Seconds(gameSeconds) + " s of game time, " +
           std::to_string(itemsDone) + " of " + std::to_string(itemsTotal) + " items done";
}

// ---------------------------------------------------------------- setup

AutoPlayer& AutoPlayer::Install(Runtime& runtime, InputSystem& input, Config config) {
    GameObject& o = runtime.CreateObject(ObjectName);
    runtime.DontDestroyOnLoad(o);
    auto& player = o.AddComponent<AutoPlayer>();
    player.config = std::move(config);
    player.finger_ = std::make_shared<ScriptedPointer>(input);
    return player;
}

bool AutoPlayer::allFinished() const {
    return done_ &&
           std::all_of(reports_->begin(), reports_->end(), [](const PatientReport& r) { return r.finished; });
}

void AutoPlayer::Start() {
    if (!finger_) {
        if (auto* input = runtime().GetSystem<InputSystem>())
            finger_ = std::make_shared<ScriptedPointer>(*input);
    }
    if (!finger_) {
        Log::Error("autoplay: no input system to play through");
        done_ = true;
        return;
    }
    StartCoroutine(Run(), "Run");
}

double AutoPlayer::Now() const {
    return runtime().time().unscaledTime;
}

double AutoPlayer::Deadline(double seconds) const {
    return std::min(Now() + seconds, patientDeadline_);
}

bool AutoPlayer::TimeUp() const {
    return Now() >= patientDeadline_;
}

void AutoPlayer::Stuck(const std::string& what) {
    lastStuck_ = what;
    const std::string who = patientNumber_ > 0 ? "patient " + std::to_string(patientNumber_) + ": " : "";
    Log::Warning("autoplay: " + who + "stuck: " + what);
}

void AutoPlayer::Picture(const std::string& label) {
    if (config.takePicture) config.takePicture(label);
}

// ---------------------------------------------------------------- the whole run

Routine AutoPlayer::Run() {
    patientDeadline_ = Infinity();
    bool ok = false;
    try {
        co_await ReachSelection(&ok);
    } catch (const std::exception& e) {
        Stuck(std::string("on the way to the patients: ") + e.what());
    }
    for (int patient : config.patients) {
        PatientReport report;
        report.patient = patient;
        if (!ok) {
            // Without the selection screen no patient can be reached; each says so.
            report.why = "the patient selection was not reached";
        } else {
            const double start = Now();
            try {
                co_await PlayPatient(patient, &report);
            } catch (const std::exception& e) {
                Stuck(std::string("an error ended the patient: ") + e.what());
                report.finished = false;
                if (report.why.empty()) report.why = e.what();
            }
            report.gameSeconds = Now() - start;
            patientDeadline_ = Infinity();
            patientNumber_ = 0;
            // A patient left behind must not strand the rest: back to the selection, one way or another.
            if (!InScene(runtime(), SelectionScene)) {
                bool back = false;
                try {
                    co_await WaitFor([this] { return InScene(runtime(), SelectionScene); }, 15,
                                     "back to the patient selection", &back);
                } catch (const std::exception& e) {
                    Stuck(std::string("on the way back: ") + e.what());
                }
                if (!back) {
                    Log::Warning("autoplay: loading the patient selection to go on");
                    runtime().LoadScene(std::string(SelectionScene));
                    co_await Frames(2);
                }
            }
            ok = InScene(runtime(), SelectionScene);
        }
        if (!report.finished && !report.why.empty())
            Log::Warning("autoplay: patient " + std::to_string(patient + 1) + " not finished: " + report.why);
        reports_->push_back(report);
        Log::Info("autoplay: " + report.Line());
        if (config.patientDone) config.patientDone(report);
    }
    done_ = true;
}

Routine AutoPlayer::ReachSelection(bool* ok) {
    *ok = false;
    const double until = Now() + 60;
    while (Now() < until) {
        if (InScene(runtime(), SelectionScene)) {
            *ok = true;
            co_return;
        }
        if (InScene(runtime(), MenuScene)) {
            GameObject* play = runtime().Find(PlayButton);
            if (MenuManager* menus = CurrentMenus(runtime()); menus && menus->popupOpened) {
                bool closed = false;
                co_await CloseOpenPopup(menus, &closed);
            } else if (play) {
                bool tapped = false;
                co_await TapWhenReachable(play, 10, "the play button", &tapped);
                if (tapped) {
                    bool arrived = false;
                    co_await WaitFor([this] { return InScene(runtime(), SelectionScene); }, 8,
                                     "the patient selection after the play button", &arrived);
                }
                continue;
            }
        }
        co_await NextFrame();
    }
    Stuck("the patient selection was not reached from " + runtime().activeSceneName());
}

Routine AutoPlayer::PlayPatient(int patient, PatientReport* report) {
    patientNumber_ = patient + 1;
    patientDeadline_ = Now() + config.patientSeconds;
    lastStuck_.clear();
    Log::Info("autoplay: patient " + std::to_string(patient + 1));

    bool chosen = false;
    co_await ChoosePatient(patient, &chosen);
    if (!chosen) {
        report->why = lastStuck_.empty() ? "the patient's card was not chosen" : lastStuck_;
        co_return;
    }
    bool treated = false;
    co_await PlayTreatment(patient, report, &treated);
    report->finished =
        treated && report->itemsDone == report->itemsTotal && InScene(runtime(), SelectionScene);
    if (report->finished)
        report->why.clear();
    else {
        if (!lastStuck_.empty()) report->why += (report->why.empty() ? "" : "; last stuck on ") + lastStuck_;
        if (report->why.empty()) report->why = "not every item was done";
    }
}

// ---------------------------------------------------------------- the patient selection

Routine AutoPlayer::ChoosePatient(int patient, bool* ok) {
    *ok = false;
    bool ready = false;
    co_await WaitFor(
        [this] {
            return InScene(runtime(), SelectionScene) && LevelSelectManager::lsm &&
                   runtime().FindObjectOfType<ScrollRectSnapController>() != nullptr;
        },
        15, "the patient selection", &ready);
    if (!ready) co_return;
    LevelSelectManager* select = LevelSelectManager::lsm.get();
    if (patient < 0 || patient >= int(select->listOfLevels.size())) {
        Stuck("there is no card for patient " + std::to_string(patient + 1));
        co_return;
    }
    Ref<GameObject> card = select->listOfLevels[std::size_t(patient)];
    Ref<ScrollRectSnapController> list = runtime().FindObjectOfType<ScrollRectSnapController>();
    auto settled = [list] { return list && !list->lerping && !list->holdingRect && !list->buttonPressed; };

    // The cover lifts and the row glides onto its first card; then one arrow press per card.
    co_await WaitFor(settled, 8, "the card row settling", &ready);
    for (int presses = 0; ready && list && list->currentCharacter != patient; ++presses) {
        if (presses > 2 * LevelSelectManager::CardCount) {
            Stuck("the card row does not reach patient " + std::to_string(patient + 1));
            co_return;
        }
        const bool forward = list->currentCharacter < patient;
        Ref<GameObject> arrow = forward ? list->forwardButton : list->backwardButton;
        if (!arrow) {
            Stuck("the card row has no arrow that way");
            co_return;
        }
        bool tapped = false;
        co_await TapWhenReachable(arrow, 5, forward ? "the forward arrow" : "the backward arrow", &tapped);
        if (!tapped) co_return;
        co_await WaitFor(settled, 4, "the card row after an arrow", &ready);
    }
    if (!ready || !list) co_return;
    bool tapped = false;
    co_await TapWhenReachable(card, 5, "the card of patient " + std::to_string(patient + 1), &tapped);
    if (!tapped) co_return;
    co_await WaitFor([this] { return CurrentLevel(runtime()) != nullptr; }, 12, "the treatment to start", ok);
}

// ---------------------------------------------------------------- the treatment

std::vector<AutoPlayer::Item> AutoPlayer::FindItems(const LevelManager& level) const {
    std::vector<Item> items;
    const GameObject* holder = level.innerItemsHolder.get();
    if (!holder) return items;
    const Transform& t = holder->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& o = t.GetChild(i)->gameObject();
        if (!o.activeInHierarchy()) continue;
        const ItemDragScript* drag = o.GetComponent<ItemDragScript>();
        auto* hold = o.GetComponent<HoldItemOverItem>();
        auto* taping = o.GetComponent<TapingItem>();
        if (!drag || !drag->enabled() || (!hold && !taping)) continue;
        Item item;
        item.object = &o;
        item.hold = hold;
        item.taping = hold ? nullptr : taping;
        const float x = o.transform().localPosition().x;
        item.phase =
            autoplay::NearestPhase(x, level.distanceBetweenPhases, std::max(level.numberOfPhases, 1));
        if (std::abs(x - float(level.distanceBetweenPhases * item.phase)) > PhaseHalfWidth)
            Log::Warning("autoplay: " + o.name() + " stands at x " + Seconds(x) +
                         ", away from every phase; played in phase " + std::to_string(item.phase + 1));
        item.rottenToothTool = o.name() == LevelManager::RottenToothToolName;
        items.push_back(item);
    }
    return items;
}

int AutoPlayer::CountDone(const std::vector<Item>& items) const {
    int done = 0;
    for (const Item& item : items) {
        if (!item.object) continue;
        if (item.rottenToothTool) {
            // Retired once it has worked both teeth: its behaviours are gone.
            done += item.object->GetComponent<HoldItemOverItem>() == nullptr;
        } else if (const HoldItemOverItem* hold = item.hold.get()) {
            done += AllDone(hold->itemsDone);
        } else if (const TapingItem* taping = item.taping.get()) {
            done += AllDone(taping->itemsDone);
        }
    }
    return done;
}

Routine AutoPlayer::PlayTreatment(int patient, PatientReport* report, bool* ok) {
    *ok = false;
    bool ready = false;
    co_await WaitFor([this] { return CurrentLevel(runtime()) != nullptr; }, 10,
                     "the treatment's level controller", &ready);
    if (!ready) co_return;
    Ref<LevelManager> level = CurrentLevel(runtime());
    const std::string who = "patient" + std::to_string(patient + 1);

    // The loading cover lifts; then the mouth opens and the item strip comes in.
    Ref<GameObject> open = runtime().Find(OpenMouthButton);
    if (!open) {
        Stuck("there is no open-mouth button");
        co_return;
    }
    bool tapped = false;
    co_await TapWhenReachable(open, 10, "the open-mouth button", &tapped);
    if (!tapped) co_return;
    const double openedAt = Now();
    co_await WaitFor([level] { return level && StripUsable(*level); }, 10, "the item strip to come in",
                     &ready);
    if (!ready) co_return;
    co_await WaitFor(
        [this, openedAt] { return Now() >= openedAt + OpeningSeconds && !runtime().Find(ItemsCover); }, 6,
        "the end of the opening", &ready);
    if (!level) co_return;

    std::vector<Item> items = FindItems(*level);
    Ref<GameObject> camera = runtime().Find(LevelManager::CameraButtonName);
    report->itemsTotal = int(items.size()) + (camera ? 1 : 0);
    bool cameraPressed = false;
    const int phases = std::max(level->numberOfPhases, 1);
    Log::Info("autoplay: patient " + std::to_string(patient + 1) + ": " + std::to_string(items.size()) +
              " items in " + std::to_string(phases) + " phases");

    bool allPlayed = true;
    for (int p = 0; p < phases && !TimeUp(); ++p) {
        if (p > 0) {
            if (!level) co_return;
            bool moved = false;
            co_await TapWhenReachable(level->nextPhaseButton, 5, "the next-phase button", &moved);
            if (!moved) break;
            co_await WaitFor([level, p] { return level && level->currentPhase == p; }, 3, "the next phase",
                             &moved);
            if (!moved) break;
            // The page slides in: wait until its items stand still.
            std::vector<Ref<GameObject>> onPage;
            for (const Item& item : items)
                if (item.phase == p && item.object) onPage.push_back(item.object);
            if (onPage.empty() && camera) onPage.push_back(camera);
            std::vector<glm::vec2> last;
            int still = 0;
            const double until = Deadline(3);
            while (still < 5 && Now() < until) {
                std::vector<glm::vec2> now;
                for (const auto& o : onPage)
                    if (o) now.push_back(ScreenOf(*o, CentreOf(*o)));
                still = now == last ? still + 1 : 0;
                last = now;
                co_await NextFrame();
            }
        }
        Picture(who + "-phase" + std::to_string(p + 1) + "-start");
        std::vector<Item> phaseItems;
        for (const Item& item : items)
            if (item.phase == p) phaseItems.push_back(item);
        bool played = false;
        co_await PlayPhase(phaseItems, &played);
        allPlayed = allPlayed && played;
        report->itemsDone = CountDone(items);
        // A page with nothing to do (the camera's alone) looks the same when it is done.
        if (!phaseItems.empty()) Picture(who + "-phase" + std::to_string(p + 1) + "-done");
    }

    // On the last page, the picture; then on to the next patient. A patient not done is left the same
    // way, with a little time of its own for that.
    if (level && level->currentPhase < phases - 1 && !TimeUp())
        Stuck("the treatment stopped before its last phase");
    if (TimeUp()) report->why = "not done within " + Seconds(config.patientSeconds) + " s";
    patientDeadline_ = std::max(patientDeadline_, Now() + LeavingSeconds);
    for (int guard = 0; level && level->currentPhase < phases - 1 && guard < 3; ++guard) {
        bool moved = false;
        co_await TapWhenReachable(level->nextPhaseButton, 3, "the next-phase button", &moved);
        co_await Frames(60);
    }
    if (level && !ActiveObject(level->nextPatientButton) && camera) {
        bool pressed = false;
        co_await TapWhenReachable(camera, 5, "the camera button", &pressed);
        co_await WaitFor([level] { return level && ActiveObject(level->nextPatientButton); }, 3,
                         "the next-patient button after the camera", &cameraPressed);
    }
    report->itemsDone = CountDone(items) + (cameraPressed ? 1 : 0);
    bool left = false;
    co_await LeaveTreatment(&left);
    *ok = allPlayed && left;
}

Routine AutoPlayer::LeaveTreatment(bool* ok) {
    *ok = false;
    Ref<LevelManager> level = CurrentLevel(runtime());
    if (!level) co_return;
    bool shown = false;
    co_await WaitFor([level] { return level && ActiveObject(level->nextPatientButton); }, 3,
                     "the next-patient button", &shown);
    if (!shown || !level) co_return;
    bool tapped = false;
    co_await TapWhenReachable(level->nextPatientButton, 5, "the next-patient button", &tapped);
    if (!tapped) co_return;
    co_await WaitFor([this] { return InScene(runtime(), SelectionScene) && LevelSelectManager::lsm; }, 10,
                     "the patient selection after the treatment", ok);
}

Routine AutoPlayer::PlayPhase(std::vector<Item> items, bool* ok) {
    std::vector<autoplay::ItemFacts> facts(items.size());
    auto indexOf = [&](const GameObject* o) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < items.size(); ++k)
            if (o && items[k].object.get() == o) return k;
        return std::nullopt;
    };
    for (std::size_t k = 0; k < items.size(); ++k) {
        const GameObject* o = items[k].object.get();
        if (!o) continue;
        autoplay::ItemFacts& f = facts[k];
        f.finishGate = HasFinishGate(*o);
        f.rottenToothTool = items[k].rottenToothTool;
        if (const HoldItemOverItem* hold = items[k].hold.get()) {
            for (const auto& spot : hold->targetItems)
                if (spot && (spot->name() == RottenTeeth[0] || spot->name() == RottenTeeth[1]))
                    f.worksRottenTeeth = true;
            if (hold->itemNeedsToBeDoneBeforeThisOne)
                if (const HoldItemOverItem* first = hold->itemThatNeedToBeDone.get())
                    if (auto j = indexOf(&first->gameObject())) f.after.push_back(*j);
        }
        if (const DressingItem* dressing = o->GetComponent<DressingItem>())
            for (const auto& waited : dressing->lastTwoItems)
                if (auto j = indexOf(waited.get())) f.after.push_back(*j);
    }
    bool all = true;
    for (std::size_t k : autoplay::PlayOrder(facts)) {
        if (TimeUp()) {
            all = false;
            break;
        }
        bool played = false;
        co_await PlayItem(items[k], &played);
        all = all && played;
    }
    *ok = all;
}

Routine AutoPlayer::PlayItem(Item item, bool* ok) {
    *ok = false;
    if (!item.object) {
        Stuck("an item went away before its turn");
        co_return;
    }
    const std::string name = item.object->name();
    Log::Info("autoplay: patient " + std::to_string(patientNumber_) + ": " + name);
    if (item.rottenToothTool)
        co_await PlayRottenToothTool(item, ok);
    else if (item.taping)
        co_await PlayTapingItem(item, ok);
    else
        co_await PlayHoldItem(item, ok);
    if (pressed_) co_await Release();
}

// A hold-over-target tool: to each unfinished spot in turn, held (or rubbed) there until the spot is
// done, or just brought there when arriving is enough.
Routine AutoPlayer::PlayHoldItem(Item item, bool* ok) {
    *ok = false;
    const std::string name = item.object ? item.object->name() : "an item";
    const int spots = item.hold ? int(item.hold->targetItems.size()) : 0;
    const int attemptsAllowed = 3 * spots + 2;
    int attempts = 0;
    bool settled = false;
    while (true) {
        HoldItemOverItem* hold = item.hold.get();
        if (!hold) {
            Stuck(name + " lost its tool");
            co_return;
        }
        if (AllDone(hold->itemsDone)) break;
        if (TimeUp()) co_return;
        co_await Settle(item, &settled);
        if (!settled || !(hold = item.hold.get())) co_return;
        if (AllDone(hold->itemsDone)) break;

        // The first spot not done that the item may work now (after its predecessor did it).
        int spot = -1;
        const HoldItemOverItem* first =
            hold->itemNeedsToBeDoneBeforeThisOne ? hold->itemThatNeedToBeDone.get() : nullptr;
        for (std::size_t i = 0; i < hold->itemsDone.size() && spot < 0; ++i) {
            if (hold->itemsDone[i]) continue;
            if (first && (i >= first->itemsDone.size() || !first->itemsDone[i])) continue;
            spot = int(i);
        }
        if (spot < 0) {
            Stuck(name + ": its spots wait for " +
                  (first ? first->gameObject().name() : std::string("another item")));
            co_return;
        }
        if (++attempts > attemptsAllowed) {
            Stuck(name + ": spot " + std::to_string(spot + 1) + " still not done after " +
                  std::to_string(attempts - 1) + " tries");
            co_return;
        }
        Ref<GameObject> target = hold->targetItems[std::size_t(spot)];
        if (!target) {
            Stuck(name + ": spot " + std::to_string(spot + 1) + " is gone");
            co_return;
        }

        bool pressed = false;
        co_await PressItem(item.object, name, &pressed);
        if (!pressed) {
            co_await Frames(30);
            continue;
        }
        bool carried = false;
        co_await CarryTo(item.object, target, &carried);

        hold = item.hold.get();
        if (!hold || !target || !item.object) co_return;
        const bool justDrag = hold->justDragToAppropriatePlace;
        const bool rub = hold->rub;
        const double work =
            justDrag ? 1.0 : double(hold->progressTime) / std::max(double(hold->itemsProgressSpeed), 0.01);
        const double until = Deadline(work * (rub ? 2.5 : 1.5) + 3);
        const glm::vec2 aim = AimFor(*item.object, *target);
        float left = hold->progressTimeByItem.size() > std::size_t(spot)
                         ? hold->progressTimeByItem[std::size_t(spot)]
                         : 0;
        double lastWork = Now();
        for (int frame = 0;; ++frame) {
            hold = item.hold.get();
            const ItemDragScript* drag = DragOf(item.object);
            if (!hold || !drag || std::size_t(spot) >= hold->itemsDone.size()) break;
            if (hold->itemsDone[std::size_t(spot)] || hold->alreadyWaiting) break;
            if (MenuManager* menus = CurrentMenus(runtime()); menus && menus->popupOpened) break;
            // Let go by the tool itself (it flies, waits or opens something of its own).
            if (!drag->isHoldingItem && frame > 3) break;
            if (Now() >= until) {
                Stuck(name + ": spot " + std::to_string(spot + 1) + " not done after " +
                      Seconds(work * 1.5 + 3) + " s");
                break;
            }
            const float now = std::size_t(spot) < hold->progressTimeByItem.size()
                                  ? hold->progressTimeByItem[std::size_t(spot)]
                                  : 0;
            if (now != left) {
                left = now;
                lastWork = Now();
            } else if (!justDrag && Now() - lastWork > NoWorkSeconds) {
                Stuck(name + " does no work on spot " + std::to_string(spot + 1) + " (" + target->name() +
                      ")");
                break;
            }
            if (rub) {
                // Only moves to the right count; the jump back to the left is free.
                finger_->MoveTo(aim + glm::vec2(RubStep * float(frame % RubFrames), 0));
            }
            co_await NextFrame();
        }
        co_await Release();
    }
    co_await Settle(item, &settled);
    *ok = true;
}

// A taping tool: onto its spot, let go once it has flown there, then tapped until the spot is done.
Routine AutoPlayer::PlayTapingItem(Item item, bool* ok) {
    *ok = false;
    const std::string name = item.object ? item.object->name() : "a taping tool";
    int attempts = 0;
    bool settled = false;
    while (true) {
        TapingItem* taping = item.taping.get();
        if (!taping) {
            Stuck(name + " lost its tool");
            co_return;
        }
        if (AllDone(taping->itemsDone)) break;
        if (TimeUp()) co_return;
        int spot = -1;
        for (std::size_t i = 0; i < taping->itemsDone.size() && spot < 0; ++i)
            if (!taping->itemsDone[i]) spot = int(i);
        Ref<GameObject> target = taping->targetItems[std::size_t(spot)];
        if (!target) {
            Stuck(name + ": spot " + std::to_string(spot + 1) + " is gone");
            co_return;
        }
        if (!taping->readyForTapping) {
            if (++attempts > 3) {
                Stuck(name + " does not fly onto spot " + std::to_string(spot + 1));
                co_return;
            }
            co_await Settle(item, &settled);
            if (!settled) co_return;
            bool pressed = false;
            co_await PressItem(item.object, name, &pressed);
            if (!pressed) {
                co_await Frames(30);
                continue;
            }
            bool carried = false;
            co_await CarryTo(item.object, target, &carried);
            bool ready = false;
            co_await WaitFor([t = item.taping] { return t && t->readyForTapping; }, 6, "", &ready);
            co_await Release();
            if (!ready) continue;
        }
        // Tapped, each tap once the one before has played.
        int taps = 0;
        while (true) {
            taping = item.taping.get();
            if (!taping || AllDone(taping->itemsDone) || taping->itemsDone[std::size_t(spot)]) break;
            bool canTap = false;
            co_await WaitFor(
                [t = item.taping, spot] { return t && (t->canTap || t->itemsDone[std::size_t(spot)]); }, 3,
                name + " takes no more taps on spot " + std::to_string(spot + 1), &canTap);
            if (!canTap) co_return;
            if (!(taping = item.taping.get()) || taping->itemsDone[std::size_t(spot)]) break;
            if (++taps > taping->tapsNeeded + 3) {
                Stuck(name + ": spot " + std::to_string(spot + 1) + " not done after " +
                      std::to_string(taps - 1) + " taps");
                co_return;
            }
            bool tapped = false;
            co_await TapWhenReachable(item.object, 3, name + " on its spot", &tapped);
            if (!tapped) co_return;
            co_await WaitFor(
                [t = item.taping, spot] { return !t || !t->canTap || t->itemsDone[std::size_t(spot)]; }, 0.5,
                "", nullptr);
        }
    }
    co_await Settle(item, &settled);
    *ok = true;
}

// "Item20": picked up once the pliers are done, over both rotten teeth, let go; then it retires.
Routine AutoPlayer::PlayRottenToothTool(Item item, bool* ok) {
    *ok = false;
    const std::string name = item.object ? item.object->name() : LevelManager::RottenToothToolName;
    bool settled = false;
    co_await Settle(item, &settled);
    if (!settled) co_return;
    std::vector<Ref<GameObject>> teeth;
    for (const char* tooth : RottenTeeth)
        if (GameObject* t = runtime().Find(tooth)) teeth.emplace_back(t);
    if (teeth.empty()) {
        Stuck(name + ": there are no rotten teeth");
        co_return;
    }
    for (int attempt = 0; attempt < 3 && item.object && item.object->GetComponent<HoldItemOverItem>();
         ++attempt) {
        bool pressed = false;
        co_await PressItem(item.object, name, &pressed);
        if (!pressed) {
            co_await Frames(30);
            continue;
        }
        for (const Ref<GameObject>& tooth : teeth) {
            bool carried = false;
            co_await CarryTo(item.object, tooth, &carried);
            // Each tooth switches its trigger off once it has counted.
            co_await WaitFor(
                [tooth] {
                    const BoxCollider2D* box = tooth ? tooth->GetComponent<BoxCollider2D>() : nullptr;
                    return !box || !box->enabled();
                },
                1.5, "", nullptr);
        }
        co_await Release();
        bool retired = false;
        co_await WaitFor([o = item.object] { return !o || !o->GetComponent<HoldItemOverItem>(); }, 5, "",
                         &retired);
        if (retired) break;
    }
    if (item.object && item.object->GetComponent<HoldItemOverItem>()) {
        Stuck(name + " did not retire after the rotten teeth");
        co_return;
    }
    *ok = true;
}

// ---------------------------------------------------------------- the finger

bool AutoPlayer::Reachable(const GameObject& target, glm::vec2 point) const {
    if (!target.activeInHierarchy()) return false;
    if (const Button* button = target.GetComponent<Button>(); button && !button->IsInteractable())
        return false;
    InputSystem* input = runtime().GetSystem<InputSystem>();
    if (!input) return false;
    const PointerHit hit = input->HitTest(point);
    return hit.object && hit.object->transform().IsChildOf(target.transform());
}

namespace {

// A point to press that has stood still for a few frames (seen once a frame).
struct StillPoint {
    static constexpr int Frames = 3;
    static constexpr float Pixels = 0.5f;
    std::optional<glm::vec2> last;
    long frame = -1;
    int count = 0;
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

// Points of the object a press may take: its middle, the middle of its trigger area, then points
// farther and farther off the middle (another picture may lie over part of it).
std::vector<glm::vec2> PressPointsOf(const GameObject& o) {
    std::vector<glm::vec2> points{ScreenOf(o, CentreOf(o)), ContactPointOf(o)};
    if (const RectTransform* r = RectTransform::Of(&o.transform())) {
        auto c = r->WorldCorners();
        for (float off : {0.2f, 0.35f, 0.45f})
            for (glm::vec2 d : {glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(0, 1),
                                glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
                const glm::vec2 f = glm::vec2(0.5f) + off * d;
                const glm::vec3 bottom = glm::mix(c[0], c[3], f.x), top = glm::mix(c[1], c[2], f.x);
                points.push_back(ScreenOf(o, glm::mix(bottom, top, f.y)));
            }
    }
    return points;
}

}  // namespace

Routine AutoPlayer::FindPressPoint(Ref<GameObject> target, double seconds, std::string failure, glm::vec2* at,
                                   bool* ok) {
    *ok = false;
    std::optional<glm::vec2> point;
    StillPoint still;
    auto find = [&] {
        point.reset();
        if (!target || !target->activeInHierarchy()) return false;
        for (glm::vec2 p : PressPointsOf(*target))
            if (Reachable(*target, p)) {
                point = p;
                break;
            }
        // A button that still pops in or slides would not be under the finger when it lifts.
        return still.Holds(point, runtime().time().frameCount);
    };
    bool found = false;
    co_await WaitFor(find, seconds, std::move(failure), &found);
    if (!found || !point) co_return;
    *at = *point;
    *ok = true;
}

Routine AutoPlayer::TapWhenReachable(Ref<GameObject> target, double seconds, std::string what, bool* ok) {
    *ok = false;
    glm::vec2 point{0, 0};
    bool found = false;
    co_await FindPressPoint(target, seconds, what + " cannot be pressed", &point, &found);
    if (!found) co_return;
    finger_->Tap(point);
    co_await Frames(2);
    *ok = true;
}

Routine AutoPlayer::PressItem(Ref<GameObject> item, std::string what, bool* ok) {
    *ok = false;
    glm::vec2 point{0, 0};
    bool found = false;
    co_await FindPressPoint(item, 3, what + " cannot be picked up", &point, &found);
    if (!found) co_return;
    finger_->Press(point);
    pressed_ = true;
    co_await NextFrame();
    const ItemDragScript* drag = DragOf(item);
    if (!drag || !drag->isHoldingItem) {
        Stuck(what + " did not follow the finger");
        co_await Release();
        co_return;
    }
    *ok = true;
}

glm::vec2 AutoPlayer::AimFor(const GameObject& item, const GameObject& spot) const {
    // The item's pivot goes to the finger plus the drag's offset; its trigger area sits beside the pivot.
    const glm::vec2 pivot = ScreenOf(item, item.transform().position());
    const glm::vec2 contact = ContactPointOf(item);
    const ItemDragScript* drag = item.GetComponent<ItemDragScript>();
    const glm::vec2 offset = drag ? glm::vec2(drag->offsetVector) : glm::vec2(0, 0);
    return ContactPointOf(spot) - (contact - pivot) - offset;
}

Routine AutoPlayer::CarryTo(Ref<GameObject> item, Ref<GameObject> spot, bool* ok) {
    *ok = false;
    if (!item || !spot) co_return;
    const glm::vec2 from = finger_->position();
    const glm::vec2 to = AimFor(*item, *spot);
    for (int k = 1; k <= CarryFrames; ++k) {
        finger_->MoveTo(glm::mix(from, to, float(k) / float(CarryFrames)));
        co_await NextFrame();
    }
    // The item catches up with the finger and the next physics steps see the contact.
    co_await Frames(3);
    *ok = true;
}

Routine AutoPlayer::Release() {
    finger_->Release();
    pressed_ = false;
    co_await NextFrame();
}

Routine AutoPlayer::Frames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
}

Routine AutoPlayer::CloseOpenPopup(MenuManager* menus, bool* ok) {
    *ok = false;
    Ref<MenuManager> m = menus;
    bool open = false;
    co_await WaitFor([m] { return !m || !m->popupOpened || m->popupFullyOpened; }, 5, "a popup opening",
                     &open);
    if (!m || !m->popupOpened) {
        *ok = true;
        co_return;
    }
    const Menu* popup = m->currentPopUpMenu.get();
    GameObject* close = popup ? FindNamedBelow(popup->gameObject(), CloseButton) : nullptr;
    if (!close) {
        Stuck("the popup " + (popup ? popup->gameObject().name() : std::string("on screen")) + " has no " +
              CloseButton);
        co_return;
    }
    const std::string what = "the close button of " + popup->gameObject().name();
    bool tapped = false;
    co_await TapWhenReachable(close, 3, what, &tapped);
    if (!tapped) co_return;
    co_await WaitFor([m] { return !m || !m->popupOpened; }, 3, what + " closing", ok);
}

Routine AutoPlayer::Settle(Item item, bool* ok) {
    *ok = false;
    const std::string name = item.object ? item.object->name() : "an item";
    const double wait = item.hold ? double(item.hold->waitTime) : 0;
    const double until = Deadline(25 + wait);
    while (true) {
        if (!item.object) {
            Stuck(name + " went away");
            co_return;
        }
        if (MenuManager* menus = CurrentMenus(runtime()); menus && menus->popupOpened) {
            bool closed = false;
            co_await CloseOpenPopup(menus, &closed);
            if (!closed) co_return;
            continue;
        }
        const ItemDragScript* drag = DragOf(item.object);
        const bool waiting = item.hold && item.hold->alreadyWaiting;
        if (drag && drag->enabled() && !drag->isHoldingItem && !waiting) break;
        if (Now() >= until) {
            Stuck(name + (!drag     ? " has no drag behaviour"
                          : waiting ? " keeps waiting"
                                    : " stays locked (its dragging is off)"));
            co_return;
        }
        co_await NextFrame();
    }
    // Home again, or near enough: a returning item can be caught, but it is easier at rest.
    co_await WaitFor(
        [o = item.object] {
            const ItemDragScript* d = DragOf(o);
            return !d || !(d->returnToStartPosition && d->returningToStartPosition);
        },
        3, "", nullptr);
    *ok = true;
}

Routine AutoPlayer::WaitFor(std::function<bool()> ready, double seconds, std::string what, bool* ok) {
    const double until = Deadline(seconds);
    auto holds = [&ready] {
        try {
            return ready();
        } catch (const std::exception&) {
            return false;
        }
    };
    bool good = holds();
    if (!good) {
        co_await WaitUntil([&] { return holds() || Now() >= until; });
        good = holds();
    }
    if (!good && !what.empty())
        Stuck(what + (TimeUp() ? " (out of time)" : " (after " + Seconds(seconds) + " s)"));
    if (ok) *ok = good;
}

}  // namespace tt
