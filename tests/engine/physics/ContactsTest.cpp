#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Writes "Self+Other" for a begin, "Self~Other" for a continue and "Self-Other" for an end.
class Recorder : public Behaviour<Recorder>, public TriggerHandler2D {
  public:
    std::string* out = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override { Note('+', other); }
    void OnTriggerStay2D(Collider2D& other) override { Note('~', other); }
    void OnTriggerExit2D(Collider2D& other) override { Note('-', other); }

  private:
    void Note(char kind, Collider2D& other) {
        if (!out->empty()) *out += ' ';
        *out += gameObject().name() + kind + other.gameObject().name();
    }
};

// Frames until one physics step has run; what was reported meanwhile (taken out of `log`).
std::string RunOneStep(test::Harness& h, std::string& log) {
    log.clear();
    long steps = h.runtime.time().physicsStepCount;
    for (int i = 0; i < 3 && h.runtime.time().physicsStepCount == steps; ++i) h.Frames(1);
    std::string out = log;
    log.clear();
    return out;
}

// The builders and the clock every contact test shares: objects are made with a Recorder, and one
// call runs the frames of exactly one physics step.
class Contacts : public ::testing::Test {
  protected:
    void SetUp() override { h.runtime.AddSystem<PhysicsSystem>(h.runtime); }

    void Build(const std::function<void(Runtime&)>& build) { h.Scene("S", build); }
    GameObject& Object(Runtime& rt, const std::string& name, glm::vec2 at, GameObject* parent = nullptr) {
        GameObject& o = rt.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetLocalPosition({at, 0});
        o.AddComponent<Recorder>().out = &log;
        return o;
    }
    // A tool as the game makes one: a kinematic body with a small trigger box.
    GameObject& Tool(Runtime& rt, glm::vec2 at = {-5, 0}) {
        GameObject& o = Object(rt, "Tool", at);
        o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        o.AddComponent<BoxCollider2D>(glm::vec2(0.5f)).isTrigger = true;
        return o;
    }
    GameObject& Spot(Runtime& rt, const std::string& name, glm::vec2 at, GameObject* parent = nullptr) {
        GameObject& o = Object(rt, name, at, parent);
        o.AddComponent<BoxCollider2D>().isTrigger = true;
        return o;
    }
    std::string Step() { return RunOneStep(h, log); }
    std::string Take() {
        std::string out = log;
        log.clear();
        return out;
    }
    void MoveTo(GameObject& o, glm::vec2 at) { o.transform().SetLocalPosition({at, 0}); }

    test::Harness h;
    std::string log;
};

// A tool dragged right along y = 0 over a box spot, a round spot and a box spot, set frame by frame as
// a drag does. At 60 frames a second and 50 steps, the first frame of every six runs no step.
TEST_F(Contacts, ToolSlidingOverSpotsReportsBeginContinueEndPerStep) {
    GameObject* tool = nullptr;
    Build([&](Runtime& rt) {
        tool = &Tool(rt);
        Spot(rt, "A", {0, 0});  // box [-0.5, 0.5]
        GameObject& b = Object(rt, "B", {1.5f, 0});
        b.AddComponent<CircleCollider2D>(0.5f).isTrigger = true;  // reaches x = 1
        Spot(rt, "C", {4, 0});                                    // box [3.5, 4.5]
    });
    struct FrameCase {
        float x;  // the tool's box spans x +- 0.25
        std::string reports;
    };
    const std::vector<FrameCase> frames = {
        {-1.0f, ""},                                           // no step in this frame
        {-1.0f, ""},                                           // apart
        {-0.75f, "Tool+A A+Tool Tool~A A~Tool"},               // edges meet: touching counts
        {0.0f, "Tool~A A~Tool"},                               // inside
        {0.75f, "Tool+B B+Tool Tool~A A~Tool Tool~B B~Tool"},  // on A's edge and B's leftmost point
        {1.25f, "Tool-A A-Tool Tool~B B~Tool"},                // ends come first
        {3.75f, ""},                                           // moved, but no step in this frame
        {3.75f, "Tool-B B-Tool Tool+C C+Tool Tool~C C~Tool"},  // left B and met C in one step
        {10.0f, "Tool-C C-Tool"},
        {10.0f, ""},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        MoveTo(*tool, {frames[i].x, 0});
        log.clear();
        h.Frames(1);
        EXPECT_EQ(log, frames[i].reports);
    }

    // Held on a spot, the tool hears one continue per physics step, however the steps fall in frames.
    MoveTo(*tool, {0, 0});
    log.clear();
    long before = h.runtime.time().physicsStepCount;
    h.Seconds(1.0);
    long steps = h.runtime.time().physicsStepCount - before;
    EXPECT_GE(steps, 49);
    std::string expected = "Tool+A A+Tool Tool~A A~Tool";
    for (long i = 1; i < steps; ++i) expected += " Tool~A A~Tool";
    EXPECT_EQ(log, expected);
}

