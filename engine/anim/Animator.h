#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

class AlphaGroupTarget;
class ColorTarget;
class SpriteTarget;

enum class AnimatorUpdateMode {
    Normal,        // the scaled frame time
    UnscaledTime,  // the real frame time, so pause panels animate while the time scale is 0
};

// Plays the states of a controller on its object and the object's descendants, in the animation
// phase of every frame (through the AnimationSystem).
//
// When it is enabled it starts in the controller's default state, unless Play chose a state while
// it was disabled. Disabling it (or deactivating its object) stops it where it is: the state and its
// time can still be read; enabling it again starts over from the default state. Parameters keep
// their values throughout, so a popup can be told "IsOpen" just before or just after it is activated.
//
// A non-looping clip holds its last pose once it has ended, and is written every frame while its
// state plays, like any other pose: what a clip animates belongs to the animator.
class Animator : public Behaviour<Animator> {
  public:
    Animator() = default;
    explicit Animator(ControllerPtr controller) : controller_(std::move(controller)) { ResetParameters(); }
    Animator(const Animator& other);
    ~Animator() override;

    // Multiplies the speed of every state.
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    const ControllerPtr& controller() const { return controller_; }
    // Parameters go back to the controller's defaults; an enabled animator starts its default state.
    void SetController(ControllerPtr controller);

    // Starts `stateName` from `normalizedTime` at once. Events before that time don't fire. An unknown
    // state (or a layer other than 0) logs a warning and changes nothing. Layer -1 means layer 0.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Stays set until a transition waiting for it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Empty when there is no state (no controller, or one without states).
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view name) const;
    // Seconds played divided by the clip's length. Keeps growing past 1: a non-looping state has
    // then ended, a looping one is in its next round (the fraction is the place in the round).
    float GetNormalizedTime() const;
    float GetCurrentStateLength() const;
    bool IsCurrentStateLooping() const;

    // Moves the current state on by `seconds` of frame time (before speeds), writes the pose, fires
    // the events passed, then takes at most one transition. Called by the AnimationSystem.
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // For a scene's name check: every clip's animated paths and events (an event's operation must be
    // listed by a component of this object).
    void DeclareNames(NameCheck& names) const override;
    // For a component that will play `stateName` on this animator: the controller must have it.
    void DeclarePlays(NameCheck& names, std::string_view stateName) const;
    // For a component that will set or read the parameter `name` on this animator: the controller
    // must have it.
    void DeclareParameter(NameCheck& names, std::string_view name) const;

  private:
    friend class AnimationSystem;
    struct Binding {
        const ClipTrack* track = nullptr;
        Ref<GameObject> object;
        Ref<Component> target;  // the colour, sprite or fade-group component
        ColorTarget* color = nullptr;
        SpriteTarget* sprite = nullptr;
        AlphaGroupTarget* group = nullptr;
    };

    void ResetParameters();
    void Enter(int state, float normalizedTime);
    void EnterDefault();
    void Bind();
    void Sample(float clipTime);
    bool FireEvents(double from, double to, bool includeFrom);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void TakeTransition(const AnimatorTransition& t);
    int Parameter(std::string_view name, bool trigger, const char* action) const;
    void WarnOnce(const std::string& text);

    ControllerPtr controller_;
    std::vector<float> values_;  // per controller parameter
    int state_ = -1;
    double time_ = 0;              // seconds into the state, unwrapped
    bool startEventsDue_ = false;  // the next advance fires events at the start time too
    bool playing_ = false;         // between OnEnable and OnDisable
    bool playedWhileDisabled_ = false;
    std::uint64_t serial_ = 0;  // changes with every state entered
    std::vector<Binding> bindings_;
    std::vector<std::string> warned_;
    bool registered_ = false;
};

}  // namespace tt
