// libFuzzer target: any bytes as a sound recipe. Every voice read must lie inside the clip's bounds
// with its values in their ranges, and reading is repeatable. Recipes cheap enough to render are
// synthesised too: the clip has the recipe's length and the limiter holds every sample under its
// ceiling.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/SoundSynth.h"
#include "engine/platform/Log.h"

namespace {

using tt::SoundRecipe;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Within(double value, double low, double high) {
    return value >= low && value <= high;
}

// Rendering costs a sample per voice and held or releasing sample, limiting one per sample of the
// clip. Costlier recipes are only read, so that the fuzzer keeps its pace instead of spending it on
// long renders (a recipe line can take many seconds).
constexpr double RenderBudgetSeconds = 1;
constexpr double RenderedClipSeconds = 2;

// Notes reach a little below and above the range allowed for pitches in Hz (Cb0 to B#9).
constexpr double LowestPitch = 15, HighestPitch = 17000;
// The limiter's ceiling as a sample, with a step of rounding.
constexpr int LoudestSample = int(0.9 * 32767) + 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (tt::Log::SetOutputEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const SoundRecipe recipe = SoundRecipe::Parse("fuzz", text);
    Check(Within(recipe.length, 0, SoundRecipe::MaxLength));
    double work = 0;
    for (const auto& voice : recipe.voices) {
        const auto& o = voice.options;
        Check(Within(voice.start, 0, SoundRecipe::MaxLength) && voice.start < SoundRecipe::MaxLength);
        Check(voice.hold > 0 && voice.hold <= SoundRecipe::MaxLength);
        if (voice.wave == SoundRecipe::Wave::Noise)
            Check(voice.pitchFrom == 0 && voice.pitchTo == 0);
        else
            Check(Within(voice.pitchFrom, LowestPitch, HighestPitch) &&
                  Within(voice.pitchTo, LowestPitch, HighestPitch));
        Check(Within(o.volume, 0, 1) && Within(o.sustain, 0, 1));
        Check(Within(o.attack, 0, 10) && Within(o.decay, 0, 10) && Within(o.release, 0, 10));
        Check(Within(o.vibratoRate, 0, 100) && Within(o.vibratoDepth, 0, 12));
        Check((o.lowpassFrom == 0 && o.lowpassTo == 0) ||
              (Within(o.lowpassFrom, 20, 20000) && Within(o.lowpassTo, 20, 20000)));
        const double sounding = voice.hold + std::max(o.release, SoundRecipe::MinRelease);
        work += recipe.wrap ? sounding : std::clamp(recipe.length - voice.start, 0.0, sounding);
    }
    Check(SoundRecipe::Parse("fuzz", text) == recipe);
    if (work > RenderBudgetSeconds || recipe.length > RenderedClipSeconds) return 0;

    const auto clip = tt::SoundSynth::Synthesize("fuzz", recipe);
    Check(clip != nullptr);
    Check(clip->SampleCount() == std::size_t(std::llround(recipe.length * tt::AudioClip::SampleRate)));
    Check(clip->Length() <= tt::SoundSynth::MaxLength);
    for (std::int16_t sample : clip->Samples()) Check(std::abs(int(sample)) <= LoudestSample);
    return 0;
}
