#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/platform/Log.h"

namespace tt {

namespace {

using Wave = SoundRecipe::Wave;
using Options = SoundRecipe::Options;
using Voice = SoundRecipe::Voice;

constexpr double TwoPi = 2 * std::numbers::pi;
// Pitch, filter and envelope are recomputed every this many samples (under a millisecond), often
// enough for any sweep or vibrato.
constexpr int ControlBlock = 32;
// The limiter keeps the mix at or below this level, ramping its gain down over LimiterAttack ahead
// of a peak and back up over LimiterRelease after it.
constexpr float LimiterCeiling = 0.9f;
constexpr double LimiterHold = 0.001;
constexpr double LimiterAttack = 0.005;
constexpr double LimiterRelease = 0.12;

// Oscillator phase is a 32-bit fraction of a cycle that wraps by itself, so no sample pays for a
// wrap test; its resolution (about 1e-5 Hz) is far below hearing.
using Phase = std::uint32_t;
constexpr double PhaseScale = 4294967296.0;  // one cycle
constexpr float PhaseToUnit = float(1 / PhaseScale);

// One period of a sine, with a guard entry for interpolation.
constexpr int SineBits = 12;
const std::array<float, (1 << SineBits) + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, (1 << SineBits) + 1> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = float(std::sin(TwoPi * double(i) / (1 << SineBits)));
        return t;
    }();
    return table;
}

