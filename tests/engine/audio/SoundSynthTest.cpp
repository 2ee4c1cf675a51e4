/*
 * Checks the synthesiser by measuring what it makes. A recipe text goes in, the clip's samples
 * come back as a wave in -1..1, and small helpers read loudness, pitch, brightness or the strength
 * of one frequency over a stretch given in seconds. Tests of the sound itself drop the log through
 * Make, while tests of faulty or excessive recipes call Synthesize under their own capture and
 * inspect the warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/SoundSynth.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

// The helpers turn seconds into sample positions at this rate, so a clip with a `rate` line of its
// own must not be measured with them.
constexpr double Rate = AudioClip::SampleRate;

// Clip samples as -1..1.
std::vector<double> Wave(const AudioClip& clip) {
    std::vector<double> out;
    for (auto s : clip.Samples()) out.push_back(s / 32767.0);
    return out;
}

// Held within 0..size, so a stretch that begins before the clip or runs past its end is shortened
// instead of reading outside the wave.
std::size_t Index(double seconds, std::size_t size) {
    return std::min(size, std::size_t(std::max(0.0, seconds) * Rate));
}

// Root mean square, a measure of loudness: a steady sine of amplitude 0.3 gives about 0.21. An
// empty stretch gives 0.
double Rms(const std::vector<double>& w, double from, double to) {
    std::size_t a = Index(from, w.size()), b = Index(to, w.size());
    if (b <= a) return 0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += w[i] * w[i];
    return std::sqrt(sum / double(b - a));
}

double Peak(const std::vector<double>& w) {
    double peak = 0;
    for (double x : w) peak = std::max(peak, std::abs(x));
    return peak;
}

// Pitch from the time between the first and last upward zero crossing (interpolated between
// samples), so that a short stretch still gives an exact answer; good for a single periodic voice.
double PitchBetween(const std::vector<double>& w, double from, double to) {
    std::size_t a = Index(from, w.size()), b = Index(to, w.size());
    int crossings = 0;
    double first = 0, last = 0;
    for (std::size_t i = a + 1; i < b; ++i) {
        // Strictly below zero, then zero or above: a sample that is exactly 0 is counted once and
        // not twice.
        if (w[i - 1] < 0 && w[i] >= 0) {
            // Places the crossing on the straight line between the two samples. For -0.25 and 0.75
            // it lies 0.25 of a sample after the first.
            double at = double(i - 1) + w[i - 1] / (w[i - 1] - w[i]);
            if (crossings++ == 0) first = at;
            last = at;
        }
    }
    // N crossings enclose N - 1 periods: five crossings spread over 400 samples at 44100 per
    // second give 4 / (400 / 44100) = 441 Hz. Fewer than two enclose no period, and the result is
    // 0.
    return crossings < 2 ? 0 : (crossings - 1) / ((last - first) / Rate);
}

// Amplitude of one frequency over a stretch (single-bin DFT).
double Level(const std::vector<double>& w, double hz, double from, double to) {
    std::size_t a = Index(from, w.size()), b = Index(to, w.size());
    double re = 0, im = 0;
    for (std::size_t i = a; i < b; ++i) {
        // Correlates the wave with a cosine and a sine of the wanted frequency. Combining the two
        // makes the result independent of phase, and the factor 2 / count makes a steady sine
        // return its own amplitude. The stretch must not be empty, because the count is the
        // divisor.
        double angle = 2 * std::numbers::pi * hz * double(i) / Rate;
        re += w[i] * std::cos(angle);
        im += w[i] * std::sin(angle);
    }
    return 2 * std::hypot(re, im) / double(b - a);
}

// Counts crossings in both directions, so a 440 Hz sine gives about 880. For noise, which has no
// pitch, it tells how bright the sound is.
double CrossingsPerSecond(const std::vector<double>& w, double from, double to) {
    std::size_t a = Index(from, w.size()), b = Index(to, w.size());
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if ((w[i - 1] < 0) != (w[i] < 0)) ++crossings;
    return crossings / (double(b - a) / Rate);
}

std::vector<double> Make(const std::string& recipe) {
    LogCapture quiet;
    return Wave(*SoundSynth::Synthesize("test", recipe));
}

// Recipes of the kind the game's sound table and music need. They double as examples for whoever
// writes the game's sounds.
struct Example {
    const char* name;
    const char* recipe;
    // In seconds, both ends included. Equal bounds mark a loop of fixed length, and the soft-edge
    // check is skipped for those.
    double minLength, maxLength;
};

const Example Examples[] = {
    {"pop", "sine 300->900 0.04 attack 0.003 release 0.06 volume 0.6", 0.09, 0.11},
    {"sparkle",
     "# rising arpeggio, a quiet copy an octave up for shimmer\n"
     "notes 480 sine adsr 0.005 0.15 0.3 0.4 volume 0.35: C6 E6 G6 C7*2\n"
     "notes 480 sine adsr 0.005 0.1 0 0.3 volume 0.1 at 0.06: C7 E7 G7 C8*2",
     0.9, 1.1},
    {"whoosh", "noise 0.35 lowpass 400->3000 attack 0.15 release 0.3 volume 0.7", 0.6, 0.7},
    {"spray", "noise 1 lowpass 5000 attack 0.05 sustain 0.8 decay 0.2 release 0.2 volume 0.35", 1.1, 1.3},
    {"drill",
     "# held for the whole loop; equal attack and release crossfade at the seam\n"
     "loop 1\n"
     "saw 180 1 vibrato 40 0.4 lowpass 1400 attack 0.05 release 0.05 volume 0.35\n"
     "square 90 1 lowpass 600 attack 0.05 release 0.05 volume 0.2\n"
     "noise 1 lowpass 2500 attack 0.05 release 0.05 volume 0.08",
     1.0, 1.0},
    {"tick tock",
     "square 1200 0.01 lowpass 3000 release 0.03 volume 0.3 repeat 4 0.5; "
     "square 900 0.01 lowpass 3000 release 0.03 volume 0.3 at 0.25 repeat 4 0.5",
     1.79, 1.81},
    {"wrong fruit", "square 220->140 0.25 lowpass 900 vibrato 8 0.5 release 0.1 volume 0.4", 0.34, 0.36},
    {"menu music",
     "# eight bars at 120 beats a minute: C G Am F C F G C\n"
     "loop 16\n"
     "notes 120 triangle adsr 0.02 0.1 0.6 0.15 volume 0.3: "
     "E5 G5 C6 G5  D5*2 B4 D5  C5 E5 A5 E5  F5*2 A5 -  G5 E5/2 F5/2 G5 C6  A5 F5 C5 F5  "
     "D5 G5 B5/2 A5/2 G5  C5*3 -\n"
     "notes 120 sine adsr 0.01 0.2 0.5 0.2 volume 0.35: "
     "C3*2 G2*2 G2*2 D3*2 A2*2 E3*2 F2*2 C3*2 C3*2 G2*2 F2*2 C3*2 G2*2 D3*2 C3*2 G2*2\n"
     "notes 120 triangle adsr 0.1 0.3 0.4 0.4 lowpass 1500 volume 0.12: "
     "C4+E4+G4*4 B3+D4+G4*4 A3+C4+E4*4 A3+C4+F4*4 C4+E4+G4*4 A3+C4+F4*4 B3+D4+G4*4 C4+E4+G4*4",
     16.0, 16.0},
};

TEST(SoundSynth, ExampleRecipesBuildCleanFriendlySounds) {
    for (const auto& example : Examples) {
        SCOPED_TRACE(example.name);
        LogCapture capture;
        auto clip = SoundSynth::Synthesize(example.name, example.recipe);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), example.name);
        // An example must be understood completely: even one log line fails it.
        EXPECT_TRUE(capture.Lines().empty()) << capture.All();
        EXPECT_GE(clip->Length(), example.minLength);
        EXPECT_LE(clip->Length(), example.maxLength);
        auto w = Wave(*clip);
        EXPECT_GT(Peak(w), 0.1);
        // 0.9 is the ceiling of the limiter; the small allowance covers rounding to 16-bit
        // samples.
        EXPECT_LE(Peak(w), 0.9 + 1e-4);
        // Soft edges: the clip starts and ends near silence (a loop's seam is checked below).
        if (example.minLength != example.maxLength) {
            EXPECT_LT(std::abs(w.front()), 0.02);
            EXPECT_LT(std::abs(w.back()), 0.02);
        }
    }
}

TEST(SoundSynth, LengthIsHeldTimePlusReleaseUnlessFixed) {
    // Lengths are worked out from the last event to end. With the default release of 0.05 s,
    // "repeat 3 0.5" starts at 0, 0.5 and 1.0 and ends at 1.0 + 0.1 + 0.05 = 1.15; four beats at
    // 120 a minute end at 2.0 + 0.05. A `length` or `loop` line overrides this, whether it makes
    // the clip longer or shorter.
    struct Case {
        const char* recipe;
        double length;
    } cases[] = {
        {"sine 440 0.2 release 0.1", 0.3}, {"sine 440 0.2", 0.25},  // default release
        {"sine 440 0.2 at 0.5", 0.75},     {"sine 440 0.1 repeat 3 0.5", 1.15},
        {"notes 120: C5 D5 - E5", 2.05},   {"length 2; sine 440 0.1", 2.0},
        {"sine 440 3; length 0.5", 0.5},   {"loop 0.5; sine 440 2", 0.5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        LogCapture capture;
        auto clip = SoundSynth::Synthesize("len", c.recipe);
        EXPECT_NEAR(clip->Length(), c.length, 1.5 / Rate);
        EXPECT_TRUE(capture.Lines().empty()) << capture.All();
    }
}

TEST(SoundSynth, PitchesNotesAndSweeps) {
    // Sweeps move by equal ratios, not equal steps. From 200 to 800 Hz, the middle of the first
    // window at 0.03 s gives 200 * 4^0.03, about 208; a linear sweep would be at 218 and miss the
    // 1% allowed.
    struct Case {
        const char* recipe;
        double from, to, hz;
    } cases[] = {
        {"sine 440 1", 0.1, 0.9, 440},
        {"sine A4 1", 0.1, 0.9, 440},
        {"triangle C5 1", 0.1, 0.9, 523.25},
        {"square Eb3 1", 0.1, 0.9, 155.56},
        {"saw 220 1", 0.1, 0.9, 220},
        {"sine 200->800 1", 0.0, 0.06, 208},
        {"sine 200->800 1", 0.94, 1.0, 767},
        {"notes 120: - A4", 0.6, 0.95, 440},
        {"notes 120 square: C#5*2", 0.1, 0.9, 554.37},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        auto w = Make(c.recipe);
        // 1% is well under a semitone, which is about 6%, so a neighbouring note can't pass.
        EXPECT_NEAR(PitchBetween(w, c.from, c.to), c.hz, c.hz * 0.01);
    }
}

TEST(SoundSynth, TuneKeepsItsBeatsRestsAndChords) {
    // The beats fall at 0 (A4), 0.5 (rest), 1.0 (A4) and 1.5 to 2.5 (chord). The windows below
    // keep clear of these borders so that attacks and releases don't disturb them.
    auto w = Make("notes 120 volume 0.3: A4 - A4 C4+E4+G4*2");
    // Beats are 0.5 s; the rest leaves silence once the first note's release is over.
    EXPECT_GT(Rms(w, 0.05, 0.45), 0.1);
    EXPECT_LT(Rms(w, 0.6, 0.95), 0.001);
    EXPECT_GT(Rms(w, 1.05, 1.45), 0.1);
    double c4 = Level(w, 261.63, 1.6, 2.4), e4 = Level(w, 329.63, 1.6, 2.4), g4 = Level(w, 392.0, 1.6, 2.4);
    // D4 lies between two notes of the chord and isn't played. It shows that the levels found for
    // C4, E4 and G4 belong to those notes and aren't spread over the whole range.
    double d4 = Level(w, 293.66, 1.6, 2.4);
    EXPECT_GT(std::min({c4, e4, g4}), 0.15);
    EXPECT_LT(d4, 0.05);
}

TEST(SoundSynth, EnvelopeVibratoAndLowpassShapeTheSound) {
    auto slow = Make("sine 440 1 attack 0.5");
    // The first window covers just the first fifth of the attack, the second lies wholly after it.
    EXPECT_LT(Rms(slow, 0.0, 0.1), Rms(slow, 0.6, 0.9) / 4);

    auto fading = Make("sine 440 1 decay 0.5 sustain 0.2");
    // Compares the level after the decay with the level right at the start. Taking a ratio cancels
    // the default volume, leaving the sustain of 0.2.
    EXPECT_NEAR(Rms(fading, 0.7, 0.95) / Rms(fading, 0.02, 0.04), 0.2, 0.05);

    auto wobbly = Make("sine 440 2 vibrato 5 1");
    double low = 1e9, high = 0;
    // The vibrato takes 0.2 s for a round, so a window of 0.04 s sees a fifth of it and still
    // holds about 17 cycles of the tone. Averaging inside the window flattens the extremes, which
    // is why the bounds ask for no more than 4% either way.
    for (double t = 0.1; t < 1.9; t += 0.04) {
        double hz = PitchBetween(wobbly, t, t + 0.04);
        low = std::min(low, hz);
        high = std::max(high, hz);
    }
    EXPECT_LT(low, 440 * 0.96);
    EXPECT_GT(high, 440 * 1.04);

    auto bright = Make("noise 1");
    auto dull = Make("noise 1 lowpass 500");
    // A low-pass removes the fast changes of noise, so fewer crossings mean that it worked. The
    // sweep below is judged the same way, early against late.
    EXPECT_LT(CrossingsPerSecond(dull, 0.1, 0.9), CrossingsPerSecond(bright, 0.1, 0.9) / 5);
    auto opening = Make("noise 1 lowpass 300->6000");
    EXPECT_LT(CrossingsPerSecond(opening, 0.05, 0.2), CrossingsPerSecond(opening, 0.8, 0.95) / 3);
}

TEST(SoundSynth, LimiterTamesLayersWithoutTouchingQuietSounds) {
    auto quiet = Make("sine 440 1 volume 0.5");
    EXPECT_NEAR(Peak(quiet), 0.5, 0.01);

    // Four voices at full volume add up far above the ceiling, so the limiter has to act, yet the
    // lower bound of 0.8 keeps it from turning the mix down too much.
    auto loud = Make("sine 220 1 volume 1; sine 330 1 volume 1; sine 440 1 volume 1; sine 550 1 volume 1");
    double peak = Peak(loud);
    EXPECT_LE(peak, 0.9 + 1e-4);
    EXPECT_GT(peak, 0.8);
    // No flat tops: a clipped mix would sit at its ceiling for runs of samples.
    int run = 0, longestRun = 0;
    for (double x : loud) {
        // Counts neighbouring samples within 0.001 of the peak and starts over at the first one
        // below that. A rounded crest stays there briefly, a clipped one for long.
        run = std::abs(x) > peak - 0.001 ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_LE(longestRun, 3);
}

TEST(SoundSynth, LimiterTreatsALoopAsACircle) {
    // A loud burst just before the seam: the gain is still recovering when the loop starts over, and
    // must go on recovering after the seam instead of jumping back to full.
    auto w = Make(
        "loop 1; sine 440 1 volume 0.3 attack 0.05 release 0.05; "
        "sine 660 0.05 volume 1 at 0.93 release 0.01");
    // Two milliseconds on either side of the seam. The tone makes 440 whole cycles per loop and
    // its release folds onto an equal attack, so its own level is even there; a ratio away from 1
    // would come from a jump in the gain.
    double before = Rms(w, 1.0 - 0.002, 1.0), after = Rms(w, 0.0, 0.002);
    EXPECT_NEAR(after / before, 1.0, 0.06);
    double lastPeak = 0;
    // The burst ends at 0.93 + 0.05 + 0.01 = 0.99 s, so what follows is the tone alone. Its volume
    // is 0.3, and a peak below 0.27 shows that the gain is still held down.
    for (std::size_t i = Index(0.99, w.size()); i < w.size(); ++i)
        lastPeak = std::max(lastPeak, std::abs(w[i]));
    EXPECT_LT(lastPeak, 0.3 * 0.9) << "the burst did make the limiter act";
}

TEST(SoundSynth, LoopFoldsItsTailOntoTheStart) {
    // 0.503 s is not a whole number of cycles, so an unfolded cut would jump at the seam.
    for (const char* recipe : {"loop 0.503; sine 440 0.503 attack 0.05 release 0.05",
                               "loop 0.503; sine 440 0.7 attack 0.05 release 0.05"}) {
        SCOPED_TRACE(recipe);
        auto w = Make(recipe);
        double inside = 0;
        // The largest step between neighbours inside the clip is the measure for the seam: going
        // from the last sample back to the first may exceed it by a fifth at most.
        for (std::size_t i = 1; i < w.size(); ++i) inside = std::max(inside, std::abs(w[i] - w[i - 1]));
        EXPECT_LE(std::abs(w.front() - w.back()), inside * 1.2);
        EXPECT_GT(Rms(w, 0.0, 0.01), 0.05);  // the folded tail sounds at the start
    }
}

TEST(SoundSynth, FaultyLinesWarnWithSoundAndLineAndTheRestPlays) {
    // The warnings are parts of the expected text, not whole lines. Where an event is dropped, the
    // recipe has a second, correct one, so there is still something to hear.
    struct Case {
        const char* recipe;
        const char* warning;
    } cases[] = {
        {"sine 440 0.2\nsinus 440 0.2", "line 2: unknown event \"sinus\""},
        {"sine 440 0.2; sine abc 0.2", "line 1: bad pitch \"abc\""},
        {"sine 440\nsine 440 0.2", "line 1: missing seconds"},
        {"sine 440 -1\nsine 440 0.2", "line 1: seconds must be a number above 0"},
        {"\n\nsine 440 0.2 wobble 3 4", "line 3: unknown option \"wobble\""},
        {"sine 440 0.2 volume loud", "\"volume\" needs 1 number"},
        {"sine 440 0.2 lowpass", "\"lowpass\" needs Hz"},
        {"sine 440 0.2 volume 3", "volume 3 is outside 0..1, using 1"},
        {"sine 99999 0.2", "pitch 99999 is outside 20..12000"},
        {"notes 120 C5 E5\nsine 440 0.2", "notes need a ':'"},
        {"notes fast: C5\nsine 440 0.2", "notes need a tempo"},
        {"notes 120: C5 H5 E5", "unknown note \"H5\", played as a rest"},
        {"notes 120: C5 E5*x", "bad length \"E5*x\", played as one beat"},
        {"notes 120 trianlge: C5", "unknown option \"trianlge\""},
        {"sine 440 0.2 repeat 3 0", "repeat needs a time above 0"},
        // Every value in range, yet a minute of voice a thousand times over: refused, not synthesised.
        {"sine 440 0.2\nsaw 440 60 repeat 1000 0.001 vibrato 100 12 lowpass 20->20000",
         "line 2: event left out: over 1200 s of voices in all"},
        {"rate 48000\nsine 440 0.2", "line 1: rate must be 44100, 22050 or 11025"},
        {"sine 440 0.2; rate half", "line 1: rate must be"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        LogCapture capture;
        auto clip = SoundSynth::Synthesize("oops", c.recipe);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "sound \"oops\"")) << capture.All();
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.warning)) << capture.All();
        // One fault gives one line: a bad word mustn't set off further warnings about what follows
        // it.
        EXPECT_EQ(capture.Lines().size(), 1u) << capture.All();
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->SampleCount(), 0u);
        EXPECT_GT(Peak(Wave(*clip)), 0.1);
    }
}

TEST(SoundSynth, BadNoteKeepsTheBeat) {
    auto w = Make("notes 120: C5 H5 E5");
    EXPECT_LT(Rms(w, 0.6, 0.95), 0.001);
    // E5 has to start on the third beat, at 1.0 s, as if H5 had been a rest. The 25 Hz allowed is
    // less than the distance to either neighbouring semitone.
    EXPECT_NEAR(PitchBetween(w, 1.05, 1.45), 659.26, 25);
}

TEST(SoundSynth, NothingToPlayGivesAnEmptyClipAndAWarning) {
    // The last recipe also gets a warning about its unknown event, so the test looks for the text
    // and doesn't count lines.
    for (const char* recipe : {"", "# just a comment\n\n", ";;;", "hum 440 1"}) {
        SCOPED_TRACE(recipe);
        LogCapture capture;
        auto clip = SoundSynth::Synthesize("blank", recipe);
        ASSERT_NE(clip, nullptr);
        // The result is a clip with no samples and not a null pointer.
        EXPECT_EQ(clip->SampleCount(), 0u);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "sound \"blank\": nothing to play")) << capture.All();
    }
}

TEST(SoundSynth, LengthIsBoundedWhateverTheRecipeSays) {
    // Each recipe goes past the limit in its own way: a long hold, a long loop, many repeats, a
    // release that runs on to about 130 s, and two notes of 64 one-second beats each.
    for (const char* recipe : {"sine 440 5000", "loop 500; sine 440 1", "sine 440 0.1 repeat 1000 1",
                               "sine 440 0.1 at 119.99 release 10", "notes 60: C5*64 C5*64"}) {
        SCOPED_TRACE(recipe);
        LogCapture capture;
        auto clip = SoundSynth::Synthesize("long", recipe);
        EXPECT_LE(clip->Length(), SoundSynth::MaxLength);
        // The sound is cut to the limit and not thrown away.
        EXPECT_GT(clip->Length(), 1.0);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "sound \"long\"")) << capture.All();
    }
}

// A lower rate keeps the clip's length, pitch and loudness with fewer samples.
TEST(SoundSynth, ARateOfItsOwnKeepsLengthPitchAndLevel) {
    for (int rate : {AudioClip::SampleRate / 2, AudioClip::SampleRate / 4}) {
        SCOPED_TRACE(rate);
        const std::string tone = "loop 1; sine 440 2 volume 0.4";
        auto full = SoundSynth::Synthesize("tone", tone);
        auto low = SoundSynth::Synthesize("tone", "rate " + std::to_string(rate) + "\n" + tone);
        EXPECT_EQ(low->Rate(), rate);
        // The loop is one second long, so the number of samples equals the rate.
        EXPECT_EQ(low->SampleCount(), std::size_t(rate));
        EXPECT_DOUBLE_EQ(low->Length(), full->Length());
        auto w = Wave(*low);
        int crossings = 0;
        // Counted over the whole clip by sample, because the time-based helpers assume the default
        // rate. One second of 440 Hz has 440 upward crossings; one may be missed where the loop
        // closes.
        for (std::size_t i = 1; i < w.size(); ++i) crossings += w[i - 1] < 0 && w[i] >= 0;
        EXPECT_NEAR(crossings, 440, 1);
        EXPECT_NEAR(Peak(w), Peak(Wave(*full)), 0.01);
    }
}

TEST(SoundSynth, SameRecipeSameClipAndNoiseVoicesDiffer) {
    auto a = Make("noise 0.5 lowpass 2000; sine 300 0.5");
    auto b = Make("noise 0.5 lowpass 2000; sine 300 0.5");
    // Sample for sample: the noise has to follow from the recipe and not from some running random
    // state.
    EXPECT_EQ(a, b);
    // Two noise layers that were the same noise would simply double: louder by 2, not by about 1.4.
    double one = Rms(Make("noise 0.5 volume 0.3"), 0.1, 0.4);
    double two = Rms(Make("noise 0.5 volume 0.3; noise 0.5 volume 0.3"), 0.1, 0.4);
    // Independent noises add in power, so two of equal volume give the square root of 2. The
    // volume of 0.3 each keeps the pair clear of the limiter, which would lower the ratio.
    EXPECT_NEAR(two / one, std::sqrt(2.0), 0.15);
}

}  // namespace
}  // namespace tt
