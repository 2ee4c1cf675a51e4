/*
 * Builds a repeatable load of moving sprites, trigger zones, timed routines, interface labels and
 * particles, steps it on the headless backend and reports the timing in one line. Run registers
 * the scene, loads it so that Build runs, steps the frames and reads the totals before shutting
 * down. Build hands one BenchStats to the zones and routines, which add to its counters; the
 * routines also pick movers from its list. The numbers Build draws come from one Lcg in a fixed
 * order, so adding or moving a draw changes what is built after it.
 */
#include "app/BenchScene.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/EngineSetup.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tt {

namespace {

constexpr float kViewWidth = 720, kViewHeight = 1280;

// The workload's own generator (31-bit linear congruential), the same as the peer scenes use, so
// every run of every engine starts from the same numbers and the runtime's generator stays untouched.
struct Lcg {
    std::int64_t state = 12345;
    // The state is cut to 31 bits after each step: 12345 gives 1406932606. As it stays below 2^31,
    // the product fits in 64 bits and cannot overflow.
    std::int64_t Next() {
        state = (state * 1103515245 + 12345) & 0x7fffffff;
        return state;
    }
    // Dividing by the largest state gives 0 to 1, both ends possible: 1406932606 becomes about
    // 0.655, which Range(60, 240) would turn into about 178.
    double Unit() { return double(Next()) / 2147483647.0; }
    double Range(double a, double b) { return a + (b - a) * Unit(); }
};

class BenchStats;

class BenchMover : public Behaviour<BenchMover> {
  public:
    float speed = 120;
    Lcg random;
    glm::vec2 target{0, 0};
    float angle = 0;
    long arrivals = 0;

    void Awake() override { Pick(); }
    // Walks straight at the target. At speed 120 and a 0.02 s frame the step is 2.4 units, so a
    // target 10 units away is approached by 0.24 of the gap.
    void Update() override {
        float delta = runtime().time().deltaTime;
        glm::vec3 p = transform().localPosition();
        glm::vec2 to = target - glm::vec2(p);
        float distance = glm::length(to);
        float step = speed * delta;
        // Landing exactly on a target within one step prevents overshoot, and keeps a zero
        // distance out of the division below.
        if (distance <= step) {
            p.x = target.x;
            p.y = target.y;
            ++arrivals;
            Pick();
        } else {
            glm::vec2 moved = glm::vec2(p) + to * (step / distance);
            p.x = moved.x;
            p.y = moved.y;
        }
        transform().SetLocalPosition(p);
        angle += delta * 0.5f;
        transform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
    }

  private:
    // x is drawn before y; swapping them would send the mover along another path and change the
    // checksum.
    void Pick() {
        target.x = float(random.Unit() * kViewWidth);
        target.y = float(random.Unit() * kViewHeight);
    }
};

// The scene's shared tally: Build fills the two lists, zones and routines raise the counters, and
// Read collects them at the end.
class BenchStats : public Behaviour<BenchStats> {
  public:
    std::vector<Ref<BenchMover>> movers;
    std::vector<Ref<Text>> labels;
    long contactsBegin = 0;
    long contactsEnd = 0;
    long routineTicks = 0;
    long calls = 0;

    // One label a frame shows a new number.
    void Update() override {
        // Raised before use, so with 8 labels the first frame writes label 1 and the eighth wraps
        // round to label 0. calls grows each frame and contactsBegin never falls, so the number is
        // always new.
        ++calls;
        if (labels.empty()) return;
        if (Text* t = labels[std::size_t(calls) % labels.size()].get())
            t->text = std::to_string(contactsBegin + calls);
    }
};

class BenchZone : public Behaviour<BenchZone>, public TriggerHandler2D {
  public:
    Ref<BenchStats> stats;
    glm::vec2 centre{0, 0}, amplitude{0, 0};
    double frequency = 1, phase = 0, t = 0;

    // x and y swing around centre by at most amplitude. The 0.7 factor makes y slower than x, so
    // the path is not a plain ellipse.
    glm::vec3 At(double time) const {
        return {centre.x + float(std::cos(time * frequency + phase) * amplitude.x),
                centre.y + float(std::sin(time * frequency * 0.7 + phase) * amplitude.y), 0};
    }
    void FixedUpdate() override {
        t += runtime().time().deltaTime;
        transform().SetLocalPosition(At(t));
    }
    // Needs stats to be set, which Build does right after adding the zone.
    void OnTriggerEnter2D(Collider2D&) override { ++stats->contactsBegin; }
    void OnTriggerExit2D(Collider2D&) override { ++stats->contactsEnd; }
};

class BenchPulse : public Behaviour<BenchPulse> {
  public:
    Ref<BenchStats> stats;
    int index = 0;
    float wait = 0.5f;
    long ticks = 0;

    void Start() override { StartCoroutine(Run()); }

