/*
 * Exercises the engine runtime through a test harness: scene loading, pause and quit, copying of
 * objects, calls by name, the frame loop, random numbers and saving of preferences. Small
 * components defined here record what the runtime does to them, and the tests read those records
 * back. Tests build a scene from a lambda, step it by frames or seconds, then compare. Frames last
 * 1/60 s, so the expected counts follow from arithmetic on frame numbers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/PreferenceStore.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Counts the application events it receives and lists the scenes it hears about. The fixture puts
// it on an object kept across loads, so one instance sees a whole test.
class Keeper : public Behaviour<Keeper> {
  public:
    int pauses = 0, resumes = 0, quits = 0;
    std::vector<std::string> loaded;
    void Awake() override {
        // Registering in Awake is early enough to hear of the very scene whose loading woke this
        // component.
        runtime().AddSceneLoadedListener(*this, [this](Scene& s) { loaded.push_back(s.name()); });
    }
    // The conditional yields one of the two counters itself, not a copy of it, so the increment
    // lands on the chosen field.
    void OnApplicationPause(bool paused) override { (paused ? pauses : resumes)++; }
    void OnApplicationQuit() override { ++quits; }
};

// Starts a scene load from a coroutine whose own object that load will destroy.
class Loader : public Behaviour<Loader> {
  public:
    std::shared_ptr<AsyncOperation> op;
    bool after = false;
    // The name is taken by value so that the coroutine's frame holds its own copy; a reference to
    // the caller's temporary would dangle after the first suspension.
    Routine LoadLater(std::string name) {
        // Stored before the first suspension, so a test can read op as soon as StartCoroutine
        // returns.
        op = runtime().LoadSceneAsync(name);
        co_await *op;
        after = true;  // never runs: this object belongs to the scene being replaced
    }
};

// Registers three scenes and starts in Boot. Registration order gives the indices that the tests
// use: Boot 0, Menu 1, Level 2.
struct SceneFixture : ::testing::Test {
    test::Harness h;
    // Null until the Boot builder runs; it stays usable in later scenes because its object is
    // marked to survive loads.
    Keeper* keeper = nullptr;
    void SetUp() override {
        h.runtime.RegisterScene("Boot", [&](Runtime& rt) {
            auto& g = rt.CreateObject("Game");
            keeper = &g.AddComponent<Keeper>();
            rt.DontDestroyOnLoad(g);
        });
        h.runtime.RegisterScene("Menu", [](Runtime& rt) { rt.CreateObject("MenuRoot"); });
        h.runtime.RegisterScene("Level",
                                [](Runtime& rt) { rt.CreateObject("LevelRoot").AddComponent<Loader>(); });
        // Loads at once rather than at the end of a frame, so every test body begins with Boot
        // active and keeper set.
        h.runtime.LoadSceneNow("Boot");
    }
};

TEST_F(SceneFixture, LoadTakesEffectAtEndOfFrameAndKeepsPersistentObjects) {
    h.runtime.LoadScene("Menu");
    // The request alone changes nothing; the old scene stays active until the frame ends.
    EXPECT_EQ(h.runtime.activeSceneName(), "Boot");
    h.Frames(1);
    EXPECT_EQ(h.runtime.activeSceneName(), "Menu");
    EXPECT_EQ(h.runtime.activeSceneIndex(), 1);
    EXPECT_NE(h.runtime.Find("MenuRoot"), nullptr);
    EXPECT_NE(h.runtime.Find("Game"), nullptr);
    // Loading by index: 2 is Level, the third scene registered.
    h.runtime.LoadScene(2);
    h.Frames(1);
    EXPECT_EQ(h.runtime.Find("MenuRoot"), nullptr);
    EXPECT_NE(h.runtime.Find("LevelRoot"), nullptr);
    // Listeners added while the first scene wakes hear of that scene too.
    EXPECT_EQ(keeper->loaded, (std::vector<std::string>{"Boot", "Menu", "Level"}));
    EXPECT_TRUE(h.log.Contains(LogLevel::Info, "Scene loaded: Level (index 2)"));
    // Time since the scene was loaded starts again.
    h.Frames(6);
    // Six frames of 1/60 s make 0.1 s, counted from the load of Level and not from the start of
    // the test.
    EXPECT_NEAR(h.runtime.time().timeSinceLevelLoad, 0.1, 1e-6);
}

TEST_F(SceneFixture, UnknownSceneRaisesALoggableErrorAndStays) {
    try {
        h.runtime.LoadScene("Nowhere");
        FAIL();
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("'Nowhere'"), std::string::npos);
    }
    // Only indices 0 to 2 are registered, so 7 is refused like an unknown name.
    EXPECT_THROW(h.runtime.LoadScene(7), SceneLoadError);
    // A frame is run because loads take effect at its end; a failed request must not have left one
    // pending.
    h.Frames(1);
    EXPECT_EQ(h.runtime.activeSceneName(), "Boot");
}

TEST_F(SceneFixture, AsyncLoadCompletesOnALaterFrame) {
    h.runtime.LoadScene("Level");
    h.Frames(1);
    auto* loader = h.runtime.FindObjectOfType<Loader>();
    ASSERT_NE(loader, nullptr);
    loader->StartCoroutine(loader->LoadLater("Menu"));
    // Copies the shared pointer, because the loader is destroyed with its scene and its op field
    // could not be read afterwards.
    auto op = loader->op;
    EXPECT_FALSE(op->isDone());
    h.Frames(1);  // the load happens at the end of the first frame after the request's
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(h.runtime.activeSceneName(), "Menu");
    // The coroutine was still waiting on op when its owner went, so it must be dropped along with
    // the owner and not linger in the waiting list.
    EXPECT_EQ(h.runtime.waitingRoutineCount(), 0);
}

TEST_F(SceneFixture, PauseResumeAndQuitReachComponents) {
    h.runtime.SetApplicationPaused(true);
    // Pausing twice in a row must notify once: components hear changes of state, not calls. The
    // second Shutdown below is ignored in the same way.
    h.runtime.SetApplicationPaused(true);
    h.runtime.SetApplicationPaused(false);
    h.runtime.Shutdown();
    h.runtime.Shutdown();
    EXPECT_EQ(keeper->pauses, 1);
    EXPECT_EQ(keeper->resumes, 1);
    EXPECT_EQ(keeper->quits, 1);
}

// ------------------------------------------------------------------ copies

class Linker : public Behaviour<Linker> {
  public:
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Linker> peer;
    std::vector<Ref<Transform>> many;
    int number = 0;
    // Set in Awake from the value number has at that moment, so it tells whether fields were
    // filled in before or after the component woke.
    bool awokeWithNumber = false;
    void Awake() override { awokeWithNumber = number == 42; }
};

// The template holds one reference of each kind: to its own child, to an object outside, to a
// component, and a list mixing both sides. In a copy, those pointing into the template must point
// into the copy, and those pointing outside must stay as they are.
TEST(Instantiate, CopiesComponentsAndRemapsReferencesInsideTheSubtree) {
    test::Harness h;
    GameObject* templ = nullptr;
    GameObject* world = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        world = &rt.CreateObject("World");
        templ = &rt.CreateTemplate("Tool");
        auto& tip = rt.CreateObject("Tip", &templ->transform());
        auto& l = templ->AddComponent<Linker>();
        auto& tipLinker = tip.AddComponent<Linker>();
        l.inside = &tip;
        l.outside = world;
        l.peer = &tipLinker;
        l.many = {&tip.transform(), &world->transform()};
        l.number = 42;
        // Closes a loop between the two linkers, so whichever is copied first refers to one that
        // comes later; remapping has to cope with both directions.
        tipLinker.peer = &l;
    });
    // Templates never run.
    EXPECT_FALSE(templ->GetComponent<Linker>()->awokeWithNumber);
    // The quaternion is given w first, so (1, 0, 0, 0) is no rotation.
    GameObject& copy =
        h.runtime.Instantiate(*templ, glm::vec3(3, 4, 0), glm::quat(1, 0, 0, 0), &world->transform());
    auto* l = copy.GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(copy.name(), "Tool(Clone)");
    EXPECT_TRUE(l->awokeWithNumber);  // values copied before creation
    // Tip is the template's sole child, so its copy is child 0.
    GameObject* tipCopy = &copy.transform().GetChild(0)->gameObject();
    EXPECT_EQ(l->inside.get(), tipCopy);
    EXPECT_EQ(l->outside.get(), world);
    EXPECT_EQ(l->peer.get(), tipCopy->GetComponent<Linker>());
    EXPECT_EQ(tipCopy->GetComponent<Linker>()->peer.get(), l);
    EXPECT_EQ(l->many[0].get(), &tipCopy->transform());
    EXPECT_EQ(l->many[1].get(), &world->transform());
    EXPECT_NEAR(copy.transform().position().x, 3, 1e-5);
    EXPECT_EQ(copy.transform().parent(), &world->transform());
    // The original is untouched.
    EXPECT_EQ(templ->GetComponent<Linker>()->inside.get()->transform().parent(), &templ->transform());
    // Instantiating through a component returns the matching component of the new copy. No parent
    // is passed here, so the copy ends up at the root.
    Linker& second = h.runtime.Instantiate(*templ->GetComponent<Linker>());
    EXPECT_NE(&second, l);
    EXPECT_EQ(second.gameObject().transform().parent(), nullptr);
}

// ------------------------------------------------------------------ calls by name

class Target : public Behaviour<Target> {
  public:
    // One line of text per call with the argument as received, so a test can check both that a
    // call arrived and how its argument was converted.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void SetCount(int n) { calls.push_back("SetCount " + std::to_string(n)); }
    // Recorded in tenths as a whole number, which avoids float formatting: 2 becomes "SetSpeed
    // 20".
    void SetSpeed(float v) { calls.push_back("SetSpeed " + std::to_string(int(v * 10))); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Take(GameObject* o) { calls.push_back(std::string("Take ") + (o ? o->name() : "null")); }
    // Maps names to member functions. A method left out of this table can't be reached by name.
    static void DeclareCalls(CallTable& t) {
        t.Add("Ping", &Target::Ping);
        t.Add("SetCount", &Target::SetCount);
        t.Add("SetSpeed", &Target::SetSpeed);
        t.Add("Say", &Target::Say);
        t.Add("Take", &Target::Take);
    }
};

// Each case sends one argument to one name. A missing argument becomes 0 for an int, a float is
// truncated for an int (2.7 gives 2), and an int widens to a float, but a number is not turned
// into a string: that call is refused.
TEST(CallsByName, ArgumentsAdaptAndUnknownNamesWarn) {
    test::Harness h;
    Target* t = nullptr;
    h.Scene("S", [&](Runtime& rt) { t = &rt.CreateObject("T").AddComponent<Target>(); });
    struct Case {
        const char* name;
        CallArg arg;
        bool ok;
        // Null means the call must be refused and leave no record.
        const char* recorded;
    };
    GameObject* self = &t->gameObject();
    std::vector<Case> cases = {
        {"Ping", {}, true, "Ping"},
        {"Ping", 5, true, "Ping"},  // an argument the operation does not take is dropped
        {"SetCount", 3, true, "SetCount 3"},
        {"SetCount", 2.7f, true, "SetCount 2"},
        {"SetCount", {}, true, "SetCount 0"},
        {"SetSpeed", 2, true, "SetSpeed 20"},
        {"Say", std::string("hi, there"), true, "Say hi, there"},
        {"Say", 4, false, nullptr},
        {"Take", Ref<GameObject>(self), true, "Take T"},
        {"Nope", {}, false, nullptr},
    };
    for (auto& c : cases) {
        t->calls.clear();
        EXPECT_EQ(t->CallByName(c.name, c.arg), c.ok) << c.name;
        if (c.recorded) {
            // Stops the test here on a wrong count, since the next line indexes the first element.
            ASSERT_EQ(t->calls.size(), 1u) << c.name;
            EXPECT_EQ(t->calls[0], c.recorded);
        } else {
            EXPECT_TRUE(t->calls.empty()) << c.name;
        }
    }
    EXPECT_TRUE(h.log.Contains(LogLevel::Warning, "no operation named 'Nope'"));
}

TEST(CallsByName, InvokeRepeatCancelAndSendMessage) {
    test::Harness h;
    Target *a = nullptr, *b = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        auto& o = rt.CreateObject("T");
        a = &o.AddComponent<Target>();
        b = &o.AddComponent<Target>();
    });
    a->Invoke("Ping", 0.5f);
    EXPECT_TRUE(a->IsInvoking("Ping"));
    // 0.5 s is 30 frames, so after 29 the call is still pending and the next frame makes it.
    h.Frames(29);
    EXPECT_TRUE(a->calls.empty());
    h.Frames(1);
    EXPECT_EQ(a->calls.size(), 1u);
    EXPECT_FALSE(a->IsInvoking("Ping"));

    a->calls.clear();
    a->InvokeRepeating("Ping", 0.1f, 0.1f);
    // Calls fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s. Ending halfway to the sixth keeps frame
    // rounding from changing the count.
    h.Seconds(0.55);
    EXPECT_EQ(a->calls.size(), 5u);
    a->CancelInvoke("Ping");
    h.Seconds(0.5);
    EXPECT_EQ(a->calls.size(), 5u);

    a->Invoke("Missing", 0.1f);
    // The warning comes when the call is scheduled, not when it would fall due, and nothing is
    // left pending.
    EXPECT_TRUE(h.log.Contains(LogLevel::Warning, "'Missing'"));
    EXPECT_FALSE(a->IsInvoking("Missing"));

    a->calls.clear();
    // Both Target components sit on the same object, and a message goes to each of them.
    a->gameObject().SendMessage("SetCount", 9);
    EXPECT_EQ(a->calls, std::vector<std::string>{"SetCount 9"});
    EXPECT_EQ(b->calls, std::vector<std::string>{"SetCount 9"});
    a->gameObject().SendMessage("Unheard");
    EXPECT_TRUE(h.log.Contains(LogLevel::Warning, "SendMessage 'Unheard' to 'T' has no receiver"));

    // A destroyed target's pending call is dropped quietly.
    a->Invoke("Ping", 0.1f);
    h.runtime.Destroy(a->gameObject());
    // Runs well past the 0.1 s due time. The object is destroyed by then, so a must not be read
    // again; getting through these frames is the check.
    h.Seconds(0.3);
}

// ------------------------------------------------------------------ time and randomness

class StepCounter : public Behaviour<StepCounter> {
  public:
    int steps = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime is the step length, 0.02 s, not the frame's 1/60 s.
        seenDelta = runtime().time().deltaTime;
    }
};

// 60 frames are one second, giving 1 / 0.02 = 50 steps. At half speed the same frames add 25, and
// at scale 0 none.
TEST(FrameLoop, FixedStepsFollowScaledTime) {
    test::Harness h;
    StepCounter* c = nullptr;
    h.Scene("S", [&](Runtime& rt) { c = &rt.CreateObject("C").AddComponent<StepCounter>(); });
    h.Frames(60);
    EXPECT_EQ(c->steps, 50);
    EXPECT_FLOAT_EQ(c->seenDelta, 0.02f);
    h.runtime.SetTimeScale(0.5f);
    h.Frames(60);
    EXPECT_EQ(c->steps, 75);
    h.runtime.SetTimeScale(0);
    h.Frames(60);
    EXPECT_EQ(c->steps, 75);
    // A long real frame is clamped, so a stall can't flood the game with steps.
    h.runtime.SetTimeScale(1);
    // Five seconds would be 250 steps; the clamp lets through just 5, about 0.1 s of game time.
    h.runtime.Frame(5.0f);
    EXPECT_EQ(c->steps, 80);
}

// Integer ranges leave out the upper bound, while the float checks accept both ends. Two sources
// with the same seed must agree draw by draw.
TEST(RandomSource, BoundsAndDeterminism) {
    Random r(7), same(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(2, 6);
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 6);
        sawMin |= v == 2;
        sawMaxMinusOne |= v == 5;
        EXPECT_EQ(v, same.Range(2, 6));
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty or reversed range returns its first argument instead of failing.
    EXPECT_EQ(r.Range(3, 3), 3);
    EXPECT_EQ(r.Range(5, 1), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        float f = r.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

TEST(Application, PreferencesAreSavedOnPauseAndOnQuit) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    auto dir = std::filesystem::temp_directory_path() / ("tt-pause-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto file = dir / "prefs.json";
    {
        test::Harness h;
        PreferenceStore prefs(file);
        h.runtime.SetPreferences(&prefs);
        h.Scene("S", [](Runtime& rt) { rt.CreateObject("A"); });
        prefs.SetInt("Karakteri", 3);
        h.runtime.SetApplicationPaused(true);
        // A second store opened on the same file sees only what was written to disk, so this
        // proves the save and not just the value in memory.
        EXPECT_EQ(PreferenceStore(file).GetInt("Karakteri"), 3);
        h.runtime.SetApplicationPaused(false);
        // Set after the pause has already saved, so finding it in the file shows that quitting
        // saves as well.
        prefs.SetString("sounds", "1");
        h.runtime.Shutdown();
        EXPECT_EQ(PreferenceStore(file).GetString("sounds"), "1");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tt
