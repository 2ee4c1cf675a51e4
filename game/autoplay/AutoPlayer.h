#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class GameObject;
class HoldItemOverItem;
class InputSystem;
class LevelManager;
class MenuManager;
class ScriptedPointer;
class TapingItem;

// How one patient went.
struct PatientReport {
    int patient = 0;         // selection index, from 0
    double gameSeconds = 0;  // from the selection screen back to it (or to where it stopped)
    int itemsDone = 0;       // items with every spot done, the camera button when it was pressed
    int itemsTotal = 0;
    bool finished = false;  // treated to the end and back on the selection screen
    std::string why;        // what stopped it, when it did not finish

    // "patient 3: 41.2 s of game time, 6 of 6 items done"
    std::string Line() const;
};

// A player that plays the game by itself, through the same pointer a child uses: it goes from the
// first scenes to the patient selection, picks each patient's card in turn, opens the mouth, works
// every item of every phase onto its spots, takes the picture, and goes on to the next patient.
// It reads the scene to decide where to press and when (the level controller, the items' own
// progress flags, the menu manager's popups) but changes nothing itself: every step is a press, a
// move or a release of its scripted finger.
//
// Nothing waits forever: every wait has a time limit in game time, and a patient that is not done
// within `patientSeconds` is reported with what was done and left, and the next one is played.
//
// The player lives on an object of its own kept across scene loads.
class AutoPlayer : public Behaviour<AutoPlayer> {
  public:
    static constexpr const char* ObjectName = "AutoPlayer";

    struct Config {
        // Selection indices, played in this order; a patient may come more than once.
        std::vector<int> patients{0, 1, 2, 3, 4, 5, 6, 7};
        double patientSeconds = 240;
        // Asked for a picture of the screen as the child sees it now, with a label for its name.
        std::function<void(const std::string& label)> takePicture;
        // Told about each patient as soon as it is over.
        std::function<void(const PatientReport&)> patientDone;
    };

    // Makes the player's object (kept across scene loads) with a finger on `input`; it starts playing
    // with the next frame, from whatever scene is on.
    static AutoPlayer& Install(Runtime& runtime, InputSystem& input, Config config);

    Config config;

    // Every patient of the list has been played (finished or not).
    bool done() const { return done_; }
    // Done, and every patient finished.
    bool allFinished() const;
    const std::vector<PatientReport>& reports() const { return *reports_; }

    void Start() override;

  private:
    // One tool of a treatment as the player sees it.
    struct Item {
        Ref<GameObject> object;
        Ref<HoldItemOverItem> hold;
        Ref<TapingItem> taping;
        int phase = 0;
        bool rottenToothTool = false;  // "Item20": no spots of its own, worked over the rotten teeth
    };

    Routine Run();
    Routine ReachSelection(bool* ok);
    Routine PlayPatient(int patient, PatientReport* report);
    Routine ChoosePatient(int patient, bool* ok);
    Routine PlayTreatment(int patient, PatientReport* report, bool* ok);
    Routine PlayPhase(std::vector<Item> items, bool* ok);
    Routine PlayItem(Item item, bool* ok);
    Routine PlayHoldItem(Item item, bool* ok);
    Routine PlayTapingItem(Item item, bool* ok);
    Routine PlayRottenToothTool(Item item, bool* ok);
    Routine LeaveTreatment(bool* ok);

    // The finger.
    // A point of `target` the finger reaches, held still for a few frames (within `seconds`).
    Routine FindPressPoint(Ref<GameObject> target, double seconds, std::string failure, glm::vec2* at,
                           bool* ok);
    Routine TapWhenReachable(Ref<GameObject> target, double seconds, std::string what, bool* ok);
    Routine PressItem(Ref<GameObject> item, std::string what, bool* ok);
    Routine CarryTo(Ref<GameObject> item, Ref<GameObject> spot, bool* ok);
    Routine Release();
    Routine Frames(int n);
    // Waits until the item may be picked up again: no popup, its dragging on, at rest.
    Routine Settle(Item item, bool* ok);
    Routine CloseOpenPopup(MenuManager* menus, bool* ok);
    // Until `ready` holds or `seconds` (and the patient's time) pass; false, logged as stuck on
    // `what`, when the time ran out.
    Routine WaitFor(std::function<bool()> ready, double seconds, std::string what, bool* ok);

    // Where the item, carried by the finger, touches the spot: the finger's point for it.
    glm::vec2 AimFor(const GameObject& item, const GameObject& spot) const;
    bool Reachable(const GameObject& target, glm::vec2 point) const;
    std::vector<Item> FindItems(const LevelManager& level) const;
    int CountDone(const std::vector<Item>& items) const;
    void Picture(const std::string& label);
    void Stuck(const std::string& what);

    double Now() const;
    double Deadline(double seconds) const;
    bool TimeUp() const;

    std::shared_ptr<ScriptedPointer> finger_;
    std::shared_ptr<std::vector<PatientReport>> reports_ = std::make_shared<std::vector<PatientReport>>();
    bool done_ = false;
    int patientNumber_ = 0;       // 1-based, of the patient being played, for log lines
    double patientDeadline_ = 0;  // unscaled game time
    std::string lastStuck_;
    bool pressed_ = false;  // the finger is down
};

}  // namespace tt
