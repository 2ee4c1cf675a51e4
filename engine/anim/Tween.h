#pragma once
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/core/Component.h"

namespace tt {

class GameObject;

// One value of a tween request's table: a number, a true/false, a name or a 3D vector.
class TweenValue {
  public:
    enum class Kind { Number, Bool, Text, Vector };
    TweenValue(float v) : kind_(Kind::Number), number_(v) {}
    TweenValue(double v) : kind_(Kind::Number), number_(float(v)) {}
    TweenValue(int v) : kind_(Kind::Number), number_(float(v)) {}
    TweenValue(bool v) : kind_(Kind::Bool), flag_(v) {}
    TweenValue(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    TweenValue(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    TweenValue(std::string_view v) : kind_(Kind::Text), text_(v) {}
    TweenValue(const glm::vec3& v) : kind_(Kind::Vector), vector_(v) {}
    TweenValue(EaseType v) : kind_(Kind::Text), text_(Easing::Name(v)) {}
    TweenValue(LoopType v) : kind_(Kind::Text), text_(Easing::Name(v)) {}

    Kind kind() const { return kind_; }
    float number() const { return number_; }
    bool flag() const { return flag_; }
    const std::string& text() const { return text_; }
    const glm::vec3& vector() const { return vector_; }

  private:
    Kind kind_;
    float number_ = 0;
    bool flag_ = false;
    std::string text_;
    glm::vec3 vector_{0, 0, 0};
};

struct TweenArg {
    std::string key;
    TweenValue value;
};

// The named parameters of a tween request:
//   Tween::MoveTo(obj, {{"x", 2.0f}, {"time", 0.5f}, {"easetype", "easeInOutBack"}, {"islocal", true}});
// Keys:
//   "x", "y", "z"       numbers; axes not given keep their present value
//   "position", "rotation", "scale"   a vector for all three axes of moves, rotations or scales
//                       ("x", "y", "z" given as well win over it)
//   "time"              seconds [1]
//   "speed"             used instead of time: units (moves), degrees (rotations) or scale units per second
//   "delay"             seconds before it starts [0]
//   "easetype"          a curve name ("linear", "easeInOutBack", ...) [easeOutExpo]
//   "looptype"          "none", "loop" (starts over) or "pingPong" (back and forth), both forever [none]
//   "islocal"           true: moves and rotations in the parent's space [false: world space]
//   "ignoretimescale"   true: runs on real time, also while the time scale is 0 [false]
//   "oncomplete"        an operation sent to the object when a non-looping tween ends
// An unknown key logs one warning per key name; a value of the wrong kind logs a warning and is ignored.
class TweenArgs {
  public:
    TweenArgs() = default;
    TweenArgs(std::initializer_list<TweenArg> args);

    // Replaces a value already set under the key.
    TweenArgs& Set(std::string key, TweenValue value);
    const TweenValue* Find(std::string_view key) const;
    const std::vector<TweenArg>& entries() const { return entries_; }

  private:
    std::vector<TweenArg> entries_;
};

// The tweening facility: move, rotate and scale requests on an object, run by a TweenRunner the
// request adds to it. Several tweens on one object run side by side; one that starts later takes
// over the axes an earlier one of the same kind was driving (an earlier one left with no axes ends).
// A destroyed object ends its tweens quietly; a deactivated one holds them until it is active again.
//
// "To": from the present value to the given one (rotations turn the short way round).
// "From": jumps to the given value at once and runs back to the value it had.
// "By": moves and rotations add the given amounts (degrees for rotations); scales multiply by them.
// Scales are always local. Start values are taken when the tween starts, after its delay.
class Tween {
  public:
    static void MoveTo(GameObject& object, const TweenArgs& args);
    static void MoveFrom(GameObject& object, const TweenArgs& args);
    static void MoveBy(GameObject& object, const TweenArgs& args);
    static void RotateTo(GameObject& object, const TweenArgs& args);
    static void RotateFrom(GameObject& object, const TweenArgs& args);
    static void RotateBy(GameObject& object, const TweenArgs& args);
    static void ScaleTo(GameObject& object, const TweenArgs& args);
    static void ScaleFrom(GameObject& object, const TweenArgs& args);
    static void ScaleBy(GameObject& object, const TweenArgs& args);
    // Ends every tween of the object where it is, without completion messages.
    static void Stop(GameObject& object);
    // Tweens of the object that are running or waiting out their delay.
    static int Count(const GameObject& object);

    enum class Kind { Move, Rotate, Scale };
    enum class Mode { To, From, By };

    // Sees every request as it is made, before it runs (tools and tests that check what a scene
    // asks of the facility). An empty watcher removes it.
    using Watcher = std::function<void(const GameObject&, Kind, Mode, const TweenArgs&)>;
    static void Watch(Watcher watcher);

  private:
    static void Request(GameObject& object, Kind kind, Mode mode, const TweenArgs& args);
};

// Runs the tweens of its object, in the animation phase after the animators (through the
// AnimationSystem). Added by the first tween request; a copy of the object starts without tweens.
class TweenRunner : public Behaviour<TweenRunner> {
  public:
    TweenRunner() = default;
    TweenRunner(const TweenRunner& other) : Behaviour<TweenRunner>(other) {}

    int count() const { return int(jobs_.size()); }
    // Moves every tween on by the frame's scaled or real seconds. Called by the AnimationSystem.
    void Advance(float seconds, float unscaledSeconds);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Tween;
    friend class AnimationSystem;
    struct Job {
        Tween::Kind kind = Tween::Kind::Move;
        Tween::Mode mode = Tween::Mode::To;
        glm::vec3 given{0, 0, 0};
        std::array<bool, 3> axes{};
        bool local = false;
        bool ignoreTimeScale = false;
        float time = 1;
        float speed = 0;  // > 0: the duration follows from the distance
        float delayLeft = 0;
        EaseType ease = EaseType::EaseOutExpo;
        LoopType loop = LoopType::None;
        std::string onComplete;
        bool started = false;
        bool done = false;
        double elapsed = 0;
        double duration = 0;
        double step = 0;  // this frame's seconds; < 0 while the delay lasts
        glm::vec3 start{0, 0, 0}, end{0, 0, 0};
    };

    void Add(Job job);
    void Begin(Job& job);
    glm::vec3 Read(const Job& job) const;
    void Write(const Job& job, const glm::vec3& value);

    std::vector<Job> jobs_;
    bool registered_ = false;
};

}  // namespace tt
