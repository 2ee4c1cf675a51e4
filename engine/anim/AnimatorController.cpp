/*
 * Builds the shared data that animators play: named states, parameters with default values, and
 * transitions between states. Names are turned into indices once, while building, so states and
 * parameters have to be added before the transitions and conditions that mention them. A bad name
 * or type is logged and the builder step still returns its transition, so a chain of calls can run
 * on. Adding a name again overwrites the entry in its place, which keeps the indices already
 * stored in transitions and conditions pointing at the same slot.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/platform/Log.h"

namespace tt {

// The one-second fallback also spares code that divides by the length a zero when a state has no
// clip.
float AnimatorState::Length() const {
    return clip ? clip->length() : 1.0f;
}

// ---------------------------------------------------------------- transitions

namespace {
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only for a value outside the enum, since each enumerator returns above.
    return "?";
}
}  // namespace

// Three checks come before the condition is stored: the parameter exists, it is a bool or a
// trigger, and a trigger is not asked to be false. A refused condition leaves the list as it was,
// so the conditions already there decide without it.
AnimatorTransition& AnimatorTransition::When(std::string_view parameter, bool value) {
    // A transition that no controller made has no owner. It gets index -1 here and returns below,
    // before owner_ is dereferenced.
    int index = owner_ ? owner_->FindParameter(parameter) : -1;
    if (index < 0) {
        Log::Warning("Animator controller '" + (owner_ ? owner_->name() : std::string()) +
                     "' has no parameter '" + std::string(parameter) + "' for a transition condition");
        return *this;
    }
    auto type = owner_->parameters()[size_t(index)].type;
    if (type != AnimatorParameterType::Bool && type != AnimatorParameterType::Trigger) {
        Log::Warning("Parameter '" + std::string(parameter) + "' of animator controller '" + owner_->name() +
                     "' is " + TypeName(type) + "; a true/false condition needs a bool or a trigger");
        return *this;
    }
    if (type == AnimatorParameterType::Trigger && !value) {
        Log::Warning("Trigger '" + std::string(parameter) + "' of animator controller '" + owner_->name() +
                     "' can only be waited for, not waited against");
        return *this;
    }
    // The index is stored, not the name: When("IsOpen", false) on the first parameter becomes {0,
    // IfNot, 0}.
    conditions.push_back({index, value ? AnimatorCondition::Mode::If : AnimatorCondition::Mode::IfNot, 0});
    return *this;
}

AnimatorTransition& AnimatorTransition::When(std::string_view parameter, AnimatorCondition::Mode mode,
                                             float threshold) {
    using Mode = AnimatorCondition::Mode;
    // If and IfNot go to the true/false overload, which has the type checks they need; the
    // threshold is dropped. Only the four comparisons continue past this line.
    if (mode == Mode::If || mode == Mode::IfNot) return When(parameter, mode == Mode::If);
    int index = owner_ ? owner_->FindParameter(parameter) : -1;
    if (index < 0) {
        Log::Warning("Animator controller '" + (owner_ ? owner_->name() : std::string()) +
                     "' has no parameter '" + std::string(parameter) + "' for a transition condition");
        return *this;
    }
    auto type = owner_->parameters()[size_t(index)].type;
    if (type != AnimatorParameterType::Int && type != AnimatorParameterType::Float) {
        Log::Warning("Parameter '" + std::string(parameter) + "' of animator controller '" + owner_->name() +
                     "' is " + TypeName(type) + "; a comparison needs an int or a float");
        return *this;
    }
    conditions.push_back({index, mode, threshold});
    return *this;
}

// Setting the optional, even to 0, gives the transition an exit time, which differs from leaving
// it unset. 1 is the end of the first round, 2.5 the middle of the third.
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    exitTime = normalizedTime;
    return *this;
}
AnimatorTransition& AnimatorTransition::Duration(float seconds) {
    duration = seconds;
    return *this;
}
AnimatorTransition& AnimatorTransition::Offset(float normalizedTime) {
    offset = normalizedTime;
    return *this;
}
AnimatorTransition& AnimatorTransition::ToSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
}

// ---------------------------------------------------------------- controller

AnimatorState& AnimatorController::AddState(std::string name, ClipPtr clip, float speed) {
    // Replacing keeps the state's index, so transitions to and from it and the default state still
    // hold, and references handed out earlier now see the new clip.
    for (auto& s : states_)
        if (s.name == name) {
            Log::Warning("Animator controller '" + name_ + "' already has a state '" + name +
                         "'; it is replaced");
            s.clip = std::move(clip);
            s.speed = speed;
            // A loop override set on the old state must not carry over to the new clip, whose own
            // flag counts again.
            s.loop.reset();
            return s;
        }
    AnimatorState& s = states_.emplace_back();
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    // Only the first state added finds the default unset, and its index is 0. Replacing a state
    // returns earlier and leaves the default alone.
    if (defaultState_ < 0) defaultState_ = 0;
    return s;
}

// The name is looked up at once, so the state must already exist; on failure the earlier default
// stays.
void AnimatorController::SetDefaultState(std::string_view name) {
    int index = FindState(name);
    if (index < 0) {
        Log::Warning("Animator controller '" + name_ + "' has no state '" + std::string(name) +
                     "' to start in");
        return;
    }
    defaultState_ = index;
}

// Every parameter type keeps its default in one float. A repeated name takes over the old slot,
// type included, so the indices of later parameters don't shift.
void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float value) {
    for (auto& p : parameters_)
        if (p.name == name) {
            Log::Warning("Animator controller '" + name_ + "' already has a parameter '" + name +
                         "'; it is replaced");
            p.type = type;
            p.defaultValue = value;
            return;
        }
    parameters_.push_back({std::move(name), type, value});
}

void AnimatorController::AddBool(std::string name, bool value) {
    AddParameter(std::move(name), AnimatorParameterType::Bool, value ? 1.0f : 0.0f);
}
// A float holds whole numbers exactly up to 16777216 in magnitude; larger ones may be rounded.
void AnimatorController::AddInt(std::string name, int value) {
    AddParameter(std::move(name), AnimatorParameterType::Int, float(value));
}
void AnimatorController::AddFloat(std::string name, float value) {
    AddParameter(std::move(name), AnimatorParameterType::Float, value);
}
void AnimatorController::AddTrigger(std::string name) {
    AddParameter(std::move(name), AnimatorParameterType::Trigger, 0);
}

// The owner has to be set before the transition is handed out, because When looks parameters up
// through it. The deque keeps the returned reference valid while more transitions are added.
AnimatorTransition& AnimatorController::NewTransition(std::deque<AnimatorTransition>& list, int from,
                                                      int to) {
    AnimatorTransition& t = list.emplace_back();
    t.owner_ = this;
    t.from = from;
    t.to = to;
    return t;
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    int f = FindState(from), t = FindState(to);
    if (f < 0 || t < 0)
        Log::Warning("Animator controller '" + name_ + "' has no state '" + std::string(f < 0 ? from : to) +
                     "'; the transition from '" + std::string(from) + "' to '" + std::string(to) +
                     "' is never taken");
    // An unknown source becomes -2 and not FindState's -1, because -1 in `from` means any state.
    // -2 equals neither that nor a state's index. The transition is still created, so the caller's
    // builder chain has something to work on.
    return NewTransition(transitions_, f < 0 ? -2 : f, t);
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    int t = FindState(to);
    if (t < 0)
        Log::Warning("Animator controller '" + name_ + "' has no state '" + std::string(to) +
                     "'; the transition to it is never taken");
    // An unknown destination is stored as -1, which is no state's index.
    return NewTransition(anyTransitions_, -1, t);
}

// A linear search returning the first match, or -1. The Add methods keep names unique, so the
// first match is the only one.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return int(i);
    return -1;
}

}  // namespace tt
