#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace tt {

class AnimatorController;

// A named state: a clip played at a speed. A state without a clip animates nothing and lasts one second.
struct AnimatorState {
    std::string name;
    ClipPtr clip;
    float speed = 1;
    std::optional<bool> loop;  // unset: the clip's own flag

    float Length() const;
    bool Loops() const { return loop ? *loop : clip && clip->loop(); }
};

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    int parameter = -1;  // index in the controller's parameters
    Mode mode = Mode::If;
    float threshold = 0;
};

// A way from one state (or from any state) to another. It is taken when every condition holds and,
// when it has an exit time, once the state's normalized time has reached it. The switch is instant:
// `duration` is kept for the scene data but not blended.
class AnimatorTransition {
  public:
    int from = -1;  // -1: from any state
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0;
    float offset = 0;  // normalized time the destination starts from
    // Any-state transitions don't restart the state they lead to unless this is set.
    bool canTransitionToSelf = false;

    // Builder steps; an unknown parameter, or one of the wrong type, logs a warning and adds nothing.
    AnimatorTransition& When(std::string_view parameter, bool value = true);  // bool or trigger
    AnimatorTransition& When(std::string_view parameter, AnimatorCondition::Mode mode, float threshold);
    AnimatorTransition& OnEnd() { return ExitTime(1); }
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& Duration(float seconds);
    AnimatorTransition& Offset(float normalizedTime);
    AnimatorTransition& ToSelf(bool allowed = true);

  private:
    friend class AnimatorController;
    const AnimatorController* owner_ = nullptr;
};

// States, parameters and transitions that many animators share, like an asset: built once by scene
// code, then handed to animators as a ControllerPtr and not changed again.
//   auto c = std::make_shared<AnimatorController>("PopUp");
//   c->AddState("Closed");
//   c->AddState("Open", openClip);
//   c->AddState("Close", closeClip);
//   c->AddBool("IsOpen");
//   c->AddTransition("Closed", "Open").When("IsOpen");
//   c->AddTransition("Close", "Open").When("IsOpen");
//   c->AddTransition("Open", "Close").When("IsOpen", false);
class AnimatorController {
  public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}
    // Transitions point back at their controller while they are built.
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& name() const { return name_; }

    // The first state added is the default until SetDefaultState names another.
    AnimatorState& AddState(std::string name, ClipPtr clip = nullptr, float speed = 1);
    void SetDefaultState(std::string_view name);

    void AddBool(std::string name, bool defaultValue = false);
    void AddInt(std::string name, int defaultValue = 0);
    void AddFloat(std::string name, float defaultValue = 0);
    void AddTrigger(std::string name);

    // States must exist before a transition names them; an unknown one logs a warning and the
    // transition is never taken.
    AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorTransition& AddAnyStateTransition(std::string_view to);

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int stateCount() const { return int(states_.size()); }
    const AnimatorState& state(int index) const { return states_[size_t(index)]; }
    int defaultState() const { return defaultState_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    // Tried in this order: any-state transitions, then those from the current state, each in the
    // order added.
    const std::deque<AnimatorTransition>& anyStateTransitions() const { return anyTransitions_; }
    const std::deque<AnimatorTransition>& transitions() const { return transitions_; }

  private:
    void AddParameter(std::string name, AnimatorParameterType type, float value);
    AnimatorTransition& NewTransition(std::deque<AnimatorTransition>& list, int from, int to);

    std::string name_;
    std::deque<AnimatorState> states_;  // deques: references handed out stay valid as more are added
    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorTransition> anyTransitions_;
    std::deque<AnimatorTransition> transitions_;
    int defaultState_ = -1;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace tt
