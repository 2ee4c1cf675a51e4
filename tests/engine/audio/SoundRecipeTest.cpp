#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

// Where each voice of a recipe starts and how long it is held, as "start/hold" with two decimals.
std::vector<std::string> Placement(const SoundRecipe& recipe) {
    std::vector<std::string> out;
    for (const auto& voice : recipe.voices) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f/%.2f", voice.start, voice.hold);
        out.push_back(text);
    }
    return out;
}

TEST(SoundRecipe, EventsBecomeVoicesAtTheirStartsAndRepeats) {
    struct Case {
        const char* recipe;
        std::vector<std::string> voices;
        double length;
    } cases[] = {
        {"sine 440 0.2 at 0.5", {"0.50/0.20"}, 0.75},
        {"noise 0.1 at 0.2 repeat 3 0.5", {"0.20/0.10", "0.70/0.10", "1.20/0.10"}, 1.35},
        // A tune is one event: its chords share a start and a repeat moves the whole tune.
        {"notes 120 release 0.1 at 1 repeat 2 2: C4+E4 - G4/2",
         {"1.00/0.50", "1.00/0.50", "2.00/0.25", "3.00/0.50", "3.00/0.50", "4.00/0.25"},
         4.35},
        {"sine 440 0.1; noise 0.1 at 1; length 0.5", {"0.00/0.10", "1.00/0.10"}, 0.5},
        // Starts at or past the longest clip are left out, the rest stays.
        {"sine 440 1 at 110 repeat 5 4", {"110.00/1.00", "114.00/1.00", "118.00/1.00"}, 119.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        LogCapture quiet;
        const auto recipe = SoundRecipe::Parse("placed", c.recipe);
        EXPECT_EQ(Placement(recipe), c.voices);
        EXPECT_NEAR(recipe.length, c.length, 1e-9);
    }
}

// The budget is the recipe's: an event that would take the whole recipe past it is refused as a
// whole, naming its line, and the events before and after it are kept.
TEST(SoundRecipe, EventsPastTheSynthesisBudgetAreRefusedWhole) {
    struct Case {
        const char* recipe;
        const char* warning;
        std::size_t voices;
        double voiceSeconds;
    } cases[] = {
        {"sine 440 0.2\nsaw 440 60 repeat 1000 0.001 vibrato 100 12 lowpass 20->20000\nsine 660 0.2",
         "line 2: event left out: over 1200 s of voices", 2, 0.5},
        // Lines that fit alone, but not after the ones before them.
        {"sine 440 60 repeat 19 1\nsine 440 60 at 10\nsine 440 1 at 20",
         "line 2: event left out: over 1200 s of voices", 20, 19 * 60.05 + 1.05},
        {"noise 0.01 repeat 1000 0.01\nnoise 0.01 repeat 1000 0.01\nnoise 0.01 repeat 1000 0.01",
         "line 3: event left out: over 2000 voices", 2000, 2000 * 0.06},
        {"notes 600 repeat 1000 0.05: C4+E4+G4 C4+E4+G4", "line 1: event left out: over 2000 voices", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        LogCapture capture;
        const auto recipe = SoundRecipe::Parse("costly", c.recipe);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, std::string("sound \"costly\" ") + c.warning))
            << capture.All();
        EXPECT_EQ(recipe.voices.size(), c.voices);
        double sounding = 0;
        for (const auto& voice : recipe.voices) sounding += voice.Sounding();
        EXPECT_NEAR(sounding, c.voiceSeconds, 1e-6);
    }
}

TEST(SoundRecipe, EveryVoiceHasItsOwnNoiseSeedAndEqualTextsReadEqual) {
    const char* text = "noise 0.5 repeat 3 0.1; noise 0.5; notes 120 saw: C4+E4+G4";
    const auto recipe = SoundRecipe::Parse("seeds", text);
    ASSERT_EQ(recipe.voices.size(), 7u);
    for (std::size_t i = 0; i < recipe.voices.size(); ++i)
        for (std::size_t k = 0; k < i; ++k) EXPECT_NE(recipe.voices[i].seed, recipe.voices[k].seed);
    EXPECT_EQ(SoundRecipe::Parse("seeds", text), recipe);
}

}  // namespace
}  // namespace tt
