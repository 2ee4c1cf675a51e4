/*
 * Turns a progress value into an eased value between two numbers, and translates ease and loop
 * types to and from their written names. Evaluate handles the ends itself and passes only progress
 * strictly between 0 and 1 to Progress, which picks the curve. Most curves are small "in"
 * functions that Out and InOut turn into their other two forms, so a change to an "in" curve
 * changes its whole family. The name tables serve both directions, parsing and naming. Nothing
 * here keeps state between calls.
 */
#include "engine/anim/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace tt {

namespace {

using std::numbers::pi_v;
constexpr float Pi = pi_v<float>;

struct EaseName {
    EaseType type;
    std::string_view name;
};

// The size has to match the number of rows: a row too many doesn't compile, while a row too few
// leaves a zeroed entry, Linear with an empty name. A new ease type needs a row here and a case in
// Progress.
constexpr std::array<EaseName, 32> EaseNames{{
    {EaseType::Linear, "linear"},
    {EaseType::Spring, "spring"},
    {EaseType::EaseInQuad, "easeInQuad"},
    {EaseType::EaseOutQuad, "easeOutQuad"},
    {EaseType::EaseInOutQuad, "easeInOutQuad"},
    {EaseType::EaseInCubic, "easeInCubic"},
    {EaseType::EaseOutCubic, "easeOutCubic"},
    {EaseType::EaseInOutCubic, "easeInOutCubic"},
    {EaseType::EaseInQuart, "easeInQuart"},
    {EaseType::EaseOutQuart, "easeOutQuart"},
    {EaseType::EaseInOutQuart, "easeInOutQuart"},
    {EaseType::EaseInQuint, "easeInQuint"},
    {EaseType::EaseOutQuint, "easeOutQuint"},
    {EaseType::EaseInOutQuint, "easeInOutQuint"},
    {EaseType::EaseInSine, "easeInSine"},
    {EaseType::EaseOutSine, "easeOutSine"},
    {EaseType::EaseInOutSine, "easeInOutSine"},
    {EaseType::EaseInExpo, "easeInExpo"},
    {EaseType::EaseOutExpo, "easeOutExpo"},
    {EaseType::EaseInOutExpo, "easeInOutExpo"},
    {EaseType::EaseInCirc, "easeInCirc"},
    {EaseType::EaseOutCirc, "easeOutCirc"},
    {EaseType::EaseInOutCirc, "easeInOutCirc"},
    {EaseType::EaseInBounce, "easeInBounce"},
    {EaseType::EaseOutBounce, "easeOutBounce"},
    {EaseType::EaseInOutBounce, "easeInOutBounce"},
    {EaseType::EaseInBack, "easeInBack"},
    {EaseType::EaseOutBack, "easeOutBack"},
    {EaseType::EaseInOutBack, "easeInOutBack"},
    {EaseType::EaseInElastic, "easeInElastic"},
    {EaseType::EaseOutElastic, "easeOutElastic"},
    {EaseType::EaseInOutElastic, "easeInOutElastic"},
}};

constexpr std::array<std::pair<LoopType, std::string_view>, 3> LoopNames{{
    {LoopType::None, "none"},
    {LoopType::Loop, "loop"},
    {LoopType::PingPong, "pingPong"},
}};

// Folds only A to Z, so the result doesn't depend on the locale; other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Each family is written once as its "in" curve; "out" is the in-curve turned about the centre and
// "in-out" runs half of each.
float Out(float (*in)(float), float t) {
    // Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375, where the in-curve gives 0.0625.
    return 1 - in(1 - t);
}
float InOut(float (*in)(float), float t) {
    // Each half runs the whole in-curve at half height, the second one turned round, and both meet
    // at 0.5. Quad gives 0.5 * 0.5 / 2 = 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float Quad(float t) {
    return t * t;
}
float Cubic(float t) {
    return t * t * t;
}
float Quart(float t) {
    return t * t * t * t;
}
float Quint(float t) {
    return t * t * t * t * t;
}
float Sine(float t) {
    return 1 - std::cos(t * Pi / 2);
}
// 2^(10t) shifted and scaled to run from exactly 0 to exactly 1, so the curve has no step at its ends.
float Expo(float t) {
    // At 1 this is (1024 - 1) / 1023 = 1; halfway it is still only 31 / 1023, about 0.03.
    return (std::exp2(10 * t) - 1) / 1023.0f;
}
float Circ(float t) {
    // A quarter circle: 0.6 gives 1 - 0.8 = 0.2. The max keeps a negative number, which would give
    // NaN, out of the square root.
    return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
}
float Back(float t) {
    constexpr float overshoot = 1.70158f;
    // Negative until t reaches 1.70158 / 2.70158, about 0.63, so the value first pulls back, by
    // about a tenth of the distance at its deepest near 0.42. At 1 the bracket is exactly the 1
    // that overshoot adds.
    return t * t * ((overshoot + 1) * t - overshoot);
}
float Elastic(float t) {
    // A sine with a period of 0.3 that grows with Expo. The 10.75 sets the phase so the curve
    // lands on its end: at 1 the angle is -0.75 * 2 * Pi / 3 = -Pi / 2, whose sine is -1, and the
    // leading minus makes it 1.
    return -Expo(t) * std::sin((10 * t - 10.75f) * (2 * Pi / 3));
}
float BounceOut(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}
// This family is written as its "out" curve, so the "in" form is the one derived by turning.
float Bounce(float t) {
    return 1 - BounceOut(1 - t);
}
// Overshoots by about a fifth, swings back once and settles with no speed at the end.
float Spring(float t) {
    // The cosine is 0 at 0.2, 0.6 and 1: the curve passes its target at 0.2, stays above it until
    // 0.6 and then comes up from below. At 0.4 it is 1 + 0.216. The cube brings both the remaining
    // distance and the speed to 0 at the end.
    return 1 - (1 - t) * (1 - t) * (1 - t) * std::cos(2.5f * Pi * t);
}

// The classic in-out back curve overshoots further than in and out do; kept as designers know it.
float InOutBack(float t) {
    constexpr float overshoot = 1.70158f * 1.525f;
    if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((overshoot + 1) * u - overshoot) / 2;
    }
    // Here u runs from -1 to 0. At t = 0.5 the bracket is -1, giving (-1 + 2) / 2 = 0.5, where the
    // first half also ends.
    float u = 2 * t - 2;
    return (u * u * ((overshoot + 1) * u + overshoot) + 2) / 2;
}

