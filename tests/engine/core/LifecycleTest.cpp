/*
 * Tests the order of component callbacks and the behaviour of handles, lookups and transforms, by
 * building small scenes and stepping frames by hand. A scene builder passed to the harness creates
 * the objects; Awake and OnEnable of new components wait until it returns. Recorder components
 * write into a Journal owned by the test, which turns the order of calls into a string to compare.
 * Pointers taken inside a builder are used after it, which holds until the object is destroyed, so
 * the destruction tests use Ref handles.
 */
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace tt {
namespace {

// Writes every callback it receives into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    // Puts a space after every entry, the last included, so expected strings end in a space.
    std::string Joined() const {
        std::string out;
        for (auto& l : lines) out += l + " ";
        return out;
    }
};

// The journal must be set before the first callback, since every callback dereferences it. In a
// scene builder that can follow AddComponent, because Awake waits for the builder to end; in a
// running scene Awake runs inside AddComponent, too early for this class.
class Recorder : public Behaviour<Recorder> {
  public:
    Journal* journal = nullptr;
    int value = 0;
    void Awake() override { journal->Add(gameObject().name() + ".Awake" + std::to_string(value)); }
    void OnEnable() override { journal->Add(gameObject().name() + ".OnEnable"); }
    void Start() override { journal->Add(gameObject().name() + ".Start"); }
    void Update() override { journal->Add(gameObject().name() + ".Update"); }
    void LateUpdate() override { journal->Add(gameObject().name() + ".LateUpdate"); }
    void OnDisable() override { journal->Add(gameObject().name() + ".OnDisable"); }
    void OnDestroy() override { journal->Add(gameObject().name() + ".OnDestroy"); }
};

TEST(Lifecycle, SceneBuildDefersCreationUntilValuesAreSet) {
    // Declared before the harness and so destroyed after it: a Recorder that writes while the
    // harness is torn down still has a live journal.
    Journal j;
    test::Harness h;
    h.Scene("S", [&](Runtime& rt) {
        auto& a = rt.CreateObject("A");
        auto& r = a.AddComponent<Recorder>();
        r.journal = &j;
        r.value = 7;  // set after AddComponent, as a scene author's value
        auto& b = rt.CreateObject("B", &a.transform());
        b.AddComponent<Recorder>().journal = &j;
        b.SetActive(false);
    });
    EXPECT_EQ(j.Joined(), "A.Awake7 A.OnEnable ");
    h.Frames(1);
    EXPECT_EQ(j.Joined(), "A.Awake7 A.OnEnable A.Start A.Update A.LateUpdate ");
}

TEST(Lifecycle, StartRunsOnceBeforeFirstUpdateAndActivationRunsCreationOnce) {
    Journal j;
    test::Harness h;
    GameObject* obj = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        obj = &rt.CreateObject("A");
        obj->AddComponent<Recorder>().journal = &j;
        obj->SetActive(false);
    });
    EXPECT_TRUE(j.lines.empty());
    h.Frames(1);
    // The first activation brings Awake and OnEnable, the other two switches OnDisable and
    // OnEnable. Start stays due throughout and runs once, in the next frame, ahead of Update.
    obj->SetActive(true);
    obj->SetActive(false);
    obj->SetActive(true);
    h.Frames(1);
    EXPECT_EQ(j.Joined(), "A.Awake0 A.OnEnable A.OnDisable A.OnEnable A.Start A.Update A.LateUpdate ");
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateButKeepsStarted) {
    Journal j;
    test::Harness h;
    Recorder* r = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        r = &rt.CreateObject("A").AddComponent<Recorder>();
        r->journal = &j;
    });
    h.Frames(1);
    r->SetEnabled(false);
    j.lines.clear();
    h.Frames(2);
    EXPECT_TRUE(j.lines.empty());
    r->SetEnabled(true);
    h.Frames(1);
    // There is no A.Start here: the component had it in the first frame, and switching it off does
    // not reset that.
    EXPECT_EQ(j.Joined(), "A.OnEnable A.Update A.LateUpdate ");
}

// Keeps its findings in its own fields, with no pointer to set first, so it can be added to a
// running scene.
class Flags : public Behaviour<Flags> {
  public:
    bool awoke = false, started = false;
    int updatesBeforeStart = 0;
    void Awake() override { awoke = true; }
    void Start() override { started = true; }
    void Update() override {
        if (!started) ++updatesBeforeStart;
    }
};