float SineAt(Phase phase) {
    const auto& table = SineTable();
    Phase i = phase >> (32 - SineBits);
    float frac = float(phase & ((1u << (32 - SineBits)) - 1)) * float(1.0 / (1u << (32 - SineBits)));
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Smooths the step of a square or saw over one sample, so high notes do not fold back into shrill
// tones below them. p and dt are fractions of a cycle.
float Blep(float p, float dt) {
    if (p < dt) {
        float t = p / dt;
        return t + t - t * t - 1;
    }
    if (p > 1 - dt) {
        float t = (p - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float EnvelopeHeld(const Options& o, double attack, double t) {
    if (t < attack) return float(t / attack);
    t -= attack;
    if (t < o.decay) return float(1 - (1 - o.sustain) * t / o.decay);
    return float(o.sustain);
}

// A voice's oscillator. Fills a block at a time, with the wave chosen once per block rather than
// once per sample.
struct Oscillator {
    Wave wave;
    Phase phase = 0;
    std::uint32_t noise;

    // step is the pitch in cycles per sample.
    void Fill(std::span<float> out, double step) {
        const auto increment = Phase(std::min(step, 0.5) * PhaseScale);
        const auto dt = float(increment) * PhaseToUnit;
        switch (wave) {
            case Wave::Sine:
                return Run(out, increment, [](Phase p) { return SineAt(p); });
            case Wave::Triangle:
                return Run(out, increment, [](Phase p) {
                    float u =
                        float(p + (1u << 30)) * PhaseToUnit;  // a quarter ahead: starts at 0 like the sine
                    return 1 - 4 * std::abs(u - 0.5f);
                });
            case Wave::Saw:
                return Run(out, increment, [dt](Phase p) {
                    float u = float(p) * PhaseToUnit;
                    return 2 * u - 1 - Blep(u, dt);
                });
            case Wave::Square:
                return Run(out, increment, [dt](Phase p) {
                    float u = float(p) * PhaseToUnit;
                    float half = float(p + (1u << 31)) * PhaseToUnit;
                    return (p < (1u << 31) ? 1.0f : -1.0f) + Blep(u, dt) - Blep(half, dt);
                });
            case Wave::Noise:
                for (float& x : out) {
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    x = float(noise) / 2147483648.0f - 1;
                }
                return;
        }
    }

    template <class Shape>
    void Run(std::span<float> out, Phase increment, Shape shape) {
        for (float& x : out) {
            x = shape(phase);
            phase += increment;
        }
    }
};

void Render(const Voice& voice, std::span<float> mix, bool wrap, double rate) {
    const Options& o = voice.options;
    const double attack = std::max(o.attack, SoundRecipe::MinAttack);
    const double release = std::max(o.release, SoundRecipe::MinRelease);
    const auto size = std::int64_t(mix.size());
    const auto startSample = std::int64_t(std::llround(voice.start * rate));
    auto count = std::int64_t(std::ceil((voice.hold + release) * rate));
    if (!wrap) count = std::min(count, size - startSample);
    if (count <= 0 || size == 0) return;

    const float heldLevel = EnvelopeHeld(o, attack, voice.hold);
    const auto level = [&](std::int64_t sample) {
        double t = double(sample) / rate;
        float envelope = t < voice.hold ? EnvelopeHeld(o, attack, t)
                                        : heldLevel * float(std::max(0.0, 1 - (t - voice.hold) / release));
        return envelope * float(o.volume);
    };
    const double pitchOctaves = voice.pitchFrom > 0 ? std::log2(voice.pitchTo / voice.pitchFrom) : 0;
    const bool filtered = o.lowpassFrom > 0;
    const double cutoffOctaves = filtered ? std::log2(o.lowpassTo / o.lowpassFrom) : 0;

    const bool pitchMoves = pitchOctaves != 0 || o.vibratoDepth > 0;
    const bool cutoffMoves = cutoffOctaves != 0;
    const auto lowpassCoefficient = [rate](double cutoff) {
        return float(1 - std::exp(-TwoPi * std::min(cutoff, rate * 0.45) / rate));
    };

    Oscillator oscillator{voice.wave, 0, voice.seed | 1};
    double step = voice.pitchFrom / rate;
    float coefficient = filtered ? lowpassCoefficient(o.lowpassFrom) : 1;
    float low1 = 0, low2 = 0;
    float gain = level(0);
    std::int64_t at = startSample % size;
    std::array<float, ControlBlock> buffer;

    // Pitch, filter and envelope move at control rate; the envelope is interpolated in between.
    for (std::int64_t block = 0; block < count && at >= 0; block += ControlBlock) {
        const auto n = std::size_t(std::min<std::int64_t>(ControlBlock, count - block));
        const double t = double(block) / rate;
        const double held = voice.hold > 0 ? std::min(t / voice.hold, 1.0) : 1.0;
        if (pitchMoves) {
            double octaves = pitchOctaves * held;
            if (o.vibratoDepth > 0) octaves += o.vibratoDepth / 12 * std::sin(TwoPi * o.vibratoRate * t);
            step = voice.pitchFrom * std::exp2(octaves) / rate;
        }
        if (cutoffMoves) coefficient = lowpassCoefficient(o.lowpassFrom * std::exp2(cutoffOctaves * held));
        auto samples = std::span(buffer).first(n);
        oscillator.Fill(samples, step);

        const float gainEnd = level(block + std::int64_t(n));
        const float gainStep = (gainEnd - gain) / float(n);
        for (float x : samples) {
            if (filtered) {
                low1 += coefficient * (x - low1);
                low2 += coefficient * (low1 - low2);
                x = low2;
            }
            mix[std::size_t(at)] += x * gain;
            gain += gainStep;
            if (++at == size) {
                at = wrap ? 0 : -1;
                if (at < 0) break;
            }
        }
        gain = gainEnd;
    }
}

// Keeps the mix under the ceiling without a hard edge. The gain each sample needs is held at its
// lowest over a short window, so a peak is scaled as a whole rather than flattened, then eased so it
// falls gradually before the peak and recovers gradually after it. Quiet mixes pass untouched.
// A loop is treated as a circle, so its seam gets the same smooth gain as everywhere else.
void Limit(std::span<float> mix, bool wrap, double rate) {
    float peak = 0;
    for (float x : mix) peak = std::max(peak, std::abs(x));
    if (peak <= LimiterCeiling) return;

    // The gain each sample needs, padded by the hold on both sides (around the circle for a loop).
    const std::size_t n = mix.size();
    const auto hold = std::size_t(LimiterHold * rate);
    const std::size_t width = 2 * hold + 1;
    std::vector<float> needed(n + 2 * hold, 1.0f);
    for (std::size_t k = 0; k < needed.size(); ++k) {
        std::size_t j = k - hold;  // the sample at k; wraps below zero on purpose
        if (k < hold || j >= n) {
            if (!wrap) continue;
            j = (k + n * (hold / n + 1) - hold) % n;
        }
        float level = std::abs(mix[j]);
        if (level > LimiterCeiling) needed[k] = LimiterCeiling / level;
    }
    // Lowest over each window of width samples, in linear time: minima running backwards and
    // forwards inside fixed blocks of that width; one of each covers any window. The forward minima
    // overwrite the needed gains, the result overwrites the backward ones.
    std::vector<float> gain(needed.size());
    for (std::size_t from = 0; from < needed.size(); from += width) {
        std::size_t to = std::min(from + width, needed.size());
        gain[to - 1] = needed[to - 1];
        for (std::size_t k = to - 1; k-- > from;) gain[k] = std::min(gain[k + 1], needed[k]);
        for (std::size_t k = from + 1; k < to; ++k) needed[k] = std::min(needed[k - 1], needed[k]);
    }
    for (std::size_t i = 0; i < n; ++i) gain[i] = std::min(gain[i], needed[i + width - 1]);
    gain.resize(n);

    // Ramps: the gain may fall by `fall` and rise by `rise` per sample at most. Around a loop a ramp
    // may cross the seam; it is carried on from the other end until it meets what is already lower.
    const auto fall = float(1 / (LimiterAttack * rate));
    const auto rise = float(1 / (LimiterRelease * rate));
    for (std::size_t i = n - 1; i-- > 0;) gain[i] = std::min(gain[i], gain[i + 1] + fall);
    for (std::size_t i = n; wrap && i-- > 0;) {
        float limit = gain[(i + 1) % n] + fall;
        if (gain[i] <= limit) break;
        gain[i] = limit;
    }
    for (std::size_t i = 1; i < n; ++i) gain[i] = std::min(gain[i], gain[i - 1] + rise);
    for (std::size_t i = 0; wrap && i < n; ++i) {
        float limit = gain[(i + n - 1) % n] + rise;
        if (gain[i] <= limit) break;
        gain[i] = limit;
    }
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] *= gain[i];
}

}  // namespace

AudioClipPtr SoundSynth::Synthesize(std::string_view name, std::string_view recipe) {
    return Synthesize(name, SoundRecipe::Parse(name, recipe));
}

AudioClipPtr SoundSynth::Synthesize(std::string_view name, const SoundRecipe& recipe) {
    const double rate = recipe.rate;
    std::vector<float> mix(std::size_t(std::llround(recipe.length * rate)));
    for (const Voice& voice : recipe.voices) Render(voice, mix, recipe.wrap, rate);
    Limit(mix, recipe.wrap, rate);

    std::vector<std::int16_t> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] = std::int16_t(std::lrint(std::clamp(mix[i], -1.0f, 1.0f) * 32767));
    return std::make_shared<const AudioClip>(std::string(name), std::move(samples), recipe.rate);
}

}  // namespace tt
