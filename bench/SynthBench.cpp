// Synthesis runs at start-up for the whole sound table, so it has to stay far below a noticeable
// delay: a typical effect should take well under 10 ms.
#include <benchmark/benchmark.h>

#include "engine/audio/SoundSynth.h"

namespace {

constexpr const char* Pop = "sine 300->900 0.04 attack 0.003 release 0.06 volume 0.6";

constexpr const char* Drill =
    "loop 1\n"
    "saw 180 1 vibrato 40 0.4 lowpass 1400 attack 0.05 release 0.05 volume 0.35\n"
    "square 90 1 lowpass 600 attack 0.05 release 0.05 volume 0.2\n"
    "noise 1 lowpass 2500 attack 0.05 release 0.05 volume 0.08";

constexpr const char* Sparkle =
    "notes 480 sine adsr 0.005 0.15 0.3 0.4 volume 0.35: C6 E6 G6 C7*2\n"
    "notes 480 sine adsr 0.005 0.1 0 0.3 volume 0.1 at 0.06: C7 E7 G7 C8*2";

// Counted as beats at 120 a minute, each of the three voices adds up to 32 beats, the 16 seconds
// given to loop: the bass is 16 x 2 and the chords are 8 x 4. A note made longer has to be made up
// for in the same voice to keep that length.
constexpr const char* MusicLoop =
    "loop 16\n"
    "notes 120 triangle adsr 0.02 0.1 0.6 0.15 volume 0.3: "
    "E5 G5 C6 G5  D5*2 B4 D5  C5 E5 A5 E5  F5*2 A5 -  G5 E5/2 F5/2 G5 C6  A5 F5 C5 F5  "
    "D5 G5 B5/2 A5/2 G5  C5*3 -\n"
    "notes 120 sine adsr 0.01 0.2 0.5 0.2 volume 0.35: "
    "C3*2 G2*2 G2*2 D3*2 A2*2 E3*2 F2*2 C3*2 C3*2 G2*2 F2*2 C3*2 G2*2 D3*2 C3*2 G2*2\n"
    "notes 120 triangle adsr 0.1 0.3 0.4 0.4 lowpass 1500 volume 0.12: "
    "C4+E4+G4*4 B3+D4+G4*4 A3+C4+E4*4 A3+C4+F4*4 C4+E4+G4*4 A3+C4+F4*4 B3+D4+G4*4 C4+E4+G4*4";

// Every iteration goes from recipe text to finished clip, so reading the recipe counts towards the
// time as well as making the samples.
void Synthesize(benchmark::State& state, const char* recipe) {
    double seconds = 0;
    for (auto _ : state) {
        auto clip = tt::SoundSynth::Synthesize("bench", recipe);
        // The clip goes out of scope each time round, so its length is kept outside the loop for
        // the counter.
        seconds = clip->Length();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["clipSeconds"] = seconds;
}

BENCHMARK_CAPTURE(Synthesize, Pop, Pop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesize, Sparkle, Sparkle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesize, DrillLoop1s, Drill)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Synthesize, MusicLoop16s, MusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
