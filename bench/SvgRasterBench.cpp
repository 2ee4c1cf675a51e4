// Cost of the SDL backend's art: rasterising a game SVG, and a software-rendered frame of sprites.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/backends/sdl/FontLibrary.h"
#include "engine/backends/sdl/SdlDrawer.h"

namespace {

// A rounded tooth the way the game's art is written: gradients, an outline, a highlight; 30 path commands.
const char* ToothSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" width="256" height="256">
  <defs>
    <linearGradient id="enamel" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffffff"/><stop offset="0.7" stop-color="#eef4fb"/>
      <stop offset="1" stop-color="#cfdcea"/>
    </linearGradient>
    <radialGradient id="cheek" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#ff9fb2" stop-opacity="0.8"/><stop offset="1" stop-color="#ff9fb2" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <path d="M128 38 C104 18 58 20 44 56 C32 88 44 118 56 140 C66 160 66 190 74 216 C80 236 98 238 104 218
           C110 198 112 176 128 176 C144 176 146 198 152 218 C158 238 176 236 182 216 C190 190 190 160 200 140
           C212 118 224 88 212 56 C198 20 152 18 128 38 Z"
        fill="url(#enamel)" stroke="#5b7fa6" stroke-width="8" stroke-linejoin="round"/>
  <path d="M70 62 C76 46 96 40 110 46 C98 50 86 58 80 72 Z" fill="#ffffff" opacity="0.9"/>
  <ellipse cx="84" cy="124" rx="18" ry="12" fill="url(#cheek)"/>
  <ellipse cx="172" cy="124" rx="18" ry="12" fill="url(#cheek)"/>
  <circle cx="100" cy="100" r="9" fill="#33415c"/><circle cx="156" cy="100" r="9" fill="#33415c"/>
  <circle cx="103" cy="97" r="3" fill="#ffffff"/><circle cx="159" cy="97" r="3" fill="#ffffff"/>
  <path d="M108 128 Q128 146 148 128" fill="none" stroke="#33415c" stroke-width="6" stroke-linecap="round"/>
</svg>)svg";

// Times the whole path from SVG text to a square surface of range(0) pixels a side. The stream,
// the surface and their release all lie inside the timed loop, so each iteration starts from the
// text again.
void RasteriseTooth(benchmark::State& state) {
    const std::string svg = ToothSvg;
    const int side = int(state.range(0));
    for (auto _ : state) {
        // SDL reads straight from the string's memory without copying it, so svg has to outlive
        // the stream. Loading moves the read position, which is why each iteration opens a new
        // one.
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, side, side);
        // The loader leaves the stream open for its caller. Closing it before the null check
        // releases it on the failure path too.
        SDL_RWclose(rw);
        if (!surface) {
            state.SkipWithError(IMG_GetError());
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
}
BENCHMARK(RasteriseTooth)->Arg(256)->Unit(benchmark::kMillisecond);

enum class Layout { Upright, UprightAtRasterSize, Turned };

// 300 sprites of four pictures, 48 to 144 px, on a 720 x 1280 screen: upright; upright at sizes their
// textures were rasterised at (no scaling in the copy); or turned at random angles. Textures are made before
// timing: this is the cost of a steady frame.
void Draw300Sprites(benchmark::State& state, Layout layout) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    {
        // This block ends the drawer, fonts and pictures before SDL_DestroyRenderer, which
        // destroys the textures the renderer still has.
        tt::FontLibrary fonts("", "");
        tt::SdlDrawer drawer(renderer, fonts);
        std::vector<tt::PicturePtr> pictures;
        for (const char* tint : {"#ffffff", "#ffe08a", "#b8e6ff", "#ffc2d1"}) {
            std::string svg = ToothSvg;
            // Only the first #ffffff changes, which is the top stop of the enamel gradient; the
            // highlight stays white. The first tint replaces white with itself, and four distinct
            // SVG texts result.
            svg.replace(svg.find("#ffffff"), 7, tint);
            pictures.push_back(tt::Picture::FromSvg(svg, "tooth"));
        }
        tt::DrawList list;
        // The fixed seed repeats the same sprites from run to run. Turned draws one more number
        // per sprite for its angle, so from the second sprite on its centres and sides differ from
        // the upright layouts'.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> x(0, 720), y(0, 1280), size(48, 144), angle(0, 6.2831853f);
        for (int i = 0; i < 300; ++i) {
            tt::DrawQuad q;
            q.picture = pictures[std::size_t(i) % pictures.size()].get();
            glm::vec2 centre(std::round(x(rng)), std::round(y(rng)));
            float side = size(rng);
            if (layout == Layout::UprightAtRasterSize) side = float(tt::TextureCache::BucketSide(side));
            float half = side / 2, a = layout == Layout::Turned ? angle(rng) : 0.f;
            // ux runs from the centre to the middle of one side and uy is ux turned a quarter.
            // With a = 0, half = 50 and centre (100, 100) the corners come out as (50, 50), (150,
            // 50), (150, 150), (50, 150), going round the square.
            glm::vec2 ux(std::cos(a) * half, std::sin(a) * half), uy(-ux.y, ux.x);
            q.corners[0] = centre - ux - uy;
            q.corners[1] = centre + ux - uy;
            q.corners[2] = centre + ux + uy;
            q.corners[3] = centre - ux + uy;
            list.AddQuad(q);
        }
        drawer.Draw(list);
        // SDL queues draw calls, so without a flush the pixels might not be written yet; here it
        // also keeps the first drawing's work out of the timed loop.
        SDL_RenderFlush(renderer);
        for (auto _ : state) {
            drawer.Draw(list);
            SDL_RenderFlush(renderer);
            benchmark::DoNotOptimize(screen->pixels);
        }
        state.counters["textures"] = double(drawer.Textures().Count());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}
BENCHMARK_CAPTURE(Draw300Sprites, upright, Layout::Upright)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw300Sprites, upright_at_raster_size, Layout::UprightAtRasterSize)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Draw300Sprites, turned, Layout::Turned)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