TEST(Lifecycle, AddComponentAtRunTimeAwakesAtOnceAndStartsNextFrame) {
    test::Harness h;
    h.Scene("S", [&](Runtime& rt) { rt.CreateObject("A"); });
    Flags& f = h.runtime.Find("A")->AddComponent<Flags>();
    EXPECT_TRUE(f.awoke);
    EXPECT_FALSE(f.started);
    h.Frames(1);
    EXPECT_TRUE(f.started);
    EXPECT_EQ(f.updatesBeforeStart, 0);
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndEmptiesHandles) {
    Journal j;
    test::Harness h;
    Ref<GameObject> parentRef;
    Ref<Recorder> childRecorder;
    h.Scene("S", [&](Runtime& rt) {
        auto& p = rt.CreateObject("P");
        p.AddComponent<Recorder>().journal = &j;
        auto& c = rt.CreateObject("C", &p.transform());
        auto& rec = c.AddComponent<Recorder>();
        rec.journal = &j;
        parentRef = &p;
        childRecorder = &rec;
    });
    h.Frames(1);
    j.lines.clear();
    h.runtime.Destroy(*parentRef);
    EXPECT_TRUE(parentRef);  // still there for the rest of the frame
    EXPECT_NE(h.runtime.Find("P/C"), nullptr);
    h.Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(h.runtime.Find("P"), nullptr);
    EXPECT_NE(j.Joined().find("C.OnDestroy"), std::string::npos);
    EXPECT_NE(j.Joined().find("P.OnDestroy"), std::string::npos);
    try {
        childRecorder->value = 1;
        FAIL() << "using an empty handle must throw";
    } catch (const MissingReference& e) {
        // The message names the type and the object, so a handle still knows both after its target
        // is gone.
        EXPECT_NE(std::string(e.what()).find("Recorder 'C'"), std::string::npos) << e.what();
    }
    Ref<GameObject> never;
    EXPECT_THROW(never->name(), MissingReference);
}

TEST(Lifecycle, DestroyComponentKeepsTheObject) {
    Journal j;
    test::Harness h;
    Ref<Recorder> rec;
    h.Scene("S", [&](Runtime& rt) {
        auto& a = rt.CreateObject("A");
        rec = &a.AddComponent<Recorder>();
        rec->journal = &j;
    });
    h.Frames(1);
    h.runtime.Destroy(*rec);
    h.Frames(1);
    EXPECT_FALSE(rec);
    ASSERT_NE(h.runtime.Find("A"), nullptr);
    EXPECT_EQ(h.runtime.Find("A")->GetComponent<Recorder>(), nullptr);
    j.lines.clear();
    h.Frames(2);
    EXPECT_TRUE(j.lines.empty());
}

// Counts before throwing, so updates includes the calls that ended in an exception.
class Thrower : public Behaviour<Thrower> {
  public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};
class Counter : public Behaviour<Counter> {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(Lifecycle, ExceptionEndsOnlyThatCallback) {
    test::Harness h;
    Thrower* t = nullptr;
    Counter* c = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        t = &rt.CreateObject("Bad").AddComponent<Thrower>();
        c = &rt.CreateObject("Good").AddComponent<Counter>();
    });
    h.Frames(3);
    // Three calls in three frames: a component whose Update throws is not switched off, but called
    // again in the next frame.
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(c->updates, 3);
    EXPECT_TRUE(h.log.Contains(LogLevel::Error, "Exception in Thrower on 'Bad' (Update): boom")) << h.Log();
}

TEST(Lifecycle, FindByNamePathAndBelowAnObject) {
    test::Harness h;
    h.Scene("S", [&](Runtime& rt) {
        auto& canvas = rt.CreateObject("Canvas");
        rt.CreateObject("TopLimit", &canvas.transform());
        auto& popups = rt.CreateObject("PopUps", &canvas.transform());
        auto& rate = rt.CreateObject("PopUpRate", &popups.transform());
        rate.SetActive(false);
        rate.SetTag("Popup");
    });
    ASSERT_NE(h.runtime.Find("Canvas/TopLimit"), nullptr);
    EXPECT_EQ(h.runtime.Find("Canvas/TopLimit")->name(), "TopLimit");
    EXPECT_NE(h.runtime.Find("TopLimit"), nullptr);
    // Inactive objects are not found from the scene, but are below their parent.
    EXPECT_EQ(h.runtime.Find("PopUpRate"), nullptr);
    EXPECT_EQ(h.runtime.Find("Canvas/PopUps/PopUpRate"), nullptr);
    // The path is relative to Canvas and leaves out its name. Inactive objects count here, unlike
    // in the search over the scene.
    Transform* below = h.runtime.Find("Canvas")->transform().Find("PopUps/PopUpRate");
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->gameObject().Path(), "Canvas/PopUps/PopUpRate");
    EXPECT_EQ(h.runtime.Find("Canvas/Nope"), nullptr);
}

