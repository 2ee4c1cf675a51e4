#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/StateHash.h"

namespace tt {

class InputSystem;

namespace autoplay {
class Finger;
}

// How one patient went.
struct PatientReport {
    int patient = 0;         // selection index, from 0
    double gameSeconds = 0;  // from the selection screen back to it (or to where it stopped)
    int itemsDone = 0;       // items with every spot done, the camera button when it was pressed
    int itemsTotal = 0;
    bool finished = false;  // treated to the end and back on the selection screen
    std::string why;        // what stopped it, when it did not finish

    // What the patient's record asks for: a finished treatment did each item it lists, and the level
    // found nothing in it that cannot be finished (else the error it logged).
    int itemsListed = 0;
    std::string unfinishable;

    // The mini-games won, in the order played.
    std::vector<std::string> miniGames;

    // "patient 3: 41.2 s of game time, 6 of 6 items done"
    std::string Line() const;
    // "patient 7: mini-games: mouth bacteria, stitching"; empty when none was won.
    std::string MiniGamesLine() const;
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
// The player lives on an object of its own kept across scene loads. It is a tool of the run, not
// part of the game, so its object stays out of the state hash and a recorded run hashes like its
// replay.
class AutoPlayer : public Behaviour<AutoPlayer>, public RunTool {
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
    Routine Run();
    Task<bool> ReachSelection();
    // Fills the report as it goes, so that what was done is told even when an error ends the patient.
    Routine PlayPatient(int patient, PatientReport& report);
    Task<bool> ChoosePatient(int patient);
    Task<bool> PlayTreatment(int patient, PatientReport& report);
    Task<bool> LeaveTreatment();
    void Picture(const std::string& label);

    std::shared_ptr<autoplay::Finger> finger_;
    std::shared_ptr<std::vector<PatientReport>> reports_ = std::make_shared<std::vector<PatientReport>>();
    bool done_ = false;
};

}  // namespace tt
