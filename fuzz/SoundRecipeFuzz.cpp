// libFuzzer target: any bytes as a sound recipe. Every voice read must lie inside the clip's bounds
// with its values in their ranges, the voices within the recipe's synthesis budget, and reading is
// repeatable. Every recipe is synthesised too: the clip has the recipe's length and the limiter holds
// every sample under its ceiling.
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
    Check(recipe.voices.size() <= SoundRecipe::MaxVoices);
    double sounding = 0;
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
        sounding += voice.Sounding();
    }
    Check(sounding <= SoundRecipe::MaxVoiceSeconds);
    Check(SoundRecipe::Parse("fuzz", text) == recipe);

    const auto clip = tt::SoundSynth::Synthesize("fuzz", recipe);
    Check(clip != nullptr);
    Check(clip->SampleCount() == std::size_t(std::llround(recipe.length * tt::AudioClip::SampleRate)));
    Check(clip->Length() <= tt::SoundSynth::MaxLength);
    for (std::int16_t sample : clip->Samples()) Check(std::abs(int(sample)) <= LoudestSample);
    return 0;
}
