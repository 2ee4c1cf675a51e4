#pragma once
#include <string>

namespace tt {

class Runtime;

// The synthetic workload measured by --bench, the same shape as the peer engines' benchmark scene:
// N sprites moving toward deterministic target points and turning; K trigger zones (half boxes, half
// circles) on Lissajous paths moved in the physics step, so contacts begin and end; M routines that
// wait a timer and then pulse a sprite's scale for 5 frames, forever; U interface image and text
// pairs, one text changed per frame; P particle effects of 48 particles. Positions are in screen
// pixels: the scene's camera shows 720 x 1280 world units.
class BenchScene {
  public:
    struct Config {
        int movers = 600;    // BENCH_N
        int zones = 150;     // BENCH_K
        int routines = 40;   // BENCH_M
        int hudPairs = 8;    // BENCH_U
        int emitters = 2;    // BENCH_P
        long frames = 3000;  // BENCH_FRAMES
        // From the environment; unset, empty or unreadable values keep the defaults above.
        static Config FromEnvironment();
    };
    struct Totals {
        long contactsBegin = 0;
        long contactsEnd = 0;
        long arrivals = 0;
        long routineTicks = 0;
        double checksum = 0;  // the sum of every mover's x + y
    };

    static constexpr const char* kSceneName = "Bench";
    static constexpr float kStep = 0.02f;  // one frame: one 0.02 s step and one physics step

    // Registers the scene under kSceneName; loading it builds the workload.
    static void Register(Runtime& runtime, const Config& config);
    // What the loaded scene counted so far.
    static Totals Read(Runtime& runtime);

    // The whole run of --bench in this process: the scene on the headless backend, one frame, then
    // config.frames timed frames. Returns the BENCH line. `sinceStartMs` gives the milliseconds since
    // the process started, for first_frame_ms.
    static std::string Run(const Config& config, double (*sinceStartMs)());
};

}  // namespace tt
