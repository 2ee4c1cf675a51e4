#pragma once
#include <string_view>

namespace tt {

enum class EaseType {
    Linear,
    Spring,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
};

// What a tween does when it reaches its end: stop, start over, or run back and forth.
enum class LoopType { None, Loop, PingPong };

// The easing curves of the tweening facility, by the names designers write ("easeInOutBack").
class Easing {
  public:
    // Case-insensitive. An unknown name logs a warning and gives Linear.
    static EaseType Parse(std::string_view name);
    // "none", "loop", "pingPong", case-insensitive. An unknown name logs a warning and gives None.
    static LoopType ParseLoop(std::string_view name);
    static std::string_view Name(EaseType type);
    static std::string_view Name(LoopType type);

    // The value between start and end at progress t, t clamped to 0..1. Every curve gives exactly
    // start at 0 and exactly end at 1; Back, Elastic and Spring pass beyond the ends in between.
    static float Evaluate(EaseType type, float start, float end, float t);
};

}  // namespace tt
