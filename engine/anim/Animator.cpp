/*
 * Plays the states of a controller on a game object. Entering a state binds its clip's tracks to
 * target objects; each Advance then moves the time, writes the sampled values, sends the events
 * passed and takes at most one transition. Sampling and events can run callbacks that play another
 * state, swap the controller or disable the animator. Every change of state therefore raises
 * serial_, and code that has called out compares it, together with playing_, before it goes on
 * with the old state.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Runtime.h"
#include "engine/render/Graphic.h"

namespace tt {

namespace {
// Zero-length clips still need a span to divide by.
double Span(const AnimatorState& state) {
    // Normalized times are fractions of this span. A state of length 0 gets 0.0001 s, so its
    // normalized time stays finite and passes 1 almost at once.
    return std::max(double(state.Length()), 1e-4);
}

// The interface T on an object, and the component that carries it.
template <class T>
T* FindTarget(GameObject& object, Component*& carrier) {
    // The first matching component in the object's order wins. The carrier comes back too because
    // the binding needs a Ref to the component to tell whether the T pointer is still usable; it
    // is left untouched when nothing matches.
    for (auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get())) {
            carrier = c.get();
            return t;
        }
    return nullptr;
}

// GetCurrentStateName returns a reference, so the name for "no state" has to outlive the call.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}
}  // namespace

// A copy takes the settings, controller and current parameter values, but not the playing state or
// the bindings, which refer to the source's own target objects.
Animator::Animator(const Animator& other)
    : Behaviour<Animator>(other),
      speed(other.speed),
      updateMode(other.updateMode),
      controller_(other.controller_),
      values_(other.values_) {}

Animator::~Animator() = default;

// values_ runs parallel to the controller's parameters: the index FindParameter gives, or a
// condition holds, is also the index here. It must be rebuilt whenever the controller changes.
void Animator::ResetParameters() {
    values_.clear();
    if (!controller_) return;
    for (auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
}

void Animator::SetController(ControllerPtr controller) {
    controller_ = std::move(controller);
    ResetParameters();
    // Bindings point at tracks inside the old controller's clips and state_ indexes its states, so
    // neither may survive the swap. Raising serial_ stops a Sample or FireEvents that is still
    // running further up the call stack.
    bindings_.clear();
    state_ = -1;
    ++serial_;
    if (playing_) EnterDefault();
}

// ---------------------------------------------------------------- lifecycle

void Animator::OnEnable() {
    // Enabling starts the default state from its beginning rather than resuming the old one,
    // unless Play was called while disabled. Parameter values are kept.
    playing_ = true;
    // Without a system there is nothing to join yet; AdoptExisting takes this animator in at the
    // first Animate after one is added.
    if (auto* system = runtime().GetSystem<AnimationSystem>()) system->Add(*this);
    if (playedWhileDisabled_)
        Bind();  // the state Play chose stays; its targets may have appeared since
    else
        EnterDefault();
    playedWhileDisabled_ = false;
}

void Animator::OnDisable() {
    // Also read in mid-frame: Advance and FireEvents stop when a callback has disabled the
    // animator.
    playing_ = false;
    if (auto* system = runtime().GetSystem<AnimationSystem>()) system->Remove(*this);
}

void Animator::EnterDefault() {
    if (controller_ && controller_->defaultState() >= 0)
        Enter(controller_->defaultState(), 0);
    else {
        // With no controller or no default state nothing plays, and Advance returns at once while
        // state_ is -1.
        state_ = -1;
        bindings_.clear();
        ++serial_;
    }
}

// ---------------------------------------------------------------- states

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // Layers -1 and 0 both mean the single layer there is. Playing the current state again
    // restarts it. Nothing is sampled here, so the new pose shows at the next Advance.
    std::string where = attached() ? " on '" + gameObject().name() + "'" : std::string();
    if (layer != -1 && layer != 0) {
        Log::Warning("Animator" + where + " has no layer " + std::to_string(layer) + " to play '" +
                     std::string(stateName) + "' on");
        return;
    }
    int index = controller_ ? controller_->FindState(stateName) : -1;
    if (index < 0) {
        Log::Warning("Animator" + where + ": state '" + std::string(stateName) + "' could not be found");
        return;
    }
    Enter(index, normalizedTime);
    // Without this mark OnEnable would replace the chosen state with the default one.
    if (!playing_) playedWhileDisabled_ = true;
}

void Animator::Enter(int state, float normalizedTime) {
    if (!(normalizedTime > 0)) normalizedTime = 0;  // negative and NaN start at the beginning
    state_ = state;
    // A start of 0.25 in a 2 s state gives 0.5 s. Values above 1 are kept: 1.5 in a looping 2 s
    // state gives 3 s, which samples at 1 s in its second round.
    time_ = normalizedTime * Span(controller_->state(state));
    // FireEvents normally leaves out the moment it starts from, which would lose events at time 0
    // in the first frame of a state. This asks for them once; a start further in does not.
    startEventsDue_ = normalizedTime == 0;
    ++serial_;
    Bind();
}

// Looks up each track's target once per state entry, so sampling needs no searches. Tracks without
// a usable target are left out, and a target that appears later is found only at the next Bind, on
// entering a state or enabling.
void Animator::Bind() {
    bindings_.clear();
    if (state_ < 0 || !attached()) return;
    const AnimatorState& st = controller_->state(state_);
    if (!st.clip) return;
    bindings_.reserve(st.clip->tracks().size());
    for (const ClipTrack& track : st.clip->tracks()) {
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!t) {
            WarnOnce("Animation clip '" + st.clip->name() + "' on '" + gameObject().name() + "' animates '" +
                     track.path + "', which isn't there");
            continue;
        }
        Binding b;
        // A plain pointer into the clip, good only while the controller's state holds that clip;
        // this is why SetController clears the bindings.
        b.track = &track;
        b.object = Ref<GameObject>(t->gameObject());
        Component* carrier = nullptr;
        const char* missing = nullptr;
        switch (track.kind) {
            case ClipTrack::Kind::Color:
                if (!(b.color = FindTarget<ColorTarget>(t->gameObject(), carrier)))
                    missing = "anything coloured";
                break;
            case ClipTrack::Kind::Sprite:
                if (!(b.sprite = FindTarget<SpriteTarget>(t->gameObject(), carrier)))
                    missing = "anything showing a sprite";
                break;
            case ClipTrack::Kind::GroupAlpha:
                if (!(b.group = FindTarget<AlphaGroupTarget>(t->gameObject(), carrier)))
                    missing = "a fade group";
                break;
            // Position, rotation, scale and active tracks work on the object itself, so their
            // carrier stays null and Sample checks only b.object.
            default:
                break;
        }
        if (missing) {
            WarnOnce("Animation clip '" + st.clip->name() + "' on '" + gameObject().name() + "' animates '" +
                     t->gameObject().name() + "', which has no " + missing);
            continue;
        }
        // The color, sprite and group pointers can't tell when their component is gone. Sample
        // asks this Ref first.
        b.target = Ref<Component>(carrier);
        bindings_.push_back(std::move(b));
    }
}

// Bind runs at every state entry, so the same missing target would otherwise be logged again and
// again. The full text is the key, kept per animator.
void Animator::WarnOnce(const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Log::Warning(text);
}

// ---------------------------------------------------------------- playback

void Animator::Advance(float seconds) {
    if (!controller_ || state_ < 0) return;
    const AnimatorState& st = controller_->state(state_);
    const double span = Span(st);
    const double from = time_;
    // time_ is not wrapped or clamped here, so it counts whole rounds and lets exit times above 1
    // work. Only clipTime is brought into the clip's range.
    time_ += double(seconds) * speed * st.speed;
    const bool includeFrom = startEventsDue_;
    // Cleared before sampling, because a callback there may enter a new state that sets it again
    // for its own first frame.
    startEventsDue_ = false;

    double clipTime = st.Loops() ? std::fmod(time_, span) : std::clamp(time_, 0.0, double(st.Length()));
    // Playing backwards makes fmod negative: -0.3 s in a 1 s loop becomes 0.7 s.
    if (clipTime < 0) clipTime += span;
    const std::uint64_t serial = serial_;
    Sample(float(clipTime));
    // After a change of state, from and time_ no longer describe the same state, so neither events
    // nor transitions may use them.
    if (serial_ != serial || !playing_) return;
    // Events go out after sampling, so handlers find the object in this frame's pose, and before
    // transitions, so parameters they set count at once.
    if (!FireEvents(from, time_, includeFrom)) return;
    TryTransitions();
}

void Animator::Sample(float t) {
    const std::uint64_t serial = serial_;
    // Index, and stop if the state changes: an object switched on here runs its own callbacks.
    for (size_t i = 0; i < bindings_.size() && serial_ == serial; ++i) {
        const Binding& b = bindings_[i];
        GameObject* o = b.object.get();
        if (!o) continue;
        const ClipTrack& track = *b.track;
        const auto& ch = track.channels;
        switch (track.kind) {
            case ClipTrack::Kind::Position: {
                Transform& tr = o->transform();
                // Starts from the current value so that axes without a curve keep what other code
                // gave them; a curve on y alone moves only y.
                glm::vec3 p = tr.localPosition();
                for (int k = 0; k < 3; ++k)
                    if (ch[k]) p[k] = ch[k]->Evaluate(t);
                if (p != tr.localPosition()) tr.SetLocalPosition(p);
                break;
            }
            case ClipTrack::Kind::Rotation: {
                Transform& tr = o->transform();
                glm::vec3 e = tr.localEulerAngles();
                for (int k = 0; k < 3; ++k)
                    if (ch[k]) e[k] = ch[k]->Evaluate(t);
                tr.SetLocalEulerAngles(e);
                break;
            }
            case ClipTrack::Kind::Scale: {
                Transform& tr = o->transform();
                glm::vec3 s = tr.localScale();
                for (int k = 0; k < 3; ++k)
                    if (ch[k]) s[k] = ch[k]->Evaluate(t);
                if (s != tr.localScale()) tr.SetLocalScale(s);
                break;
            }
            case ClipTrack::Kind::Color: {
                if (!b.target.get()) break;
                glm::vec4 c = b.color->GetColor();
                for (int k = 0; k < 4; ++k)
                    if (ch[k]) c[k] = ch[k]->Evaluate(t);
                b.color->SetColor(c);
                break;
            }
            case ClipTrack::Kind::GroupAlpha:
                if (b.target.get() && ch[0]) b.group->SetGroupAlpha(ch[0]->Evaluate(t));
                break;
            case ClipTrack::Kind::Active:
                if (ch[0] && !ch[0]->empty()) {
                    bool active = ch[0]->Evaluate(t) >= 0.5f;
                    // The callbacks this sets off may rebuild bindings_ and leave b dangling, so
                    // nothing may read b after this call.
                    if (o->activeSelf() != active) o->SetActive(active);
                }
                break;
            case ClipTrack::Kind::Sprite: {
                if (!b.target.get() || track.sprites.empty()) break;
                // Needs sprite keys sorted by time. With keys at 0, 0.2 and 0.4, t = 0.3 finds 0.4
                // and steps back to 0.2; a time before the first key shows the first sprite.
                auto it = std::upper_bound(track.sprites.begin(), track.sprites.end(), t,
                                           [](float x, const SpriteKey& k) { return x < k.time; });
                const SpritePtr& s = it == track.sprites.begin() ? it->sprite : std::prev(it)->sprite;
                if (b.sprite->GetSprite() != s) b.sprite->SetSprite(s);
                break;
            }
        }
    }
}

bool Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorState& st = controller_->state(state_);
    // Playing backwards sends no events, but the true result still lets transitions be tried.
    if (!st.clip || st.clip->events().empty() || to < from) return true;
    ClipPtr clip = st.clip;  // a handler may change the controller
    const auto& events = clip->events();
    const double length = st.Length();
    // The window leaves out its start and includes its end. Frames share that boundary, so an
    // event lying exactly on it is sent once, by the earlier frame.
    auto passed = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };

    // Gathered before any is sent, since st may be gone once a handler swaps the controller. The
    // pointers stay good because clip holds their owner.
    std::vector<const ClipEvent*> due;
    if (st.Loops()) {
        const double span = Span(st);
        // Moving from 0.9 to 2.1 in a 1 s loop visits rounds 0, 1 and 2. An event at 0.5 falls at
        // 0.5, 1.5 and 2.5, and only 1.5 is inside the window.
        double first = std::floor(from / span), last = std::floor(to / span);
        first = std::max(first, last - 100);  // a tiny clip at a huge speed fires a bounded number of rounds
        for (double round = first; round <= last; ++round)
            for (const ClipEvent& e : events)
                if (e.time <= length && passed(round * span + e.time)) due.push_back(&e);
    } else {
        for (const ClipEvent& e : events)
            if (e.time <= length && passed(e.time)) due.push_back(&e);
    }
    const std::uint64_t serial = serial_;
    for (const ClipEvent* e : due) {
        runtime().Guard(this, "animation event",
                        [&] { gameObject().SendMessage(e->operation, e->argument, false); });
        // A handler that plays another state, or stops this animator, ends the old state's events.
        if (serial_ != serial || !playing_) return false;
    }
    return true;
}

// All conditions must hold, so a transition without any depends on its exit time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        float v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                ok = v != 0;
                break;
            case AnimatorCondition::Mode::IfNot:
                ok = v == 0;
                break;
            case AnimatorCondition::Mode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorCondition::Mode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorCondition::Mode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorCondition::Mode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TryTransitions() {
    // Not wrapped, so in a looping 2 s state an exit time of 1.5 is reached after 3 s. Playing
    // forward, an exit time once reached stays reached in later rounds while conditions are
    // awaited.
    const float normalized = GetNormalizedTime();
    auto ready = [&](const AnimatorTransition& t) {
        return t.to >= 0 && (!t.exitTime || normalized >= *t.exitTime) && ConditionsHold(t);
    };
    // Any-state transitions go before the state's own, and in each list the first ready one wins.
    // Skipping the current state keeps a condition that stays true from restarting it every frame,
    // unless the transition allows that.
    for (const AnimatorTransition& t : controller_->anyStateTransitions())
        if ((t.to != state_ || t.canTransitionToSelf) && ready(t)) return TakeTransition(t), true;
    for (const AnimatorTransition& t : controller_->transitions())
        if (t.from == state_ && ready(t)) return TakeTransition(t), true;
    return false;
}

void Animator::TakeTransition(const AnimatorTransition& t) {
    // Only triggers named by the transition taken are spent; others stay set. This comes before
    // Enter and Sample, so callbacks run there already see them spent.
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters()[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
            values_[size_t(c.parameter)] = 0;
    // t and st live inside the controller, and a callback during Sample may replace it. This copy
    // keeps them alive until the return.
    ControllerPtr keep = controller_;
    Enter(t.to, t.offset);
    // The new state shows from this frame on, not one frame late.
    const AnimatorState& st = controller_->state(state_);
    // Enter never leaves time_ negative, so no correction is needed after fmod. time_ itself stays
    // put, and the next Advance still sends the events due at the start.
    double clipTime = st.Loops() ? std::fmod(time_, Span(st)) : std::min(time_, double(st.Length()));
    Sample(float(clipTime));
}

// ---------------------------------------------------------------- reading the state

const std::string& Animator::GetCurrentStateName() const {
    return controller_ && state_ >= 0 ? controller_->state(state_).name : NoName();
}

bool Animator::IsInState(std::string_view name) const {
    // Without the state_ test, an empty name would match an animator that plays nothing.
    return state_ >= 0 && GetCurrentStateName() == name;
}

// Goes past 1: 5 s into a looping 2 s state gives 2.5, and a state that doesn't loop keeps
// counting after its end.
float Animator::GetNormalizedTime() const {
    if (!controller_ || state_ < 0) return 0;
    return float(time_ / Span(controller_->state(state_)));
}

float Animator::GetCurrentStateLength() const {
    return controller_ && state_ >= 0 ? controller_->state(state_).Length() : 0;
}

bool Animator::IsCurrentStateLooping() const {
    return controller_ && state_ >= 0 && controller_->state(state_).Loops();
}

// ---------------------------------------------------------------- parameters

int Animator::Parameter(std::string_view name, bool trigger, const char* action) const {
    std::string where = attached() ? " on '" + gameObject().name() + "'" : std::string();
    int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning("Animator" + where + " has no parameter '" + std::string(name) + "' to " + action);
        return -1;
    }
    // Only triggers are kept apart. Bools, integers and floats share one float slot each, so any
    // of their setters and getters is accepted for any of them.
    bool isTrigger = controller_->parameters()[size_t(index)].type == AnimatorParameterType::Trigger;
    if (isTrigger != trigger) {
        Log::Warning("Parameter '" + std::string(name) + "' of the animator" + where +
                     (isTrigger ? " is a trigger; use SetTrigger" : " is not a trigger"));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, false, "set"); i >= 0) values_[size_t(i)] = value ? 1.0f : 0.0f;
}
// The getters read an unknown name or a trigger as false or 0, after a warning.
bool Animator::GetBool(std::string_view name) const {
    int i = Parameter(name, false, "read");
    return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Parameter(name, false, "set"); i >= 0) values_[size_t(i)] = float(value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = Parameter(name, false, "read");
    // Drops the fraction of a value set as a float: 2.9 reads as 2, and -2.9 as -2.
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, false, "set"); i >= 0) values_[size_t(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Parameter(name, false, "read");
    return i >= 0 ? values_[size_t(i)] : 0;
}
// The trigger waits, across state changes too, until a transition that names it is taken,
// ResetTrigger clears it or the parameters are reset.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Parameter(name, true, "set"); i >= 0) values_[size_t(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, true, "reset"); i >= 0) values_[size_t(i)] = 0;
}
// Asks without logging, unlike the setters and getters, and accepts triggers as well.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- name check

void Animator::DeclareNames(NameCheck& names) const {
    if (!controller_) return;
    // Several states may share a clip; each clip's names are checked once.
    std::vector<const AnimationClip*> seen;
    for (int i = 0; i < controller_->stateCount(); ++i) {
        const AnimationClip* clip = controller_->state(i).clip.get();
        if (!clip || std::find(seen.begin(), seen.end(), clip) != seen.end()) continue;
        seen.push_back(clip);
        const std::string of = "clip \"" + clip->name() + "\"";
        // Finds in advance, for every state, the missing paths Bind would warn about only when a
        // state is entered. Whether a target has the component a track needs is not checked here.
        for (const ClipTrack& track : clip->tracks())
            if (!track.path.empty() && !transform().Find(track.path))
                names.Problem(of + " animates \"" + track.path + "\", which is not there");
        for (const ClipEvent& e : clip->events())
            names.Operation(&gameObject(), e.operation, of + ": animation event");
    }
}

namespace {

// "is not a state of the animator on "Popup" (controller "PopUp")": what a declared name is missing from.
std::string NotOf(const Animator& animator, std::string_view what) {
    std::string where = animator.attached() ? " on \"" + animator.gameObject().Path() + "\"" : std::string();
    const ControllerPtr& c = animator.controller();
    return " is not a " + std::string(what) + " of the animator" + where +
           (c ? " (controller \"" + c->name() + "\")" : " (no controller)");
}

}  // namespace

void Animator::DeclarePlays(NameCheck& names, std::string_view stateName) const {
    if (controller_ && controller_->FindState(stateName) >= 0) return;
    names.Problem("animation state \"" + std::string(stateName) + "\"" + NotOf(*this, "state"));
}

// Checks the name alone, not whether it is a trigger. Without a controller every name is reported.
void Animator::DeclareParameter(NameCheck& names, std::string_view name) const {
    if (controller_ && controller_->FindParameter(name) >= 0) return;
    names.Problem("animation parameter \"" + std::string(name) + "\"" + NotOf(*this, "parameter"));
}

}  // namespace tt
