/*
 * Animates an object's position, rotation or scale from requests written as key/value tables.
 * Tween::Request checks a table, turns it into a job and hands it to the object's single
 * TweenRunner, adding one if needed. The runner registers with the AnimationSystem while it is
 * enabled, and its Advance counts down delays, begins jobs, writes their values and finally sends
 * completion messages. All jobs of an object share one list, and a job that begins takes its axes
 * away from running jobs of the same kind. A job finishes by reaching its end, by losing all its
 * axes, or by Stop clearing the list.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Runtime.h"

namespace tt {

// ---------------------------------------------------------------- the table

TweenArgs::TweenArgs(std::initializer_list<TweenArg> args) {
    // Going through Set means a key repeated in the list keeps its last value and appears once.
    for (const TweenArg& a : args) Set(a.key, a.value);
}

TweenArgs& TweenArgs::Set(std::string key, TweenValue value) {
    for (auto& e : entries_)
        if (e.key == key) {
            e.value = std::move(value);
            return *this;
        }
    entries_.push_back({std::move(key), std::move(value)});
    return *this;
}

// The pointer leads into the table itself, so it must not outlive it. Null means the key was not
// given.
const TweenValue* TweenArgs::Find(std::string_view key) const {
    for (auto& e : entries_)
        if (e.key == key) return &e.value;
    return nullptr;
}

// ---------------------------------------------------------------- requests

namespace {
const char* KindName(TweenValue::Kind kind) {
    switch (kind) {
        case TweenValue::Kind::Number:
            return "a number";
        case TweenValue::Kind::Bool:
            return "true or false";
        case TweenValue::Kind::Text:
            return "a name";
        case TweenValue::Kind::Vector:
            return "a vector";
    }
    return "?";
}

// On a mismatch only this parameter is dropped, with a warning; the request goes on with the job's
// default for it.
bool Want(const TweenArg& a, TweenValue::Kind kind, const GameObject& object) {
    if (a.value.kind() == kind) return true;
    Log::Warning("Tween parameter '" + a.key + "' on '" + object.name() + "' needs " + KindName(kind) +
                 ", not " + KindName(a.value.kind()) + "; it is ignored");
    return false;
}

// What this runtime has warned about already: each unknown key once, and a missing animation system.
struct TweenWarnings {
    std::set<std::string> unknownKeys;
    bool noAnimationSystem = false;
};

void WarnUnknownOnce(const GameObject& object, const std::string& key) {
    // The set belongs to the runtime, so a bad key is reported once for all its objects, not once
    // for each tween or frame.
    if (object.runtime().Local<TweenWarnings>().unknownKeys.insert(key).second)
        Log::Warning("Tween parameter '" + key + "' is not known; it is ignored");
}

// The signed difference the short way round, in -180..180.
float ShortTurn(float degrees) {
    // fmod leaves a value between -360 and 360 with the sign of the input, so one correction is
    // enough: 340 becomes -20, and 540 becomes 180.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
}  // namespace

namespace {
Tween::Watcher& TheWatcher() {
    // One watcher serves the whole process, across runtimes. It is created on first use, so Watch
    // may be called during static initialization.
    static Tween::Watcher watcher;
    return watcher;
}
}  // namespace

void Tween::Watch(Watcher watcher) {
    TheWatcher() = std::move(watcher);
}

void Tween::Request(GameObject& object, Kind kind, Mode mode, const TweenArgs& args) {
    if (object.destroyPending()) return;
    // The watcher sees the table before any checking, including keys that are then ignored.
    // Requests on an object about to be destroyed don't reach it.
    if (const Watcher& watcher = TheWatcher()) watcher(object, kind, mode, args);
    TweenRunner::Job job;
    job.kind = kind;
    job.mode = mode;
    const char* vectorKey = kind == Kind::Move ? "position" : kind == Kind::Rotate ? "rotation" : "scale";
    // Single axes are collected apart and applied after the loop, so they win over the vector
    // whatever the order of the keys. Position (1, 2, 3) together with x = 5 gives (5, 2, 3).
    std::array<bool, 3> single{};
    glm::vec3 singleValue{0, 0, 0};
    for (const TweenArg& a : args.entries()) {
        const std::string& k = a.key;
        if (k == "x" || k == "y" || k == "z") {
            if (!Want(a, TweenValue::Kind::Number, object)) continue;
            int axis = k[0] - 'x';
            single[size_t(axis)] = true;
            singleValue[axis] = a.value.number();
        } else if (k == "position" || k == "rotation" || k == "scale") {
            // A vector meant for another kind, such as "scale" in a move, is skipped without a
            // warning.
            if (!Want(a, TweenValue::Kind::Vector, object) || k != vectorKey) continue;
            job.given = a.value.vector();
            job.axes = {true, true, true};
        } else if (k == "time") {
            // With 0 as the first argument, max turns NaN into 0 as well as negative times.
            if (Want(a, TweenValue::Kind::Number, object)) job.time = std::max(0.0f, a.value.number());
        } else if (k == "speed") {
            if (Want(a, TweenValue::Kind::Number, object)) job.speed = a.value.number();
        } else if (k == "delay") {
            if (Want(a, TweenValue::Kind::Number, object)) job.delayLeft = std::max(0.0f, a.value.number());
        } else if (k == "easetype") {
            if (Want(a, TweenValue::Kind::Text, object)) job.ease = Easing::Parse(a.value.text());
        } else if (k == "looptype") {
            if (Want(a, TweenValue::Kind::Text, object)) job.loop = Easing::ParseLoop(a.value.text());
        } else if (k == "islocal") {
            if (Want(a, TweenValue::Kind::Bool, object)) job.local = a.value.flag();
        } else if (k == "ignoretimescale") {
            if (Want(a, TweenValue::Kind::Bool, object)) job.ignoreTimeScale = a.value.flag();
        } else if (k == "oncomplete") {
            if (Want(a, TweenValue::Kind::Text, object)) job.onComplete = a.value.text();
        } else {
            WarnUnknownOnce(object, k);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (single[size_t(i)]) {
            job.given[i] = singleValue[i];
            job.axes[size_t(i)] = true;
        }
    // Scale is read and written only as local scale.
    if (kind == Kind::Scale) job.local = true;
    // A speed of 0 means the duration comes from the time instead.
    if (job.speed < 0 || !std::isfinite(job.speed)) job.speed = 0;

    auto* runner = object.GetComponent<TweenRunner>();
    if (!runner) runner = &object.AddComponent<TweenRunner>();
    runner->Add(std::move(job));
}

void Tween::MoveTo(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Move, Mode::To, a);
}
void Tween::MoveFrom(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Move, Mode::From, a);
}
void Tween::MoveBy(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Move, Mode::By, a);
}
void Tween::RotateTo(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Rotate, Mode::To, a);
}
void Tween::RotateFrom(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Rotate, Mode::From, a);
}
void Tween::RotateBy(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Rotate, Mode::By, a);
}
void Tween::ScaleTo(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Scale, Mode::To, a);
}
void Tween::ScaleFrom(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Scale, Mode::From, a);
}
void Tween::ScaleBy(GameObject& o, const TweenArgs& a) {
    Request(o, Kind::Scale, Mode::By, a);
}

void Tween::Stop(GameObject& object) {
    // Waiting and running tweens are dropped where they stand, and their completion messages are
    // not sent.
    if (auto* runner = object.GetComponent<TweenRunner>()) runner->jobs_.clear();
}

int Tween::Count(const GameObject& object) {
    auto* runner = object.GetComponent<TweenRunner>();
    return runner ? runner->count() : 0;
}

// ---------------------------------------------------------------- the runner

void TweenRunner::OnEnable() {
    if (auto* system = runtime().GetSystem<AnimationSystem>())
        system->Add(*this);
    else if (bool& warned = runtime().Local<TweenWarnings>().noAnimationSystem; !warned) {
        Log::Warning("The runtime has no animation system: tweens don't run");
        warned = true;
    }
}

// The jobs stay in the list, so tweens go on from where they were when the runner is enabled
// again.
void TweenRunner::OnDisable() {
    if (auto* system = runtime().GetSystem<AnimationSystem>()) system->Remove(*this);
}

void TweenRunner::Add(Job job) {
    if (job.mode == Tween::Mode::From) {
        // Jump to the given value now, so nothing shows the old value during the delay.
        glm::vec3 present = Read(job);
        // Axes that are not driven start and end at the present value, so they add nothing to the
        // distance that a speed is measured against.
        job.start = present;
        job.end = present;
        for (int i = 0; i < 3; ++i)
            if (job.axes[size_t(i)]) {
                job.start[i] = job.given[i];
                // The end is placed a short turn away from the start. From 10 back to a present
                // 350 gives 10 + (-20) = -10, the same angle as 350 but reached in 20 degrees.
                job.end[i] = job.kind == Tween::Kind::Rotate
                                 ? job.start[i] + ShortTurn(present[i] - job.start[i])
                                 : present[i];
            }
        Write(job, job.start);
    }
    jobs_.push_back(std::move(job));
}

glm::vec3 TweenRunner::Read(const Job& job) const {
    const Transform& t = transform();
    switch (job.kind) {
        case Tween::Kind::Move:
            return job.local ? t.localPosition() : t.position();
        case Tween::Kind::Rotate:
            return job.local ? t.localEulerAngles() : t.eulerAngles();
        case Tween::Kind::Scale:
            return t.localScale();
    }
    return {};
}

void TweenRunner::Write(const Job& job, const glm::vec3& value) {
    // Only the axes this tween drives: the others may belong to a tween running beside it.
    if (!job.axes[0] && !job.axes[1] && !job.axes[2]) return;
    // The setters take all three axes, so the ones not driven are filled with what the transform
    // holds now.
    glm::vec3 v = Read(job);
    for (int i = 0; i < 3; ++i)
        if (job.axes[size_t(i)]) v[i] = value[i];
    Transform& t = transform();
    switch (job.kind) {
        case Tween::Kind::Move:
            job.local ? t.SetLocalPosition(v) : t.SetPosition(v);
            break;
        case Tween::Kind::Rotate:
            job.local ? t.SetLocalEulerAngles(v) : t.SetEulerAngles(v);
            break;
        case Tween::Kind::Scale:
            t.SetLocalScale(v);
            break;
    }
}

// Runs when the delay is over, so To and By measure from where the object is by then, not from
// where it was at the request. From had its start and end fixed in Add.
void TweenRunner::Begin(Job& job) {
    job.started = true;
    if (job.mode != Tween::Mode::From) {
        job.start = Read(job);
        job.end = job.start;
        for (int i = 0; i < 3; ++i) {
            if (!job.axes[size_t(i)]) continue;
            float s = job.start[i], g = job.given[i];
            switch (job.mode) {
                case Tween::Mode::To:
                    // From 350 to 10 the difference of -340 becomes 20 and the end 370, so the
                    // object turns through 360 and not back through 180.
                    job.end[i] = job.kind == Tween::Kind::Rotate ? s + ShortTurn(g - s) : g;
                    break;
                case Tween::Mode::By:
                    // By multiplies a scale, so 2 by 1.5 ends at 3. A rotation is added without
                    // shortening: 720 makes two full turns.
                    job.end[i] = job.kind == Tween::Kind::Scale ? s * g : s + g;
                    break;
                default:
                    break;
            }
        }
    }
    // The speed is in units or degrees per second over the combined distance of the axes: moving
    // by (3, 4, 0) at speed 5 takes 1 second.
    if (job.speed > 0)
        job.duration = glm::length(job.end - job.start) / job.speed;
    else
        job.duration = job.time;
    // The newest tween of a kind drives its axes; older ones let go of them.
    for (Job& other : jobs_) {
        // Jobs still in their delay keep their axes, as they will take over themselves when they
        // begin. Local and world tweens of one kind compete alike.
        if (&other == &job || !other.started || other.done || other.kind != job.kind) continue;
        bool any = false;
        for (size_t i = 0; i < 3; ++i) {
            if (job.axes[i]) other.axes[i] = false;
            any = any || other.axes[i];
        }
        // A tween that lost its last axis ends without its completion message. One that keeps an
        // axis runs on with that.
        if (!any) other.done = true;
    }
}

void TweenRunner::Advance(float seconds, float unscaledSeconds) {
    constexpr double kEpsilon = 1e-6;  // frame times summed in float don't land exactly on a boundary
    // Tweens whose delay ends start first, so one taking over axes does so before the older tween
    // writes them again this frame.
    for (Job& job : jobs_) {
        job.step = job.ignoreTimeScale ? unscaledSeconds : seconds;
        if (job.started || job.done) continue;
        job.delayLeft -= float(job.step);
        if (job.delayLeft > kEpsilon) {
            // A negative step marks a job still waiting, which the second loop skips.
            job.step = -1;
            continue;
        }
        // A delay of 0.1 in a frame of 0.25 leaves 0.15 to play at once. The max covers a delay
        // that ended within the epsilon, where the remainder is slightly below zero.
        job.step = std::max(0.0f, -job.delayLeft);  // what is left of the frame after the delay
        Begin(job);
    }
    std::vector<std::string> completed;
    for (size_t i = 0; i < jobs_.size(); ++i) {
        Job& job = jobs_[i];
        if (job.done || job.step < 0) continue;
        job.elapsed += job.step;
        double progress = job.duration > 0 ? job.elapsed / job.duration : 1;
        // A duration of 0 ends the tween here even when it is set to loop, which also keeps empty
        // rounds out of the branches below.
        if (job.loop == LoopType::None || job.duration <= 0) {
            if (progress >= 1 - kEpsilon) {
                // The end is written as it is, so the last frame's excess time doesn't show.
                Write(job, job.end);
                job.done = true;
                if (!job.onComplete.empty()) completed.push_back(job.onComplete);
                continue;
            }
        } else if (job.loop == LoopType::Loop) {
            // Only the fraction counts: 2.25 rounds played is 0.25 into the third. A looping tween
            // has no end of its own and runs until it is stopped or displaced.
            progress -= std::floor(progress);
        } else {
            double round = std::floor(progress);
            progress -= round;
            // Odd rounds run backwards: 1.25 becomes 0.75, and 2.25 is 0.25 again. Turning
            // progress before easing makes the way back retrace the same curve.
            if (std::fmod(round, 2.0) != 0) progress = 1 - progress;
        }
        glm::vec3 value;
        for (int k = 0; k < 3; ++k)
            value[k] = Easing::Evaluate(job.ease, job.start[k], job.end[k], float(progress));
        Write(job, value);
    }
    // Finished jobs leave before any message goes out, so a receiver that calls Count no longer
    // sees them.
    std::erase_if(jobs_, [](const Job& j) { return j.done; });
    // Messages wait until both loops are over because a receiver may start or stop tweens on this
    // object, which changes jobs_ and would break a loop over it. The names were copied for the
    // same reason, as their jobs are already gone.
    for (const std::string& name : completed) gameObject().SendMessage(name);
}

}  // namespace tt