  private:
    // Never returns: each round waits, pulses one mover over five frames and counts one tick.
    Routine Run() {
        while (true) {
            co_await WaitForSeconds(wait);
            const auto& movers = stats->movers;
            Ref<BenchMover> mover;
            // Neighbouring routines start 7 movers apart and move on by one each round: index 3
            // with ticks 2 picks mover 23 of 600, then 24. An empty list leaves the Ref null, but
            // the round still takes its five frames and counts.
            if (!movers.empty()) mover = movers[std::size_t((index * 7 + ticks) % long(movers.size()))];
            // The Ref is resolved again after each frame, since the mover may be gone by then. The
            // scale runs 1.0, 1.1, 1.2, 1.3, 1.4 and stays at 1.4 until a later pulse.
            for (int j = 0; j < 5; ++j) {
                co_await NextFrame();
                if (BenchMover* m = mover.get())
                    m->transform().SetLocalScale(glm::vec3(1.0f + 0.1f * float(j)));
            }
            ++ticks;
            ++stats->routineTicks;
        }
    }
};

// Accepts whole numbers from 0 to ten million. Trailing characters as in "12x", a negative or a
// larger number give the fallback; a number too big for long is clamped by strtol and so fails the
// upper limit.
int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end || v < 0 || v > 10'000'000) return fallback;
    return int(v);
}

PicturePtr SquarePicture() {
    return Picture::FromSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
        "<rect width='16' height='16' rx='3' fill='#ffd9d9'/></svg>",
        "bench_square");
}

void Build(Runtime& rt, const BenchScene::Config& config) {
    Lcg random;
    auto picture = SquarePicture();
    // One picture pixel per world unit, so the square covers 16 by 16 units.
    auto sprite = Sprite::Whole(picture, 1);

    GameObject& cameraObject = rt.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // Centred at (360, 640) with a half height of 640, the view spans y from 0 to 1280, the range
    // the movers pick targets in.
    cameraObject.transform().SetLocalPosition({kViewWidth / 2, kViewHeight / 2, -10});
    cameraObject.AddComponent<Camera>().orthographicSize = kViewHeight / 2;

    GameObject& statsObject = rt.CreateObject("Bench");
    BenchStats& stats = statsObject.AddComponent<BenchStats>();

    GameObject& world = rt.CreateObject("World");
    for (int i = 0; i < config.movers; ++i) {
        GameObject& o = rt.CreateObject("Mover", &world.transform());
        float x = float(random.Range(0, kViewWidth)), y = float(random.Range(0, kViewHeight));
        o.transform().SetLocalPosition({x, y, 0});
        o.AddComponent<SpriteRenderer>(sprite);
        BenchMover& m = o.AddComponent<BenchMover>();
        // Gives each mover its own sequence, so one mover's arrivals do not shift another's
        // targets. Setting the lowest bit keeps the seed from being zero.
        m.random.state = random.Next() | 1;
        m.speed = float(random.Range(60, 240));
        stats.movers.emplace_back(m);
    }

    GameObject& zones = rt.CreateObject("Zones");
    for (int i = 0; i < config.zones; ++i) {
        GameObject& o = rt.CreateObject("Zone", &zones.transform());
        BenchZone& z = o.AddComponent<BenchZone>();
        z.stats = stats;
        // Braced lists are evaluated left to right, so x is drawn before y on every compiler;
        // plain function arguments would not promise that.
        z.centre = {float(random.Range(60, kViewWidth - 60)), float(random.Range(60, kViewHeight - 60))};
        z.amplitude = {float(random.Range(20, 120)), float(random.Range(20, 160))};
        z.frequency = random.Range(0.5, 2.0);
        z.phase = random.Range(0.0, 6.283);
        bool circle = i % 2 == 1;
        float size = float(random.Range(12.0, 28.0));
        o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        // The cast gives both branches the common type Collider2D; the two collider classes alone
        // would not fit one conditional. A size of 20 makes the box 40 by 30.
        Collider2D& c = circle ? static_cast<Collider2D&>(o.AddComponent<CircleCollider2D>(size))
                               : o.AddComponent<BoxCollider2D>(glm::vec2(2 * size, 1.5f * size));
        c.isTrigger = true;
        // The zone's clock starts at 0, so this puts it at the start of its path and the first
        // physics step does not make it jump.
        o.transform().SetLocalPosition(z.At(0));
    }

    GameObject& routines = rt.CreateObject("Routines");
    for (int i = 0; i < config.routines; ++i) {
        GameObject& o = rt.CreateObject("Routine", &routines.transform());
        BenchPulse& r = o.AddComponent<BenchPulse>();
        r.stats = stats;
        r.index = i;
        r.wait = float(random.Range(0.2, 1.5));
    }

    GameObject& hud = rt.CreateObjectWith<RectTransform>("HUD");
    hud.AddComponent<Canvas>();
    for (int i = 0; i < config.hudPairs; ++i) {
        GameObject& image = rt.CreateObjectWith<RectTransform>("Icon", &hud.transform());
        auto& rect = static_cast<RectTransform&>(image.transform());
        rect.SetAnchors({0, 1}, {0, 1});
        rect.SetPivot({0, 1});
        rect.SetSizeDelta({16, 16});
        // Four columns 170 apart and rows 60 apart, measured from the top left corner with y
        // negative downwards: pair 5 lands at (186, -76).
        rect.SetAnchoredPosition({16.f + float(i % 4) * 170.f, -(16.f + float(i / 4) * 60.f)});
        image.AddComponent<Image>(sprite);
        GameObject& label = rt.CreateObjectWith<RectTransform>("Label", &image.transform());
        auto& labelRect = static_cast<RectTransform&>(label.transform());
        labelRect.SetAnchors({0, 1}, {0, 1});
        labelRect.SetPivot({0, 1});
        labelRect.SetSizeDelta({140, 32});
        // Relative to the icon, its parent: 16 units of icon plus a gap of 4.
        labelRect.SetAnchoredPosition({20, 0});
        Text& text = label.AddComponent<Text>("0");
        text.fontSize = 24;
        text.alignment = TextAlign::Left;
        stats.labels.emplace_back(text);
    }

    for (int i = 0; i < config.emitters; ++i) {
        GameObject& o = rt.CreateObject("Particles", &world.transform());
        o.transform().SetLocalPosition(
            {float(random.Range(100, kViewWidth - 100)), float(random.Range(100, kViewHeight - 100)), 0});
        ParticleSystem& p = o.AddComponent<ParticleSystem>();
        // 48 particles a second living one second each settle at about 48 alive, which just fits
        // the maximum.
        p.maxParticles = 48;
        p.rateOverTime = 48;
        p.startLifetime = 1;
        p.startSpeed = 80;
        p.startSize = 8;
        p.spreadAngle = 360;
    }
}

}  // namespace