// Who can touch whom. The spot is a trigger box at the origin; the tool's collider sits on it.
TEST_F(Contacts, PairNeedsATriggerAndABodyOnADifferentBody) {
    enum class Body { None, Own, Parent, NotSimulated, SwitchedOff };
    struct Case {
        std::string name;
        Body toolBody;
        bool toolTrigger;
        bool spotBody;
        bool spotTrigger;
        bool spotUnderTool;  // the spot is a child of the tool, so shares the tool's body
        bool contact;
    };
    const std::vector<Case> cases = {
        {"body and trigger on the tool", Body::Own, true, false, false, false, true},
        {"body on the tool, trigger on the spot", Body::Own, false, false, true, false, true},
        {"body on the spot only", Body::None, true, true, false, false, true},
        {"body on the collider's parent", Body::Parent, true, false, true, false, true},
        {"no body on either side", Body::None, true, false, true, false, false},
        {"neither is a trigger", Body::Own, false, false, false, false, false},
        {"both colliders on one body", Body::Own, true, false, true, true, false},
        {"body not simulated", Body::NotSimulated, true, false, true, false, false},
        {"body switched off", Body::SwitchedOff, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness local;
        local.runtime.AddSystem<PhysicsSystem>(local.runtime);
        std::string reports;
        local.Scene("S", [&](Runtime& rt) {
            GameObject& holder = rt.CreateObject("Holder");
            holder.AddComponent<Recorder>().out = &reports;
            GameObject& tool =
                rt.CreateObject("Tool", c.toolBody == Body::Parent ? &holder.transform() : nullptr);
            tool.AddComponent<Recorder>().out = &reports;
            tool.AddComponent<BoxCollider2D>().isTrigger = c.toolTrigger;
            GameObject& bodyOwner = c.toolBody == Body::Parent ? holder : tool;
            if (c.toolBody != Body::None) {
                auto& body = bodyOwner.AddComponent<Rigidbody2D>();
                body.simulated = c.toolBody != Body::NotSimulated;
                body.SetEnabled(c.toolBody != Body::SwitchedOff);
            }
            GameObject& spot = rt.CreateObject("Spot", c.spotUnderTool ? &tool.transform() : nullptr);
            spot.transform().SetLocalPosition({0.3f, 0, 0});
            spot.AddComponent<Recorder>().out = &reports;
            spot.AddComponent<CircleCollider2D>().isTrigger = c.spotTrigger;
            if (c.spotBody) spot.AddComponent<Rigidbody2D>();
        });
        local.Frames(3);
        // Reports go to the colliders' own objects, never to a body's object above them.
        EXPECT_EQ(reports.find("Holder"), std::string::npos) << reports;
        EXPECT_EQ(reports.find("Tool+Spot") != std::string::npos, c.contact) << reports;
        EXPECT_EQ(reports.find("Spot+Tool") != std::string::npos, c.contact) << reports;
    }
}

// Every way a contact is taken away, and who hears about it and when.
TEST_F(Contacts, ContactEndsToTheSideThatIsStillThere) {
    struct Case {
        std::string name;
        std::function<void(GameObject& tool, GameObject& spot)> act;
        std::string atOnce;    // reported while the change is made
        std::string nextStep;  // reported by the following step (destroys run at the end of a frame)
    };
    const std::vector<Case> cases = {
        {"spot's collider switched off",
         [](GameObject&, GameObject& s) { s.GetComponent<Collider2D>()->SetEnabled(false); }, "Tool-Spot",
         ""},
        {"tool's collider switched off",
         [](GameObject& t, GameObject&) { t.GetComponent<Collider2D>()->SetEnabled(false); }, "Spot-Tool",
         ""},
        {"spot deactivated", [](GameObject&, GameObject& s) { s.SetActive(false); }, "Tool-Spot", ""},
        {"spot's parent deactivated",
         [](GameObject&, GameObject& s) { s.transform().parent()->gameObject().SetActive(false); },
         "Tool-Spot", ""},
        // A destroy takes effect at the end of the frame: the frame's step still sees the spot.
        {"spot destroyed", [](GameObject&, GameObject& s) { s.runtime().Destroy(s); }, "",
         "Tool~Spot Spot~Tool Tool-Spot"},
        {"spot's collider destroyed",
         [](GameObject&, GameObject& s) { s.runtime().Destroy(*s.GetComponent<Collider2D>()); }, "",
         "Tool~Spot Spot~Tool Tool-Spot"},
        // Taking a pair out of the rules is noticed by the step, and both sides hear it.
        {"tool's body switched off",
         [](GameObject& t, GameObject&) { t.GetComponent<Rigidbody2D>()->SetEnabled(false); }, "",
         "Tool-Spot Spot-Tool"},
        {"tool's body stops being simulated",
         [](GameObject& t, GameObject&) { t.GetComponent<Rigidbody2D>()->simulated = false; }, "",
         "Tool-Spot Spot-Tool"},
        {"both stop being triggers",
         [](GameObject& t, GameObject& s) {
             t.GetComponent<Collider2D>()->isTrigger = s.GetComponent<Collider2D>()->isTrigger = false;
         },
         "", "Tool-Spot Spot-Tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness local;
        local.runtime.AddSystem<PhysicsSystem>(local.runtime);
        std::string reports;
        GameObject* tool = nullptr;
        GameObject* spot = nullptr;
        local.Scene("S", [&](Runtime& rt) {
            tool = &rt.CreateObject("Tool");
            tool->AddComponent<Rigidbody2D>();
            tool->AddComponent<BoxCollider2D>().isTrigger = true;
            tool->AddComponent<Recorder>().out = &reports;
            GameObject& teeth = rt.CreateObject("Teeth");
            spot = &rt.CreateObject("Spot", &teeth.transform());
            spot->AddComponent<BoxCollider2D>().isTrigger = true;
            spot->AddComponent<Recorder>().out = &reports;
        });
        ASSERT_EQ(RunOneStep(local, reports), "Tool+Spot Spot+Tool Tool~Spot Spot~Tool");

        c.act(*tool, *spot);
        EXPECT_EQ(reports, c.atOnce);
        EXPECT_EQ(RunOneStep(local, reports), c.nextStep);
        reports.clear();
        local.Frames(3);
        EXPECT_EQ(reports, "") << "an ended contact is not reported again";
    }
}

TEST_F(Contacts, SwitchedBackOnTheContactBeginsAgain) {
    Collider2D* spotCollider = nullptr;
    Build([&](Runtime& rt) {
        Tool(rt, {0, 0});
        spotCollider = Spot(rt, "A", {0.2f, 0}).GetComponent<Collider2D>();
    });
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
    spotCollider->SetEnabled(false);
    EXPECT_EQ(Take(), "Tool-A");
    EXPECT_EQ(Step(), "");
    spotCollider->SetEnabled(true);
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
}

// The rotten-tooth rule: the tool's begin handler switches the touched tooth's trigger off. The tool
// hears the end right after its begin; the tooth's own begin and both continues of that pair are over
// before they were told. A second tooth touched in the same step is not disturbed.
class SwitchesOtherOff : public Behaviour<SwitchesOtherOff>, public TriggerHandler2D {
  public:
    void OnTriggerEnter2D(Collider2D& other) override {
        if (other.gameObject().name() == "Rotten") other.SetEnabled(false);
    }
};

TEST_F(Contacts, HandlerSwitchingTheOtherColliderOffEndsThatContactAtOnce) {
    Build([&](Runtime& rt) {
        Tool(rt, {0, 0}).AddComponent<SwitchesOtherOff>();
        Spot(rt, "Rotten", {0.2f, 0});
        Spot(rt, "Sound", {-0.2f, 0});
    });
    EXPECT_EQ(Step(), "Tool+Rotten Tool-Rotten Tool+Sound Sound+Tool Tool~Sound Sound~Tool");
    EXPECT_EQ(Step(), "Tool~Sound Sound~Tool");
}

class Throws : public Behaviour<Throws>, public TriggerHandler2D {
  public:
    void OnTriggerEnter2D(Collider2D&) override { throw std::runtime_error("broken tool"); }
};

TEST_F(Contacts, ThrowingHandlerStopsNoOtherReport) {
    Build([&](Runtime& rt) {
        GameObject& tool = rt.CreateObject("Tool");
        tool.AddComponent<Throws>();  // before the recorder on the same object
        tool.AddComponent<Recorder>().out = &log;
        tool.AddComponent<Rigidbody2D>();
        tool.AddComponent<BoxCollider2D>().isTrigger = true;
        Spot(rt, "A", {0.2f, 0});
    });
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
    EXPECT_TRUE(h.log.Contains(LogLevel::Error, "OnTriggerEnter2D")) << h.Log();
    EXPECT_TRUE(h.log.Contains("broken tool")) << h.Log();
    EXPECT_EQ(Step(), "Tool~A A~Tool");
}

TEST_F(Contacts, ReportsGoToEveryEnabledHandlerOfTheObject) {
    std::string second;
    Recorder* switchedOff = nullptr;
    Build([&](Runtime& rt) {
        GameObject& tool = Tool(rt, {0, 0});
        tool.AddComponent<Recorder>().out = &second;
        switchedOff = &tool.AddComponent<Recorder>();
        switchedOff->out = &second;
        switchedOff->SetEnabled(false);
        Spot(rt, "A", {0.2f, 0});
    });
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
    EXPECT_EQ(second, "Tool+A Tool~A");
}

// Which body a collider belongs to is kept from step to step; a change of parent, or a body switched
// off or added, is seen at the next step.
TEST_F(Contacts, BodyFollowsParentsAndBodiesChangingBetweenSteps) {
    GameObject* holder = nullptr;
    GameObject* tool = nullptr;
    GameObject* spot = nullptr;
    Build([&](Runtime& rt) {
        holder = &rt.CreateObject("Holder");
        tool = &Tool(rt, {0, 0});
        spot = &Spot(rt, "A", {0.2f, 0});
    });
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
    spot->transform().SetParent(&tool->transform());  // now on the tool's own body
    EXPECT_EQ(Step(), "Tool-A A-Tool");
    spot->transform().SetParent(nullptr);
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
    tool->GetComponent<Rigidbody2D>()->SetEnabled(false);  // no body on either side
    EXPECT_EQ(Step(), "Tool-A A-Tool");
    spot->transform().SetParent(&holder->transform());
    EXPECT_EQ(Step(), "");
    holder->AddComponent<Rigidbody2D>();  // a body on the spot's parent
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
}

// On its first begin, gives its object one more recorder, which hears that same report.
class AddsRecorder : public Behaviour<AddsRecorder>, public TriggerHandler2D {
  public:
    std::string* out = nullptr;
    void OnTriggerEnter2D(Collider2D&) override {
        if (out) gameObject().AddComponent<Recorder>().out = std::exchange(out, nullptr);
    }
};

// The handlers of a collider's object are learnt once and kept; handlers added in a report or between
// steps, and ones destroyed, are followed.
TEST_F(Contacts, HandlersAddedAndDestroyedLaterAreFollowed) {
    std::string added, between;
    GameObject* tool = nullptr;
    Build([&](Runtime& rt) {
        tool = &Tool(rt, {0, 0});
        tool->AddComponent<AddsRecorder>().out = &added;
        Spot(rt, "A", {0.2f, 0});
    });
    EXPECT_EQ(Step(), "Tool+A A+Tool Tool~A A~Tool");
    EXPECT_EQ(added, "Tool+A Tool~A");

    tool->AddComponent<Recorder>().out = &between;
    h.runtime.Destroy(*tool->GetComponent<Recorder>());  // the first one, writing to the shared log
    added.clear();
    Step();
    between.clear();
    added.clear();
    EXPECT_EQ(Step(), "A~Tool");
    EXPECT_EQ(added, "Tool~A");
    EXPECT_EQ(between, "Tool~A");
}

// A bar 2 long and 0.1 thick, pivoting at one end (offset (1, 0)), turned 30 degrees: only its
// rotated far end reaches the probe. Mirroring by a parent's negative scale or a half turn about the
// vertical axis swings it to the other side.
TEST_F(Contacts, RotatedAndMirroredShapesTouchWhereTheyAreDrawn) {
    const glm::vec2 rotatedEnd(2 * 0.866f, 2 * 0.5f);  // (1.732, 1)
    struct Case {
        std::string name;
        glm::vec3 parentScale;
        glm::vec3 parentEuler;
        glm::vec2 probe;
        bool contact;
    };
    const std::vector<Case> cases = {
        {"at the rotated end", {1, 1, 1}, {0, 0, 0}, rotatedEnd, true},
        {"where the unrotated end would be", {1, 1, 1}, {0, 0, 0}, {2, 0}, false},
        {"inside the bar's bounds, off the bar", {1, 1, 1}, {0, 0, 0}, {1.6f, 0.2f}, false},
        {"mirrored by negative x scale", {-1, 1, 1}, {0, 0, 0}, {-rotatedEnd.x, rotatedEnd.y}, true},
        {"mirrored by negative x scale, unmirrored side", {-1, 1, 1}, {0, 0, 0}, rotatedEnd, false},
        {"mirrored by a half turn about y", {1, 1, 1}, {0, 180, 0}, {-rotatedEnd.x, rotatedEnd.y}, true},
        {"half turn about y, unmirrored side", {1, 1, 1}, {0, 180, 0}, rotatedEnd, false},
        {"stretched twice as long by the parent", {2, 2, 1}, {0, 0, 0}, rotatedEnd * 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness local;
        local.runtime.AddSystem<PhysicsSystem>(local.runtime);
        std::string reports;
        local.Scene("S", [&](Runtime& rt) {
            GameObject& parent = rt.CreateObject("Parent");
            parent.transform().SetLocalScale(c.parentScale);
            parent.transform().SetLocalEulerAngles(c.parentEuler);
            GameObject& bar = rt.CreateObject("Bar", &parent.transform());
            bar.transform().SetLocalEulerAngles({0, 0, 30});
            auto& box = bar.AddComponent<BoxCollider2D>(glm::vec2(2, 0.1f));
            box.offset = {1, 0};
            box.isTrigger = true;
            GameObject& probe = rt.CreateObject("Probe");
            probe.transform().SetLocalPosition({c.probe, 0});
            probe.AddComponent<Rigidbody2D>();
            probe.AddComponent<CircleCollider2D>(0.06f);
            probe.AddComponent<Recorder>().out = &reports;
        });
        local.Frames(3);
        EXPECT_EQ(reports.find("Probe+Bar") != std::string::npos, c.contact) << reports;
    }
}

// Colliders made before the system was added are taken in; a template never takes part, its copies
// do, each on its own.
TEST(ContactSetup, EarlierCollidersAndCopiesOfTemplatesTakePart) {
    test::Harness h;
    std::string log;
    GameObject* spotTemplate = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        GameObject& tool = rt.CreateObject("Tool");
        tool.AddComponent<Rigidbody2D>();
        tool.AddComponent<CircleCollider2D>().isTrigger = true;
        tool.AddComponent<Recorder>().out = &log;
        spotTemplate = &rt.CreateTemplate("Spot");
        spotTemplate->AddComponent<BoxCollider2D>().isTrigger = true;
    });
    auto& physics = h.runtime.AddSystem<PhysicsSystem>(h.runtime);
    h.Frames(3);
    EXPECT_EQ(log, "");
    EXPECT_EQ(physics.colliderCount(), 1u);

    GameObject& first = h.runtime.Instantiate(*spotTemplate);
    first.transform().SetLocalPosition({0.5f, 0, 0});
    GameObject& second = h.runtime.Instantiate(first);
    second.transform().SetLocalPosition({-0.5f, 0, 0});
    EXPECT_EQ(RunOneStep(h, log),
              "Tool+Spot(Clone) Tool+Spot(Clone)(Clone) Tool~Spot(Clone) Tool~Spot(Clone)(Clone)");

    first.SetActive(false);
    EXPECT_EQ(log, "Tool-Spot(Clone)");
    EXPECT_EQ(RunOneStep(h, log), "Tool~Spot(Clone)(Clone)");
    EXPECT_EQ(physics.colliderCount(), 2u);
}

}  // namespace
}  // namespace tt