// Maps progress to the share of the distance covered, which may lie outside 0..1 for the curves
// that overshoot.
float Progress(EaseType type, float t) {
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::Spring:
            return Spring(t);
        case EaseType::EaseInQuad:
            return Quad(t);
        case EaseType::EaseOutQuad:
            return Out(Quad, t);
        case EaseType::EaseInOutQuad:
            return InOut(Quad, t);
        case EaseType::EaseInCubic:
            return Cubic(t);
        case EaseType::EaseOutCubic:
            return Out(Cubic, t);
        case EaseType::EaseInOutCubic:
            return InOut(Cubic, t);
        case EaseType::EaseInQuart:
            return Quart(t);
        case EaseType::EaseOutQuart:
            return Out(Quart, t);
        case EaseType::EaseInOutQuart:
            return InOut(Quart, t);
        case EaseType::EaseInQuint:
            return Quint(t);
        case EaseType::EaseOutQuint:
            return Out(Quint, t);
        case EaseType::EaseInOutQuint:
            return InOut(Quint, t);
        case EaseType::EaseInSine:
            return Sine(t);
        case EaseType::EaseOutSine:
            return Out(Sine, t);
        case EaseType::EaseInOutSine:
            return InOut(Sine, t);
        case EaseType::EaseInExpo:
            return Expo(t);
        case EaseType::EaseOutExpo:
            return Out(Expo, t);
        case EaseType::EaseInOutExpo:
            return InOut(Expo, t);
        case EaseType::EaseInCirc:
            return Circ(t);
        case EaseType::EaseOutCirc:
            return Out(Circ, t);
        case EaseType::EaseInOutCirc:
            return InOut(Circ, t);
        case EaseType::EaseInBounce:
            return Bounce(t);
        case EaseType::EaseOutBounce:
            // Called directly, as going through Out(Bounce, t) would turn the curve twice to reach
            // the same shape.
            return BounceOut(t);
        case EaseType::EaseInOutBounce:
            return InOut(Bounce, t);
        case EaseType::EaseInBack:
            return Back(t);
        case EaseType::EaseOutBack:
            return Out(Back, t);
        case EaseType::EaseInOutBack:
            return InOutBack(t);
        case EaseType::EaseInElastic:
            return Elastic(t);
        case EaseType::EaseOutElastic:
            return Out(Elastic, t);
        case EaseType::EaseInOutElastic:
            return InOut(Elastic, t);
    }
    return t;
}

}  // namespace

EaseType Easing::Parse(std::string_view name) {
    for (auto& entry : EaseNames)
        if (SameIgnoringCase(entry.name, name)) return entry.type;
    Log::Warning("unknown ease type \"" + std::string(name) + "\", using linear");
    return EaseType::Linear;
}

LoopType Easing::ParseLoop(std::string_view name) {
    for (auto& [type, text] : LoopNames)
        if (SameIgnoringCase(text, name)) return type;
    Log::Warning("unknown loop type \"" + std::string(name) + "\", using none");
    return LoopType::None;
}

std::string_view Easing::Name(EaseType type) {
    for (auto& entry : EaseNames)
        if (entry.type == type) return entry.name;
    return "linear";
}

std::string_view Easing::Name(LoopType type) {
    for (auto& [t, text] : LoopNames)
        if (t == type) return text;
    return "none";
}

float Easing::Evaluate(EaseType type, float start, float end, float t) {
    // Also catches NaN: a tween with no time yet sits at its start.
    if (!(t > 0)) return start;
    // Returning `end` itself avoids the rounding of start + (end - start), so a finished value
    // compares equal to its target.
    if (t >= 1) return end;
    // From 10 to 20 with EaseInQuad at 0.5 this is 10 + 10 * 0.25 = 12.5.
    return start + (end - start) * Progress(type, t);
}

}  // namespace tt
