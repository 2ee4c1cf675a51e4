#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineSetup.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/WebClient.h"
#include "engine/ui/Image.h"
#include "game/Game.h"
#include "game/kit/SceneKit.h"
#include "game/menus/ParentalGate.h"
#include "support/Harness.h"
#include "support/LoopbackHttpServer.h"

namespace tt::test {

// One promotion panel's world: a descriptor server on the loopback address, a data folder of the test's
// own, the real web client (short limits) and image decoder, and a link opener behind the grown-up
// check that only records. Statics start as in a fresh process.
class PromoWorld : public ::testing::Test {
  protected:
    using Bytes = std::vector<std::uint8_t>;

    PromoWorld()
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-promo-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        ResetGameStatics();
        files = std::make_unique<DataFiles>(folder / "data");
        prefs = std::make_unique<PreferenceStore>(folder / "prefs.json");
        WebLimits limits;
        limits.connectTimeout = std::chrono::milliseconds(1000);
        limits.totalTimeout = std::chrono::milliseconds(1500);
        limits.maxBodyBytes = 512 * 1024;
        web = std::make_unique<WebClient>(limits);
        h = std::make_unique<Harness>();
        InstallSystems(h->runtime, nullptr, {&decoder, web.get(), files.get()});
        h->runtime.SetPreferences(prefs.get());
        ParentalGate::Install(h->runtime, &links);
        h->Scene("Promo", [](Runtime&) {});
    }
    ~PromoWorld() override {
        h.reset();
        web.reset();
        std::filesystem::remove_all(folder);
    }

    // A small PNG of one colour, as a server sends an icon.
    static Bytes Png(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        Bytes buffer(1 << 16);
        SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
        EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
        buffer.resize(std::size_t(SDL_RWtell(rw)));
        SDL_RWclose(rw);
        SDL_FreeSurface(s);
        return buffer;
    }
    static std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

    struct App {
        std::string id;
        std::string iconPath;  // on the test server
    };
    std::string Descriptor(int version, const std::vector<App>& apps) const {
        std::string list;
        for (const App& a : apps)
            list += std::string(list.empty() ? "" : ",") + R"({"AppTitle":"App )" + a.id +
                    R"(","IconUrl":")" + server.Url(a.iconPath) + R"(","Id":")" + a.id + R"("})";
        return R"({"Version":)" + std::to_string(version) + R"(,"AppsList-Android":[)" + list + "]}";
    }
    // Serves the descriptor at /apps.json and a distinct icon at each app's path.
    void Serve(int version, const std::vector<App>& apps) {
        server.AddBody("/apps.json", 200, Descriptor(version, apps), "application/json");
        std::uint8_t shade = 40;
        for (const App& a : apps) {
            server.AddBody(a.iconPath, 200, Text(Png(shade, 200, 90)), "image/png");
            shade = std::uint8_t(shade + 40);
        }
    }

    std::filesystem::path DataPath(const std::string& name) const { return folder / "data" / name; }
    bool Has(const std::string& name) const { return std::filesystem::exists(DataPath(name)); }
    std::string Read(const std::string& name) const {
        std::ifstream in(DataPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(DataPath(name), std::ios::binary) << bytes;
    }

    // Runs frames until `done` holds, or until a few seconds of real time have passed (the server
    // answers on its own thread); then a few frames more, so that what follows the answer has run.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 5) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            h->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        h->Frames(3);
        return done();
    }
    // Until no transfer is in flight any more.
    void Settle(double realSeconds = 5) {
        h->Frames(2);
        RunUntil([this] { return web->InFlight() == 0; }, realSeconds);
    }

    // A panel object built switched off, carrying the handler, with an authored picture; the caller
    // switches it on.
    template <class Handler>
    Handler& Panel(const std::string& name = "Panel") {
        GameObject& panel = h->runtime.CreateObjectWith<RectTransform>(name);
        panel.SetActive(false);
        GameObject& picture = h->runtime.CreateObjectWith<RectTransform>("PromoImage", &panel.transform());
        picture.AddComponent<Image>(Authored());
        auto& handler = panel.AddComponent<Handler>();
        handler.configFileUrl = server.Url("/apps.json");
        handler.logOn = true;
        if constexpr (requires { handler.link; }) {
            handler.link = "com.toothtown.bubblebath";
            handler.PromoImage = picture;
        }
        return handler;
    }
    SpritePtr Authored() {
        static const SpritePtr sprite =
            Sprite::Whole(Picture::FromPixels(Pixels{1, 1, {1, 2, 3, 4}}, "authored"));
        return sprite;
    }
    static std::string Shown(Component& handler) {
        Image* image = handler.transform().Find("PromoImage")->gameObject().GetComponent<Image>();
        return image->sprite && image->sprite->picture ? image->sprite->picture->name() : "";
    }
    ParentalGate& Gate() { return *h->runtime.GetSystem<ParentalGate>(); }
    // A grown-up answers both sums.
    void PassGate() {
        for (int i = 0; i < ParentalGate::StepCount; ++i) Gate().Choose(Gate().correctSlot());
    }

    LoopbackHttpServer server;
    std::filesystem::path folder;
    SdlImageDecoder decoder;
    std::unique_ptr<DataFiles> files;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<WebClient> web;
    RecordingLinkOpener links;
    std::unique_ptr<Harness> h;
};

}  // namespace tt::test