BenchScene::Config BenchScene::Config::FromEnvironment() {
    // The struct's own defaults serve as fallbacks, so they are written in one place only.
    Config c;
    c.movers = EnvInt("BENCH_N", c.movers);
    c.zones = EnvInt("BENCH_K", c.zones);
    c.routines = EnvInt("BENCH_M", c.routines);
    c.hudPairs = EnvInt("BENCH_U", c.hudPairs);
    c.emitters = EnvInt("BENCH_P", c.emitters);
    c.frames = EnvInt("BENCH_FRAMES", int(c.frames));
    return c;
}

void BenchScene::Register(Runtime& runtime, const Config& config) {
    // config is captured by value because the builder runs at scene load, when the caller's object
    // may be gone.
    runtime.RegisterScene(kSceneName, [config](Runtime& rt) { Build(rt, config); });
}

// Returns all zeros when no BenchStats exists, as before the scene is loaded. Movers that no
// longer exist are left out of the sums.
BenchScene::Totals BenchScene::Read(Runtime& runtime) {
    Totals totals;
    BenchStats* stats = runtime.FindObjectOfType<BenchStats>();
    if (!stats) return totals;
    totals.contactsBegin = stats->contactsBegin;
    totals.contactsEnd = stats->contactsEnd;
    totals.routineTicks = stats->routineTicks;
    for (const Ref<BenchMover>& ref : stats->movers) {
        if (BenchMover* m = ref.get()) {
            totals.arrivals += m->arrivals;
            glm::vec3 p = m->transform().localPosition();
            totals.checksum += double(p.x) + double(p.y);
        }
    }
    return totals;
}

std::string BenchScene::Run(const Config& config, double (*sinceStartMs)()) {
    HeadlessBackend backend;  // outlives the runtime, whose players hold its mixer's channels
    Runtime runtime(1);
    InstallSystems(runtime, &backend);
    Register(runtime, config);
    runtime.LoadSceneNow(kSceneName);

    // The first frame runs outside the timed loop, so its one-off costs count in first_frame_ms
    // and not in loop_s.
    runtime.Frame(kStep);
    double firstFrameMs = sinceStartMs();
    auto start = std::chrono::steady_clock::now();
    for (long f = 0; f < config.frames; ++f) runtime.Frame(kStep);
    double loopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Read looks its objects up in the runtime, so it must come before Shutdown.
    Totals totals = Read(runtime);
    runtime.Shutdown();
    char line[256];
    std::snprintf(
        line, sizeof line,
        "BENCH frames=%ld loop_s=%.4f first_frame_ms=%.1f contacts_begin=%ld contacts_end=%ld checksum=%.3f",
        config.frames, loopSeconds, firstFrameMs, totals.contactsBegin, totals.contactsEnd, totals.checksum);
    return line;
}

}  // namespace tt
