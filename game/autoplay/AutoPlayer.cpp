/*
 * Plays the game as one chain of coroutines that share a single Finger. Run takes the configured
 * patients in turn; for each, PlayPatient has the card chosen, the phases played and the treatment
 * left, and a step that fails hands back false, so that it ends the patient and not the run. The
 * report travels down by reference and is filled on the way, which keeps partial counts when an
 * exception cuts a step short. Scene objects are held as Ref and tested again after waits, because
 * the scene may change during a co_await.
 */
#include "game/autoplay/AutoPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/OnScreen.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/autoplay/SideToolPlayer.h"
#include "game/level/LevelManager.h"
#include "game/menus/LevelSelectManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ScrollRectSnapController.h"

namespace tt {

using namespace autoplay;

namespace {

// The scene names must equal the ones RegisterGameScenes registers, as InScene and LoadScene are
// given them as they stand.
constexpr std::string_view SelectionScene = "CharacterSelect";
constexpr std::string_view MenuScene = "MainScene";
constexpr const char* PlayButton = "PlayButton";
constexpr const char* OpenMouthButton = "OpenMouthButton";
constexpr const char* ItemsCover = "ItemsCoverImage";

// The opening sequence wires the rotten teeth and shows the rotten-tooth tool this long after the
// open-mouth button was pressed (its waits add up to 4.19 s).
constexpr double OpeningSeconds = 4.4;
// From the last page to the patient selection: the camera, the next-patient button, the cover.
constexpr double LeavingSeconds = 25;
// After the camera: the flash (under half a second) has faded and the framed photo has landed.
constexpr int PhotoFrames = 80;

// A strip without an animator or a CanvasGroup is never usable, so the wait on it runs out instead
// of failing on a null. The alpha limit sits just under 1 so that a fade ending a rounding step
// short still counts.
bool StripUsable(const LevelManager& level) {
    const Animator* strip = level.itemsHolderAnimator.get();
    if (!strip || !strip->gameObject().activeInHierarchy()) return false;
    const CanvasGroup* group = strip->GetComponent<CanvasGroup>();
    return group && group->interactable && group->alpha >= 0.999f;
}

}  // namespace

// ---------------------------------------------------------------- reports

std::string PatientReport::Line() const {
    // Patients are indexed from 0 but told from 1: index 2 prints as "patient 3".
    return "patient " + std::to_string(patient + 1) + ": " + Seconds(gameSeconds) + " s of game time, " +
           std::to_string(itemsDone) + " of " + std::to_string(itemsTotal) + " items done";
}

std::string PatientReport::MiniGamesLine() const {
    std::string names;
    for (const std::string& name : miniGames) names += (names.empty() ? "" : ", ") + name;
    return "patient " + std::to_string(patient + 1) + ": mini-games: " + (names.empty() ? "none" : names);
}

// ---------------------------------------------------------------- setup

AutoPlayer& AutoPlayer::Install(Runtime& runtime, InputSystem& input, Config config) {
    // The config and the finger are set after AddComponent, which works because Start reads them
    // only later. Start makes a finger itself when it finds none.
    GameObject& o = runtime.CreateObject(ObjectName);
    runtime.DontDestroyOnLoad(o);
    auto& player = o.AddComponent<AutoPlayer>();
    player.config = std::move(config);
    player.finger_ = std::make_shared<Finger>(runtime, std::make_shared<ScriptedPointer>(input));
    return player;
}

// done_ is tested first because all_of is true for an empty list, which is what a run has before
// its first patient is over.
bool AutoPlayer::allFinished() const {
    return done_ &&
           std::all_of(reports_->begin(), reports_->end(), [](const PatientReport& r) { return r.finished; });
}

void AutoPlayer::Start() {
    if (!finger_) {
        if (auto* input = runtime().GetSystem<InputSystem>())
            finger_ = std::make_shared<Finger>(runtime(), std::make_shared<ScriptedPointer>(*input));
    }
    // With done_ set, a caller that polls done() does not wait for a run that never starts.
    if (!finger_) {
        Log::Error("autoplay: no input system to play through");
        done_ = true;
        return;
    }
    StartCoroutine(Run(), "Run");
}

// The callback is optional; calling an empty std::function would throw.
void AutoPlayer::Picture(const std::string& label) {
    if (config.takePicture) config.takePicture(label);
}

// ---------------------------------------------------------------- the whole run

Routine AutoPlayer::Run() {
    Finger& finger = *finger_;
    // Leaves no patient number or deadline in force, so the walk to the selection is bound only by
    // its own limits.
    finger.EndPatient();
    bool ok = false;
    try {
        // An exception leaves ok false. Nothing in the loop sets it again without a played
        // patient, so each patient then gets a report and none is tried.
        ok = co_await ReachSelection();
    } catch (const std::exception& e) {
        finger.Stuck(std::string("on the way to the patients: ") + e.what());
    }
    for (int patient : config.patients) {
        PatientReport report;
        report.patient = patient;
        if (!ok) {
            // Without the selection screen no patient can be reached; each says so.
            report.why = "the patient selection was not reached";
        } else {
            const double start = finger.Now();
            try {
                co_await PlayPatient(patient, report);
            } catch (const std::exception& e) {
                // Called before EndPatient so that the warning still carries the patient's number.
                finger.Stuck(std::string("an error ended the patient: ") + e.what());
                report.finished = false;
                if (report.why.empty()) report.why = e.what();
            }
            // Taken before the way back below, so a forced return to the selection does not count
            // as the patient's time.
            report.gameSeconds = finger.Now() - start;
            // Lifts the patient's deadline. For a patient who ran out of time the 15 s wait below
            // would otherwise be over before it began.
            finger.EndPatient();
            // A patient left behind must not strand the rest: back to the selection, one way or another.
            if (!InScene(runtime(), SelectionScene)) {
                bool back = false;
                try {
                    back = co_await finger.WaitFor([this] { return InScene(runtime(), SelectionScene); }, 15,
                                                   "back to the patient selection");
                } catch (const std::exception& e) {
                    finger.Stuck(std::string("on the way back: ") + e.what());
                }
                // The fallback stands after the try block because co_await is not allowed inside a
                // catch handler.
                if (!back) {
                    Log::Warning("autoplay: loading the patient selection to go on");
                    runtime().LoadScene(std::string(SelectionScene));
                    co_await finger.Frames(2);
                }
            }
            ok = InScene(runtime(), SelectionScene);
        }
        if (!report.finished && !report.why.empty())
            Log::Warning("autoplay: patient " + std::to_string(patient + 1) + " not finished: " + report.why);
        // Stored before patientDone is called, so a callback that reads reports() finds this
        // patient there.
        reports_->push_back(report);
        Log::Info("autoplay: " + report.Line());
        if (config.patientDone) config.patientDone(report);
    }
    done_ = true;
}

Task<bool> AutoPlayer::ReachSelection() {
    Finger& finger = *finger_;
    // Reckoned straight from Now and not through Deadline, since no patient is under way yet.
    const double until = finger.Now() + 60;
    while (finger.Now() < until) {
        if (InScene(runtime(), SelectionScene)) co_return true;
        if (InScene(runtime(), MenuScene)) {
            GameObject* play = runtime().Find(PlayButton);
            // An open popup is dealt with before the play button is tried; the next turn of the
            // loop then looks at the scene afresh.
            if (MenuManager* menus = CurrentMenus(runtime()); menus && menus->popupOpened) {
                co_await finger.CloseOpenPopup(menus);
            } else if (play) {
                if (co_await finger.TapWhenReachable(play, 10, "the play button"))
                    co_await finger.WaitFor([this] { return InScene(runtime(), SelectionScene); }, 8,
                                            "the patient selection after the play button");
                // Skips the NextFrame below: the attempt to tap has already let frames pass, and
                // the scene may have changed in them.
                continue;
            }
        }
        co_await NextFrame();
    }
    finger.Stuck("the patient selection was not reached from " + runtime().activeSceneName());
    co_return false;
}

Routine AutoPlayer::PlayPatient(int patient, PatientReport& report) {
    Finger& finger = *finger_;
    // Also forgets the last patient's stuck text and mini-games, so what is read below belongs to
    // this patient.
    finger.BeginPatient(patient + 1, config.patientSeconds);
    Log::Info("autoplay: patient " + std::to_string(patient + 1));

    if (!co_await ChoosePatient(patient)) {
        // The finger's last stuck text names the exact step, so it is preferred to the general
        // reason.
        report.why = finger.lastStuck().empty() ? "the patient's card was not chosen" : finger.lastStuck();
        co_return;
    }
    const bool treated = co_await PlayTreatment(patient, report);
    report.miniGames = finger.miniGames();
    report.finished = treated && report.itemsDone == report.itemsTotal && InScene(runtime(), SelectionScene);
    // Played to the end is not enough: the treatment must be the one the record asks for.
    if (!report.unfinishable.empty()) {
        report.finished = false;
        report.why = report.unfinishable;
    } else if (report.finished && report.itemsDone != report.itemsListed) {
        // The counts of found items can agree while one is absent from the scene: 6 of 6 done
        // against 7 listed ends here. The camera is part of itemsDone, so the two match only if
        // the list counts it as well.
        report.finished = false;
        report.why = std::to_string(report.itemsDone) + " items done, but the record lists " +
                     std::to_string(report.itemsListed);
    }
    // PlayTreatment may have noted that time ran out although everything was done and left in the
    // extra time; a finished report keeps no reason.
    if (report.finished)
        report.why.clear();
    else {
        // Adds the last obstacle to a known reason, or lets it stand alone as the reason when
        // there is none yet.
        if (!finger.lastStuck().empty())
            report.why += (report.why.empty() ? "" : "; last stuck on ") + finger.lastStuck();
        if (report.why.empty()) report.why = "not every item was done";
    }
}

// ---------------------------------------------------------------- the patient selection

Task<bool> AutoPlayer::ChoosePatient(int patient) {
    Finger& finger = *finger_;
    // The scene's name alone is not enough: the code below dereferences lsm and needs the row's
    // controller.
    bool ready = co_await finger.WaitFor(
        [this] {
            return InScene(runtime(), SelectionScene) && LevelSelectManager::lsm &&
                   runtime().FindObjectOfType<ScrollRectSnapController>() != nullptr;
        },
        15, "the patient selection");
    if (!ready) co_return false;
    LevelSelectManager* select = LevelSelectManager::lsm.get();
    // Checked as int before the cast to size_t, which would turn -1 into a huge index.
    if (patient < 0 || patient >= int(select->listOfLevels.size())) {
        finger.Stuck("there is no card for patient " + std::to_string(patient + 1));
        co_return false;
    }
    Ref<GameObject> card = select->listOfLevels[std::size_t(patient)];
    Ref<ScrollRectSnapController> list = runtime().FindObjectOfType<ScrollRectSnapController>();
    // The row is at rest only when it neither glides, is held, nor has an arrow press pending. A
    // row that is gone never counts as settled, so the wait runs out.
    auto settled = [list] { return list && !list->lerping && !list->holdingRect && !list->buttonPressed; };

    // The cover lifts and the row glides onto its first card; then one arrow press per card.
    ready = co_await finger.WaitFor(settled, 8, "the card row settling");
    // The direction is chosen anew for each press, so an overshoot is corrected: at card 4 with
    // patient 3 wanted, the next press goes backward. The bound of twice the card count ends a row
    // that never stops on the wanted card.
    for (int presses = 0; ready && list && list->currentCharacter != patient; ++presses) {
        if (presses > 2 * LevelSelectManager::CardCount) {
            finger.Stuck("the card row does not reach patient " + std::to_string(patient + 1));
            co_return false;
        }
        const bool forward = list->currentCharacter < patient;
        Ref<GameObject> arrow = forward ? list->forwardButton : list->backwardButton;
        if (!arrow) {
            finger.Stuck("the card row has no arrow that way");
            co_return false;
        }
        if (!co_await finger.TapWhenReachable(arrow, 5, forward ? "the forward arrow" : "the backward arrow"))
            co_return false;
        ready = co_await finger.WaitFor(settled, 4, "the card row after an arrow");
    }
    if (!ready || !list) co_return false;
    if (!co_await finger.TapWhenReachable(card, 5, "the card of patient " + std::to_string(patient + 1)))
        co_return false;
    co_return co_await finger.WaitFor([this] { return CurrentLevel(runtime()) != nullptr; }, 12,
                                      "the treatment to start");
}

// ---------------------------------------------------------------- the treatment

Task<bool> AutoPlayer::PlayTreatment(int patient, PatientReport& report) {
    Finger& finger = *finger_;
    if (!co_await finger.WaitFor([this] { return CurrentLevel(runtime()) != nullptr; }, 10,
                                 "the treatment's level controller"))
        co_return false;
    Ref<LevelManager> level = CurrentLevel(runtime());
    const std::string who = "patient" + std::to_string(patient + 1);
    if (level) {
        // Noted before anything is played, so the report has both even when the patient ends
        // early.
        report.itemsListed = int(level->thisCharacterItemsIndices.size());
        report.unfinishable = level->unfinishable;
    }

    // The loading cover lifts; then the mouth opens and the item strip comes in.
    Ref<GameObject> open = runtime().Find(OpenMouthButton);
    if (!open) {
        finger.Stuck("there is no open-mouth button");
        co_return false;
    }
    if (!co_await finger.TapWhenReachable(open, 10, "the open-mouth button")) co_return false;
    // The opening is timed from here, and the wait for the strip is part of it: a strip that comes
    // in after 3 s leaves 1.4 s of the 4.4.
    const double openedAt = finger.Now();
    if (!co_await finger.WaitFor([level] { return level && StripUsable(*level); }, 10,
                                 "the item strip to come in"))
        co_return false;
    // The result is not tested. If the cover is still there after 6 s the finger notes it as stuck
    // and play goes on.
    co_await finger.WaitFor(
        [this, &finger, openedAt] {
            return finger.Now() >= openedAt + OpeningSeconds && !runtime().Find(ItemsCover);
        },
        6, "the end of the opening");
    if (!level) co_return false;

    std::vector<Item> items = FindItems(*level);
    Ref<GameObject> camera = runtime().Find(LevelManager::CameraButtonName);
    // The camera button counts as one more item: six items and a camera make a total of 7.
    report.itemsTotal = int(items.size()) + (camera ? 1 : 0);
    bool cameraPressed = false;
    // At least one page is played, even for a level that reports no phases.
    const int phases = std::max(level->numberOfPhases, 1);
    Log::Info("autoplay: patient " + std::to_string(patient + 1) + ": " + std::to_string(items.size()) +
              " items in " + std::to_string(phases) + " phases");

    PhasePlayer pages(runtime(), finger);
    bool allPlayed = true;
    for (int p = 0; p < phases && !finger.TimeUp(); ++p) {
        if (p > 0) {
            if (!level) co_return false;
            // A failure here breaks out instead of returning, so the code after the loop still
            // notes the reason and tries to leave the treatment.
            if (!co_await finger.TapWhenReachable(level->nextPhaseButton, 5, "the next-phase button")) break;
            if (!co_await finger.WaitFor([level, p] { return level && level->currentPhase == p; }, 3,
                                         "the next phase"))
                break;
            // The page slides in: wait until its items stand still.
            std::vector<Ref<GameObject>> onPage;
            for (const Item& item : items)
                if (item.phase == p && item.object) onPage.push_back(item.object);
            // On a page that holds just the camera, the camera is what is watched for standing
            // still.
            if (onPage.empty() && camera) onPage.push_back(camera);
            std::vector<glm::vec2> last;
            int still = 0;
            const double until = finger.Deadline(3);
            // Five frames in a row must match the one before exactly; any movement starts the
            // count again. Positions A, B, B, B, B, B, B count 0, 0, 1, 2, 3, 4, 5. An empty page
            // compares equal at once and passes after five frames, and the deadline ends the wait
            // for items that never rest.
            while (still < 5 && finger.Now() < until) {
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
        // In the condition below, PlaySideTools stands before played, so the side tools are worked
        // even when an item of the page failed.
        bool played = co_await pages.Play(phaseItems);
        // The tools beside the strip, once the first page is done.
        if (p == 0 && level) played = co_await PlaySideTools(runtime(), finger, *level) && played;
        allPlayed = allPlayed && played;
        // Counted after each page, so an exception on a later one still leaves the work done so
        // far in the report.
        report.itemsDone = CountDone(items);
        // A page with nothing to do (the camera's alone) looks the same when it is done.
        if (!phaseItems.empty()) Picture(who + "-phase" + std::to_string(p + 1) + "-done");
    }

    // On the last page, the picture; then on to the next patient. A patient not done is left the same
    // way, with a little time of its own for that.
    if (level && level->currentPhase < phases - 1 && !finger.TimeUp())
        finger.Stuck("the treatment stopped before its last phase");
    // Must come before GiveTime, which moves the deadline on and so makes TimeUp false again.
    if (finger.TimeUp()) report.why = "not done within " + Seconds(config.patientSeconds) + " s";
    finger.GiveTime(LeavingSeconds);
    // Turns the pages that are left without playing them, as the way out is on the last one. Three
    // tries at most, each with 60 frames for the page to change.
    for (int guard = 0; level && level->currentPhase < phases - 1 && guard < 3; ++guard) {
        co_await finger.TapWhenReachable(level->nextPhaseButton, 3, "the next-phase button");
        co_await finger.Frames(60);
    }
    // The camera is needed only while the next-patient button is hidden. The press counts as done
    // once that button shows, not merely because the tap was made.
    if (level && !ActiveObject(level->nextPatientButton) && camera) {
        co_await finger.TapWhenReachable(camera, 5, "the camera button");
        cameraPressed =
            co_await finger.WaitFor([level] { return level && ActiveObject(level->nextPatientButton); }, 3,
                                    "the next-patient button after the camera");
        // The photo, once it has landed in its frame.
        if (cameraPressed) {
            co_await finger.Frames(PhotoFrames);
            Picture(who + "-photo");
        }
    }
    report.itemsDone = CountDone(items) + (cameraPressed ? 1 : 0);
    // Awaited on its own line: written straight into the && after allPlayed, it would be skipped
    // for a patient with a failed item, who would then stay in the treatment.
    const bool left = co_await LeaveTreatment();
    co_return allPlayed&& left;
}

Task<bool> AutoPlayer::LeaveTreatment() {
    Finger& finger = *finger_;
    // Looked up afresh rather than passed in; without a level there is nothing to leave.
    Ref<LevelManager> level = CurrentLevel(runtime());
    if (!level) co_return false;
    const bool shown = co_await finger.WaitFor(
        [level] { return level && ActiveObject(level->nextPatientButton); }, 3, "the next-patient button");
    if (!shown || !level) co_return false;
    if (!co_await finger.TapWhenReachable(level->nextPatientButton, 5, "the next-patient button"))
        co_return false;
    // Waits for lsm as well as the scene, since choosing the next patient starts from it.
    co_return co_await finger.WaitFor(
        [this] { return InScene(runtime(), SelectionScene) && LevelSelectManager::lsm; }, 10,
        "the patient selection after the treatment");
}

}  // namespace tt
