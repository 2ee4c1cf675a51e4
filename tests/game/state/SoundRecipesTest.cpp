#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "game/state/SoundManager.h"
#include "game/state/SoundManagerBuilder.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// A clip as a 16-bit mono WAV file, for listening to a recipe.
void WriteWav(const fs::path& file, const AudioClip& clip) {
    auto samples = clip.Samples();
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = std::uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(clip.Rate()));
    u32(std::uint32_t(clip.Rate()) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
}

struct Levels {
    double peak = 0, rms = 0;
};

Levels Measure(const AudioClip& clip) {
    Levels l;
    double sum = 0;
    for (auto s : clip.Samples()) {
        double x = s / 32767.0;
        l.peak = std::max(l.peak, std::abs(x));
        sum += x * x;
    }
    l.rms = clip.SampleCount() ? std::sqrt(sum / double(clip.SampleCount())) : 0;
    return l;
}

bool Loops(std::string_view name) {
    auto loops = LoopingSounds();
    return std::find(loops.begin(), loops.end(), name) != loops.end();
}

// Every sound name the game can play has a recipe that synthesises cleanly into something a child
// can listen to all day: nothing near clipping, no long silence posing as a sound, effects short,
// held sounds and music seamless loops. Set TT_SOUND_WAV_DIR to a folder to get every clip as WAV.
TEST(SoundRecipes, EverySoundNameHasAGentleClip) {
    Resources resources{fs::path(TT_SOURCE_ASSETS)};
    ClipLibrary library(&resources);
    std::vector<std::string> names;
    for (const auto& sound : SoundManager::Sounds()) names.emplace_back(sound.name);
    names.emplace_back("TreatmentMusic");

    const char* wavDir = std::getenv("TT_SOUND_WAV_DIR");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(resources.Exists("sounds/" + name + ".txt"));
        LogCapture capture;
        AudioClipPtr clip = library.Get(name);
        EXPECT_TRUE(capture.Lines().empty()) << capture.All();
        Levels l = Measure(*clip);
        EXPECT_LT(l.peak, 0.6) << "peaks stay well under clipping";
        EXPECT_GT(l.peak, 0.08) << "audible";
        EXPECT_LT(l.rms, 0.15);
        EXPECT_GT(l.rms, 0.01);

        const bool music = name == "Music" || name == "TreatmentMusic";
        if (music) {
            // Long enough not to be heard repeating while a child plays.
            EXPECT_GE(clip->Length(), 90.0);
            EXPECT_LE(clip->Length(), 110.0);
        } else if (Loops(name)) {
            EXPECT_GE(clip->Length(), 0.5);
            EXPECT_LE(clip->Length(), 2.0);
        } else {
            EXPECT_GE(clip->Length(), 0.1);
            EXPECT_LE(clip->Length(), 1.5);
        }
        auto s = clip->Samples();
        if (music || Loops(name)) {
            // The seam is no bigger a step than the sound takes inside.
            int inside = 0;
            for (std::size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), inside + 1);
        } else {
            // Soft edges: effects begin and end near silence.
            EXPECT_LT(std::abs(s.front()), 600);
            EXPECT_LT(std::abs(s.back()), 600);
        }
        if (wavDir) WriteWav(fs::path(wavDir) / (name + ".wav"), *clip);
    }
}

// No two names sound alike by accident: every recipe gives a clip of its own, so a tool that gets a
// name of its own really sounds different.
TEST(SoundRecipes, EveryNameSoundsDifferent) {
    Resources resources{fs::path(TT_SOURCE_ASSETS)};
    ClipLibrary library(&resources);
    std::vector<std::string> names;
    for (const auto& sound : SoundManager::Sounds()) names.emplace_back(sound.name);
    names.emplace_back("TreatmentMusic");
    std::map<std::vector<std::int16_t>, std::string> seen;
    for (const std::string& name : names) {
        auto samples = library.Get(name)->Samples();
        auto [at, fresh] = seen.emplace(std::vector<std::int16_t>(samples.begin(), samples.end()), name);
        EXPECT_TRUE(fresh) << name << " sounds exactly like " << at->second;
    }
}

}  // namespace
}  // namespace tt
