/*
 * Checks the easing curves and the name lookups on Easing. Two tests sweep the enum from 0 to
 * LastEase, sampling each curve in steps of a thousandth to check its ends, smoothness and range.
 * The others work from small tables or single calls: exact values, progress outside 0 to 1, and
 * ease and loop names with the warning expected for unknown ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Easing.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

// Upper bound of both sweeps. They cast plain integers to EaseType, so the values must run without
// gaps from 0, and a type placed after this one would go untested.
constexpr EaseType LastEase = EaseType::EaseInOutElastic;

TEST(Easing, EveryCurveRunsFromStartToEndWithoutSteps) {
    for (int i = 0; i <= int(LastEase); ++i) {
        auto type = EaseType(i);
        SCOPED_TRACE(std::string(Easing::Name(type)));
        // The round trip also means that no two types can share a name.
        EXPECT_EQ(Easing::Parse(Easing::Name(type)), type);
        // The range 2 to 12 has a start other than 0 and a span other than 1, so a curve that
        // drops either one fails. Both ends are compared exactly.
        EXPECT_EQ(Easing::Evaluate(type, 2, 12, 0), 2);
        EXPECT_EQ(Easing::Evaluate(type, 2, 12, 1), 12);
        // Close to the ends the value is close to them too: no jump hidden at either end.
        EXPECT_NEAR(Easing::Evaluate(type, 2, 12, 1e-6f), 2, 0.05);
        EXPECT_NEAR(Easing::Evaluate(type, 2, 12, 1 - 1e-6f), 12, 0.05);
        // Nothing in between jumps either.
        float previous = 2;
        for (int k = 1; k <= 1000; ++k) {
            float value = Easing::Evaluate(type, 2, 12, k / 1000.0f);
            // The limit is 5 percent of the span per step. A circular ease-out comes close to it:
            // its first step is sqrt(1 - 0.999²), about 0.0447, or 0.447 on a span of 10.
            EXPECT_LT(std::abs(value - previous), 0.5f) << "at " << k / 1000.0f;
            previous = value;
        }
    }
}

TEST(Easing, KnownValuesInBetween) {
    struct Case {
        EaseType type;
        // The value is the eased share of the way, such as 1 - 0.5^4 = 0.9375 for EaseOutQuart at
        // half time.
        float t, value;
    } cases[] = {
        {EaseType::Linear, 0.25f, 0.25f},           {EaseType::EaseInQuad, 0.5f, 0.25f},
        {EaseType::EaseOutQuad, 0.5f, 0.75f},       {EaseType::EaseInOutQuad, 0.25f, 0.125f},
        {EaseType::EaseInOutQuad, 0.75f, 0.875f},   {EaseType::EaseInCubic, 0.5f, 0.125f},
        {EaseType::EaseOutQuart, 0.5f, 0.9375f},    {EaseType::EaseInQuint, 0.5f, 0.03125f},
        {EaseType::EaseInSine, 0.5f, 0.29289f},     {EaseType::EaseInOutSine, 0.25f, 0.14645f},
        {EaseType::EaseInExpo, 0.5f, 0.0303f},      {EaseType::EaseOutCirc, 0.5f, 0.86603f},
        {EaseType::EaseOutBounce, 0.5f, 0.765625f}, {EaseType::EaseInBounce, 0.5f, 0.234375f},
        {EaseType::EaseInBack, 0.5f, -0.0877f},     {EaseType::EaseOutBack, 0.5f, 1.0877f},
        {EaseType::EaseInOutBack, 0.5f, 0.5f},      {EaseType::EaseInOutBack, 0.2f, -0.0926f},
        {EaseType::EaseOutElastic, 0.25f, 0.912f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.type)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.type, 0, 1, c.t), c.value, 1e-3);
        // The same share on a falling range: 0.25 gives 10 - 4 * 0.25 = 9. The tolerance grows
        // with the span of 4.
        EXPECT_NEAR(Easing::Evaluate(c.type, 10, 6, c.t), 10 - 4 * c.value, 4e-3) << "downwards";
    }
}

TEST(Easing, OnlyBackElasticAndSpringLeaveTheRange) {
    for (int i = 0; i <= int(LastEase); ++i) {
        auto type = EaseType(i);
        auto name = std::string(Easing::Name(type));
        SCOPED_TRACE(name);
        // Starting at the two ends, these change only when a curve leaves the range.
        float low = 0, high = 1;
        for (int k = 0; k <= 1000; ++k) {
            float value = Easing::Evaluate(type, 0, 1, k / 1000.0f);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // The match is case-sensitive, so it relies on the exact spelling that Name returns.
        bool overshoots = name.find("Back") != std::string::npos ||
                          name.find("Elastic") != std::string::npos || name == "spring";
        if (overshoots) {
            // An overshooting curve must pass an end by more than 1 percent, yet by less than half
            // the span.
            EXPECT_TRUE(low < -0.01f || high > 1.01f);
            EXPECT_GT(low, -0.5f);
            EXPECT_LT(high, 1.5f);
        } else {
            EXPECT_GE(low, -1e-6f);
            EXPECT_LE(high, 1 + 1e-6f);
        }
    }
}

TEST(Easing, ProgressOutsideZeroToOneHoldsTheEnds) {
    EXPECT_EQ(Easing::Evaluate(EaseType::EaseOutBack, 3, 5, -0.5f), 3);
    EXPECT_EQ(Easing::Evaluate(EaseType::EaseOutBack, 3, 5, 7), 5);
    // Comparisons with NaN are false, so a plain clamp could let it through; the start value is
    // expected instead.
    EXPECT_EQ(Easing::Evaluate(EaseType::Spring, 3, 5, std::nanf("")), 3);
}

TEST(Easing, ParsesNamesWhateverTheirCase) {
    struct Case {
        const char* name;
        EaseType type;
        bool warns;
    } cases[] = {
        {"linear", EaseType::Linear, false},
        {"easeInBack", EaseType::EaseInBack, false},
        {"easeinoutback", EaseType::EaseInOutBack, false},
        {"EASEOUTBOUNCE", EaseType::EaseOutBounce, false},
        {"Spring", EaseType::Spring, false},
        {"easeInOutElastic", EaseType::EaseInOutElastic, false},
        {"easeInBackk", EaseType::Linear, true},
        {"punch", EaseType::Linear, true},
        {"", EaseType::Linear, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, made before the parse, keeps an earlier warning from
        // counting here.
        LogCapture capture;
        EXPECT_EQ(Easing::Parse(c.name), c.type);
        // Comparing with the flag also fails a valid name that warns.
        EXPECT_EQ(capture.Contains(LogLevel::Warning, "unknown ease type"), c.warns);
        if (c.warns) {
            EXPECT_TRUE(capture.Contains(std::string("\"") + c.name + "\""));
        }
    }
}

TEST(Easing, ParsesLoopTypes) {
    struct Case {
        const char* name;
        LoopType type;
        bool warns;
    } cases[] = {
        {"none", LoopType::None, false},
        {"loop", LoopType::Loop, false},
        {"pingPong", LoopType::PingPong, false},
        {"PINGPONG", LoopType::PingPong, false},
        {"Loop", LoopType::Loop, false},
        {"ping-pong", LoopType::None, true},
        {"", LoopType::None, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        // Case is ignored here too, but a hyphen is not: "ping-pong" falls back to None with a
        // warning.
        EXPECT_EQ(Easing::ParseLoop(c.name), c.type);
        EXPECT_EQ(capture.Contains(LogLevel::Warning, "unknown loop type"), c.warns);
    }
    EXPECT_EQ(Easing::Name(LoopType::PingPong), "pingPong");
}

}  // namespace
}  // namespace tt
