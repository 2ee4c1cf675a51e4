#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/platform/LinkOpener.h"

namespace tt {

class GameObject;
class Runtime;

// Stands in front of the platform's link opener so that nothing leaves the game without a grown-up:
// every link (store pages, web pages, rating links) first shows a small check over the current scene,
// two sums in a row written in words ("What is seven plus five?"), each with five numbered answers.
// Both right in a row open the link, so a blind guess passes one time in twenty-five. A wrong answer
// starts over with new sums; the second wrong one locks the answers for a few seconds behind an
// hourglass. The close button goes back to the game without the link at any time. A scene load drops
// a pending check. Nothing about the player is kept or sent.
//
// Installed once per runtime as a system, so game code reaches it through the runtime:
//   ParentalGate::OpenLink(runtime(), url);
class ParentalGate : public RuntimeSystem, public LinkOpener {
  public:
    static constexpr int AnswerCount = 5;
    static constexpr int StepCount = 2;
    static constexpr int WrongAnswersBeforeLockout = 2;
    static constexpr double LockoutSeconds = 5;
    static constexpr const char* PopupName = "ParentalGate";

    // `inner` opens the links once they pass (not owned; null: passed links are only logged).
    ParentalGate(Runtime& runtime, LinkOpener* inner);

    // Adds the gate to the runtime, or points the one it has at `inner`. Call while setting up.
    static ParentalGate& Install(Runtime& runtime, LinkOpener* inner);
    // Every link that leaves the game goes here. Without a gate in the runtime nothing is opened.
    static void OpenLink(Runtime& runtime, const std::string& url);
    // The same check for a grown-up's choice inside the game (the parents' switches): `onPassed` runs
    // once both sums are right, nothing when the check is closed. False when no check can be shown.
    static bool AskGrownUp(Runtime& runtime, std::function<void()> onPassed);
    // The check is on screen: the game's own tap handling stays out of its way.
    static bool IsShowing(const Runtime& runtime);

    // Shows the check for `url`. False when it cannot be shown now (another check is showing, or
    // there is no scene to show it in); the link then stays closed.
    bool Open(const std::string& url) override;
    bool Ask(std::function<void()> onPassed);

    bool showing() const;
    const std::string& pendingLink() const { return pending_; }
    // The sum asked now (0 for the first), its words and its answers.
    int step() const { return step_; }
    const std::string& question() const { return question_; }
    int answerAt(int slot) const { return answers_[std::size_t(slot)]; }
    int correctSlot() const { return correctSlot_; }
    // The answers take no presses until the lockout after too many wrong ones ends. The lockout and
    // the wrong answers before it outlast the check, so closing and opening it again starts nothing
    // over.
    bool lockedOut() const;
    // The answer buttons and the close button of the check on show (null when none).
    GameObject* AnswerButton(int slot) const;
    GameObject* CloseButton() const;

    // A press on an answer; only right ones move on, and the last one lets the link through.
    void Choose(int slot);
    void Cancel();

    // Ends the lockout when its time is up and runs the hourglass's sand.
    void Animate(Runtime& runtime) override;
    void SceneLoaded(Runtime& runtime, Scene& scene) override;

    // "seven", "twelve": numbers up to twenty in words.
    static std::string NumberInWords(int n);

  private:
    void NewTask();
    void BuildPopup();
    // Brings the panel in line with the sum asked now and the lockout.
    void ShowTask();
    GameObject* PanelPart(const std::string& path) const;
    void Close();

    Runtime& runtime_;
    LinkOpener* inner_;
    Ref<GameObject> popup_;
    std::string pending_;
    std::function<void()> pendingChoice_;
    int step_ = 0;
    std::string question_;
    std::array<int, AnswerCount> answers_{};
    int correctSlot_ = 0;
    int wrongAnswers_ = 0;
    // Unscaled runtime seconds: the check also shows over the frozen pause menu.
    double lockedUntil_ = -1;
};

}  // namespace tt
