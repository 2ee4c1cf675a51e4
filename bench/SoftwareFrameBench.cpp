// Whole frames drawn in software at 720 x 1280: the runtime's frame, the draw list, and the SDL backend's
// software renderer filling the picture, for 300 sprites of the game's tooth art. The aim is 8 ms a frame on
// one core, so that a phone-class machine without a GPU driver still holds 60 frames a second.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineSetup.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace tt;

enum class Layout { Upright, Mirrored, Turned, Mixed };

// The game's teeth, or a plain rounded square where the art is missing.
std::vector<PicturePtr> Pictures() {
    std::vector<PicturePtr> out;
    for (const char* name : {"tooth", "tooth_dirty", "tooth_rotten", "tooth_sore"}) {
        std::ifstream in(std::string(TT_SOURCE_ASSETS) + "/art/" + name + ".svg");
        std::stringstream text;
        text << in.rdbuf();
        if (!text.str().empty()) out.push_back(Picture::FromSvg(text.str(), name));
    }
    if (out.empty())
        out.push_back(
            Picture::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='128' height='160'>"
                             "<rect width='128' height='160' rx='30' fill='#eef4fb' stroke='#3b2f4a' "
                             "stroke-width='5'/></svg>",
                             "square"));
    return out;
}

// range(1): the window's pixels per logical pixel, in hundredths (a window 1.35 times the logical size).
void Frames(benchmark::State& state, Layout layout) {
    const int count = int(state.range(0));
    LogCapture quiet;
    SdlBackendOptions options;
    options.headless = true;
    options.headlessScale = float(state.range(1)) / 100.f;
    std::string error;
    auto backend = SdlBackend::Create(options, &error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Runtime runtime(1);
        InstallSystems(runtime, backend.get());
        auto pictures = Pictures();
        runtime.RegisterScene("Sprites", [&](Runtime& rt) {
            // World units are screen pixels.
            GameObject& cam = rt.CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            cam.transform().SetLocalPosition({360, 640, -10});
            cam.AddComponent<Camera>().orthographicSize = 640;
            std::mt19937 rng(5);
            std::uniform_real_distribution<float> x(0, 720), y(0, 1280), size(48, 144), angle(0, 360);
            for (int i = 0; i < count; ++i) {
                GameObject& o = rt.CreateObject("Sprite");
                PicturePtr picture = pictures[std::size_t(i) % pictures.size()];
                float tall = size(rng);
                o.transform().SetLocalPosition({std::round(x(rng)), std::round(y(rng)), 0});
                bool turned = layout == Layout::Turned || (layout == Layout::Mixed && i % 10 == 0);
                bool mirrored = layout == Layout::Mirrored || (layout == Layout::Mixed && i % 2 == 1);
                float a = angle(rng);
                if (turned) o.transform().SetLocalEulerAngles({0, 0, a});
                if (mirrored) o.transform().SetLocalScale({-1, 1, 1});
                o.AddComponent<SpriteRenderer>(Sprite::Whole(picture, picture->height() / tall));
            }
        });
        runtime.LoadSceneNow("Sprites");
        runtime.Frame(Runtime::kHeadlessFrame);  // rasterises every picture once
        for (auto _ : state) {
            runtime.Frame(Runtime::kHeadlessFrame);
            benchmark::DoNotOptimize(backend->surface()->pixels);
        }
    }
    state.counters["sprites"] = count;
    state.counters["scale"] = double(options.headlessScale);
}
BENCHMARK_CAPTURE(Frames, upright, Layout::Upright)
    ->Args({300, 100})
    ->Args({300, 135})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, mirrored, Layout::Mirrored)
    ->Args({300, 100})
    ->Args({300, 135})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, turned, Layout::Turned)
    ->Args({300, 100})
    ->Args({300, 135})
    ->Unit(benchmark::kMillisecond);
// Half mirrored, one in ten turned: how a treatment scene mixes them.
BENCHMARK_CAPTURE(Frames, mixed, Layout::Mixed)
    ->Args({300, 100})
    ->Args({300, 135})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