TEST(Lifecycle, ComponentLookupInChildrenAndParents) {
    test::Harness h;
    Counter *deep = nullptr, *top = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        auto& a = rt.CreateObject("A");
        auto& b = rt.CreateObject("B", &a.transform());
        auto& c = rt.CreateObject("C", &b.transform());
        deep = &c.AddComponent<Counter>();
        top = &a.AddComponent<Counter>();
    });
    auto& a = *h.runtime.Find("A");
    auto& c = *h.runtime.Find("C");
    // Both searches begin with the object itself: A yields its own counter although C has one, and
    // C yields its own rather than A's. B has none, so it yields the one below or above.
    EXPECT_EQ(a.GetComponentInChildren<Counter>(), top);
    EXPECT_EQ(h.runtime.Find("B")->GetComponentInChildren<Counter>(), deep);
    EXPECT_EQ(c.GetComponentInParent<Counter>(), deep);
    EXPECT_EQ(h.runtime.Find("B")->GetComponentInParent<Counter>(), top);
    EXPECT_EQ(a.GetComponentsInChildren<Counter>().size(), 2u);
    // c was looked up while active, as Find would not return it from here on. The default search
    // now skips it, while passing true counts it again.
    c.SetActive(false);
    EXPECT_EQ(a.GetComponentsInChildren<Counter>().size(), 1u);
    EXPECT_EQ(a.GetComponentsInChildren<Counter>(true).size(), 2u);
}

TEST(Transform, WorldValuesFollowParentsAndSiblingOrder) {
    test::Harness h;
    h.Scene("S", [&](Runtime& rt) {
        auto& p = rt.CreateObject("P");
        p.transform().SetLocalPosition({10, 0, 0});
        p.transform().SetLocalEulerAngles({0, 0, 90});
        p.transform().SetLocalScale({2, 2, 1});
        auto& c = rt.CreateObject("C", &p.transform());
        c.transform().SetLocalPosition({1, 0, 0});
        rt.CreateObject("D", &p.transform());
        rt.CreateObject("E", &p.transform());
    });
    auto& p = h.runtime.Find("P")->transform();
    auto& c = h.runtime.Find("C")->transform();
    // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns by 90 degrees
    // about z to (0, 2, 0) and moves with the parent to (10, 2, 0).
    glm::vec3 w = c.position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(c.eulerAngles().z, 90, 1e-3);
    // Moving the parent moves the child.
    p.SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(c.position().x, 0, 1e-4);
    // Re-parenting keeps the world position.
    c.SetParent(nullptr, true);
    EXPECT_NEAR(c.position().y, 2, 1e-4);
    EXPECT_NEAR(c.localPosition().y, 2, 1e-4);
    auto& d = h.runtime.Find("D")->transform();
    EXPECT_EQ(d.GetSiblingIndex(), 0);
    d.SetAsLastSibling();
    EXPECT_EQ(d.GetSiblingIndex(), 1);
    EXPECT_EQ(p.GetChild(0)->gameObject().name(), "E");
    // With false the local position stays and the world position changes: local (0, 2, 0) under P,
    // now at the origin, doubles and turns to (-4, 0, 0). C goes in behind E and D, hence index 2.
    c.SetParent(&p, false);
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    EXPECT_NEAR(c.localPosition().y, 2, 1e-4);  // kept as local
    // Euler angles survive a round trip.
    c.SetLocalEulerAngles({10, 20, 30});
    glm::vec3 e = c.localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// Kept survives the change of scene and has already run when the builder of Next switches it off.
// A build holds back creation callbacks, but a running component must still get its OnDisable.
TEST(Lifecycle, RunningComponentsSwitchedOffWhileASceneIsBuiltHearOfIt) {
    Journal j;
    test::Harness h;
    Recorder* kept = nullptr;
    h.runtime.RegisterScene("Boot", [&](Runtime& rt) {
        auto& a = rt.CreateObject("Kept");
        kept = &a.AddComponent<Recorder>();
        kept->journal = &j;
        rt.DontDestroyOnLoad(a);
    });
    h.runtime.RegisterScene("Next", [&](Runtime&) {
        kept->SetEnabled(false);
        kept->gameObject().SetActive(false);
    });
    h.runtime.LoadSceneNow("Boot");
    h.Frames(1);
    j.lines.clear();
    h.runtime.LoadSceneNow("Next");
    // One line for two switches: the component is off already when its object is deactivated, so
    // no second OnDisable follows.
    EXPECT_EQ(j.Joined(), "Kept.OnDisable ");
    // Activating the object brings nothing while the component is disabled; OnEnable comes once
    // both are on.
    kept->gameObject().SetActive(true);
    kept->SetEnabled(true);
    EXPECT_EQ(j.Joined(), "Kept.OnDisable Kept.OnEnable ");
}

}  // namespace
}  // namespace tt
