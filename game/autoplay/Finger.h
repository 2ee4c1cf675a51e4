#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class GameObject;
class MenuManager;
class Runtime;
class ScriptedPointer;

namespace autoplay {

// An exception raised while the player waited for something (a missing reference, a logic error of
// the game or of the player): a fault to report, not a wait that ran out. It names what was awaited.
class WaitFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The player's finger on the screen, and its patience: it presses, carries, lets go and taps, and
// every wait it makes has a time limit within the patient's. What it got stuck on is logged and
// kept for the patient's report.
class Finger {
  public:
    Finger(Runtime& runtime, std::shared_ptr<ScriptedPointer> pointer);

    // The patient being played: its number (from 1) for log lines, and its time from now on.
    void BeginPatient(int number, double seconds);
    // No patient: no time limit but each wait's own.
    void EndPatient();
    // The patient's time lasts at least `seconds` more.
    void GiveTime(double seconds);
    int patientNumber() const { return patientNumber_; }
    const std::string& lastStuck() const { return lastStuck_; }
    // The mini-games played for the patient, each named once, in the order first played. True when
    // the run had not played this one before.
    bool PlayedMiniGame(const std::string& name);
    const std::vector<std::string>& miniGames() const { return miniGames_; }

    // Unscaled game time.
    double Now() const;
    double Deadline(double seconds) const;
    bool TimeUp() const;
    void Stuck(const std::string& what);

    // Until `ready` holds or `seconds` (and the patient's time) pass; false, logged as stuck on
    // `what`, when the time ran out. An exception of `ready` ends the wait as a WaitFault.
    Task<bool> WaitFor(std::function<bool()> ready, double seconds, std::string what);
    // The same for a wait that may run out without being stuck: nothing is logged then.
    Task<bool> WaitAtMost(std::function<bool()> ready, double seconds, std::string what);

    // A point of `target` the finger reaches, held still for a few frames (within `seconds`). A popup
    // that came by itself over the target is sent away first, as a child would (see PopupOver).
    Task<std::optional<glm::vec2>> FindPressPoint(Ref<GameObject> target, double seconds,
                                                  std::string failure);
    Task<bool> TapWhenReachable(Ref<GameObject> target, double seconds, std::string what);
    // Down on the item, which follows the finger from then on.
    Task<bool> PressItem(Ref<GameObject> item, std::string what);
    // The pressed item onto the spot, in CarryFrames, and held there until the contact is seen.
    Task<bool> CarryTo(Ref<GameObject> item, Ref<GameObject> spot);
    // Down at a point, on whatever is there (a panel that takes the finger, a light held by its rim).
    void PressAt(glm::vec2 point);
    Routine Release();
    Routine Frames(int n);
    void MoveTo(glm::vec2 point);
    bool pressed() const { return pressed_; }
    Task<bool> CloseOpenPopup(MenuManager* menus);

    // Where the item, carried by the finger, touches the spot: the finger's point for it.
    glm::vec2 AimFor(const GameObject& item, const GameObject& spot) const;

  private:
    Task<bool> Wait(std::function<bool()> ready, double seconds, std::string what, bool stuckWhenOut);
    bool Reachable(const GameObject& target, glm::vec2 point) const;
    // Presses the way out of the popup over `target` and waits until it is out of the way.
    Task<bool> SendAway(Ref<GameObject> target, Ref<GameObject> popup, Ref<GameObject> wayOut);

    Runtime* runtime_;
    std::shared_ptr<ScriptedPointer> pointer_;
    bool pressed_ = false;        // the finger is down
    int sendingAway_ = 0;         // popups being sent away, each over the way out of the one before
    int patientNumber_ = 0;       // 0 when no patient is being played
    double patientDeadline_ = 0;  // unscaled game time
    std::string lastStuck_;
    std::vector<std::string> miniGames_;     // the patient's
    std::vector<std::string> runMiniGames_;  // the run's
};

}  // namespace autoplay
}  // namespace tt
