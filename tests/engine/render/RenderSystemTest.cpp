/*
 * Checks what RenderSystem draws in a frame and in which order. Contributors, either sprites or
 * the two small test classes here, add themselves to the system when enabled; each frame it asks
 * them to submit quads and texts under a sort key, and the sorted result is kept as the last draw
 * list and handed to a backend if one is set. The tests change a component, run a frame and then
 * look the object up in that list, so a change without a frame after it is not seen.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace tt {
namespace {

// A scene with a main camera at (0, 0, -10) and a render system; sprites are builtin white squares
// one unit across.
class RenderScene : public ::testing::Test {
  protected:
    // Must stay above rs, whose initialiser uses it: members are built in the order they are
    // declared.
    test::Harness h;
    RenderSystem& rs = h.runtime.AddSystem<RenderSystem>();

    void Build(const std::function<void(Runtime&)>& build) {
        h.Scene("S", [&](Runtime& rt) {
            auto& cam = rt.CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            cam.transform().SetLocalPosition({0, 0, -10});
            cam.AddComponent<Camera>();
            // Runs after the camera exists, so everything a test adds comes later in creation
            // order.
            build(rt);
        });
    }
    // Static and given its Runtime, so it also serves a test that has a harness of its own.
    static SpriteRenderer& Square(Runtime& rt, const std::string& name, glm::vec3 position, int order = 0,
                                  Transform* parent = nullptr) {
        auto& o = rt.CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        auto& r = o.AddComponent<SpriteRenderer>(BuiltinPictures::WhiteSquareSprite());
        r.sortingOrder = order;
        return r;
    }
    // Names of the objects drawn, in drawing order.
    std::vector<std::string> Drawn() {
        // Lists an object once however many items it draws. The sort looks objects up again by
        // name, so names must be unique within a scene.
        std::vector<std::string> names;
        h.runtime.ForEachObject([&](GameObject& o) {
            // A negative draw order means that the object drew nothing in the last frame.
            if (rs.DrawOrderOf(o) >= 0) names.push_back(o.name());
        });
        std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
            return rs.DrawOrderOf(*h.runtime.Find(a)) < rs.DrawOrderOf(*h.runtime.Find(b));
        });
        return names;
    }
};

using Names = std::vector<std::string>;

// Submits an interface-like batch: a panel quad and its label, at a canvas's distance and order.
class FakeCanvas : public Behaviour<FakeCanvas>, public RenderContributor {
  public:
    // Read afresh in each Submit, so a test can change it between frames without registering
    // again.
    int order = 0;
    float planeDistance = 100;
    // GetSystem's result is used unchecked: the RenderSystem must have been added before this
    // component is enabled.
    void OnEnable() override { runtime().GetSystem<RenderSystem>()->Add(*this); }
    // Undoes Add, so a disabled or inactive canvas is no longer asked to submit.
    void OnDisable() override { runtime().GetSystem<RenderSystem>()->Remove(*this); }
    void Submit(RenderQueue& queue, const Camera&, const Screen& screen) override {
        DrawQuad panel;
        panel.corners[0] = {0, 0};
        panel.corners[1] = {float(screen.width), 0};
        panel.corners[2] = {float(screen.width), 100};
        panel.corners[3] = {0, 100};
        // The link from a drawn item back to its object, which DrawOrderOf and VisibleQuadsOf need
        // to find it.
        panel.objectId = gameObject().id().index;
        // Layer, then order, then distance, the same ranking that applies to sprites.
        RenderSortKey key{0, order, planeDistance};
        queue.AddQuad(key, panel);
        DrawText label;
        label.text = "Play with a long label that does not fit in a short string";
        label.objectId = gameObject().id().index;
        // Uses the panel's key, so nothing but the order of submission keeps the label on top of
        // the panel. Adding the text first would draw it underneath.
        queue.AddText(key, label);
    }
};

TEST_F(RenderScene, SortsByLayerThenOrderThenFartherFirstThenSubmission) {
    // Distances are counted from the camera at z = -10: FarBack is 15 away, the Near pair 10, and
    // the canvas 100. Within order 0 that gives Canvas, FarBack, NearFirst, NearSecond. Below's
    // order of -3 puts it ahead of them although it is the nearest.
    Build([&](Runtime& rt) {
        Square(rt, "Front", {0, 0, 0}, 1);
        Square(rt, "FarBack", {0.2f, 0, 5}, 0);
        Square(rt, "NearFirst", {0.4f, 0, 0}, 0);
        Square(rt, "NearSecond", {0.6f, 0, 0}, 0);
        Square(rt, "Below", {0.8f, 0, -2}, -3);
        // Has the lowest order of all but a higher layer, so it still comes last: layer outranks
        // order.
        Square(rt, "OtherLayer", {0, 0.2f, 0}, -100).sortingLayer = 1;
        rt.CreateObject("Canvas").AddComponent<FakeCanvas>();  // farther than every sprite
    });
    h.Frames(1);
    EXPECT_EQ(Drawn(),
              (Names{"Below", "Canvas", "FarBack", "NearFirst", "NearSecond", "Front", "OtherLayer"}));

    // The canvas's text stays right after its panel, and the list's text table matches.
    const DrawList& list = rs.lastDrawList();
    int panel = rs.DrawOrderOf(*h.runtime.Find("Canvas"));
    // Stops the test here if the kind is wrong, since textIndex is used as an index just below.
    ASSERT_EQ(list.items[panel + 1].kind, DrawItem::Kind::Text);
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[list.items[panel + 1].textIndex].text.substr(0, 9), "Play with");

    // Orders are read every frame; ties keep submission order.
    h.runtime.Find("NearFirst")->GetComponent<SpriteRenderer>()->sortingOrder = 2;
    h.runtime.Find("Canvas")->GetComponent<FakeCanvas>()->order = 5;
    h.Frames(1);
    EXPECT_EQ(Drawn(),
              (Names{"Below", "FarBack", "NearSecond", "Front", "NearFirst", "Canvas", "OtherLayer"}));
}

// With more sort keys than the grouped ordering handles, the plain sort gives the same rules.
TEST_F(RenderScene, ManyDepthsStillDrawFartherFirstAndTiesInSubmissionOrder) {
    Build([&](Runtime& rt) {
        // i % 20 gives each depth to two squares, for example Z3 and Z23, so there are 20
        // different keys with one tie in each.
        for (int i = 0; i < 40; ++i) Square(rt, "Z" + std::to_string(i), {0, 0, float(i % 20)});
    });
    h.Frames(1);
    Names drawn = Drawn();
    ASSERT_EQ(drawn.size(), 40u);
    for (size_t k = 0; k < drawn.size(); ++k) {
        // For k = 0 and 1 the depth is 19, giving Z19 and then Z39; for k = 38 and 39 it is 0,
        // giving Z0 and then Z20.
        int depth = 19 - int(k / 2);             // farther first
        int first = depth, second = depth + 20;  // the earlier submission of a tie first
        EXPECT_EQ(drawn[k], "Z" + std::to_string(k % 2 == 0 ? first : second)) << k;
    }
}

// A way to make a renderer vanish and the way to bring it back. The pair must cancel out, because
// one renderer goes through all the cases in turn.
struct HiddenCase {
    const char* name;
    std::function<void(SpriteRenderer&)> hide;
    std::function<void(SpriteRenderer&)> show;
};

TEST_F(RenderScene, HiddenRenderersDrawNothingAndComeBack) {
    SpriteRenderer* r = nullptr;
    Build([&](Runtime& rt) {
        auto& parent = rt.CreateObject("Parent");
        // Placed under a parent so that one case can switch off the parent and leave the card's
        // own flag alone.
        r = &Square(rt, "Card", {0, 0, 0}, 0, &parent.transform());
    });
    const HiddenCase cases[] = {
        {"object inactive", [](SpriteRenderer& s) { s.gameObject().SetActive(false); },
         [](SpriteRenderer& s) { s.gameObject().SetActive(true); }},
        {"parent inactive", [](SpriteRenderer& s) { s.transform().parent()->gameObject().SetActive(false); },
         [](SpriteRenderer& s) { s.transform().parent()->gameObject().SetActive(true); }},
        {"renderer disabled", [](SpriteRenderer& s) { s.SetEnabled(false); },
         [](SpriteRenderer& s) { s.SetEnabled(true); }},
        {"no sprite", [](SpriteRenderer& s) { s.sprite = nullptr; },
         [](SpriteRenderer& s) { s.sprite = BuiltinPictures::WhiteSquareSprite(); }},
        {"off screen",
         [](SpriteRenderer& s) {
             // The view reaches 360 / 128 = 2.8125 units to the right, and a unit square centred
             // at 3.5 starts at 3.0, wholly outside.
             s.transform().SetLocalPosition({3.5f, 0, 0});
         },
         [](SpriteRenderer& s) {
             s.transform().SetLocalPosition({3.2f, 0, 0});
         }},  // half of it shows
        {"transparent", [](SpriteRenderer& s) { s.color.a = 0; },
         [](SpriteRenderer& s) { s.color.a = 0.01f; }},
        {"scaled to nothing",
         [](SpriteRenderer& s) {
             s.transform().SetLocalScale({0, 1, 1});
         },
         [](SpriteRenderer& s) {
             s.transform().SetLocalScale({1, 1, 1});
         }},
        {"behind the camera",
         [](SpriteRenderer& s) {
             // The camera is at z = -10, so this is 10 units behind it.
             s.transform().SetLocalPosition({0, 0, -20});
         },
         [](SpriteRenderer& s) {
             s.transform().SetLocalPosition({0, 0, 0});
         }},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.Frames(1);
        // Also confirms that the previous case's show worked; without a visible card, hiding it
        // would prove nothing.
        ASSERT_EQ(rs.VisibleQuadsOf(r->gameObject()).size(), 1u);
        c.hide(*r);
        h.Frames(1);
        EXPECT_TRUE(rs.VisibleQuadsOf(r->gameObject()).empty());
        // The card is the only thing in the scene that draws, so the whole list must be empty and
        // not just its entry.
        EXPECT_TRUE(rs.lastDrawList().items.empty());
        c.show(*r);
        h.Frames(1);
        EXPECT_EQ(rs.VisibleQuadsOf(r->gameObject()).size(), 1u);
    }

    h.runtime.Destroy(r->gameObject());  // takes effect at the end of the frame: drawn once more
    h.Frames(1);
    EXPECT_EQ(rs.lastDrawList().items.size(), 1u);
    h.Frames(1);
    EXPECT_TRUE(rs.lastDrawList().items.empty());
}

TEST_F(RenderScene, CopiesDrawOnTheirOwnAndDisabledContributorsAreSkipped) {
    GameObject* canvas = nullptr;
    Build([&](Runtime& rt) {
        Square(rt, "Card", {0, 0, 0});
        canvas = &rt.CreateObject("Canvas");
        canvas->AddComponent<FakeCanvas>();
    });
    // Made while the original is enabled and registered, so the copy has to get a registration of
    // its own and not share or miss one.
    GameObject& copy = h.runtime.Instantiate(*h.runtime.Find("Card"));
    copy.transform().SetLocalPosition({1, 0, 0});
    h.Frames(1);
    EXPECT_EQ(rs.VisibleQuadsOf(*h.runtime.Find("Card")).size(), 1u);
    EXPECT_EQ(rs.VisibleQuadsOf(copy).size(), 1u);
    EXPECT_EQ(rs.VisibleQuadsOf(*canvas).size(), 1u);

    h.runtime.Find("Card")->SetActive(false);  // the copy's registration is its own
    canvas->GetComponent<FakeCanvas>()->SetEnabled(false);
    h.Frames(1);
    EXPECT_EQ(rs.VisibleQuadsOf(copy).size(), 1u);
    // Just the copy's quad: the canvas alone would have added two items, a panel and a label.
    EXPECT_EQ(rs.lastDrawList().items.size(), 1u);
}

TEST_F(RenderScene, ObjectsBuiltBeforeTheSystemExistedAreDrawn) {
    // A separate harness is needed because the fixture's already has a RenderSystem.
    test::Harness late;
    late.Scene("S", [&](Runtime& rt) {
        rt.CreateObject("Main Camera").AddComponent<Camera>().transform().SetLocalPosition({0, 0, -10});
        Square(rt, "Card", {0, 0, 0});
    });
    // Added after the camera and the card were enabled, so the system has to find components that
    // had no system to register with at the time.
    auto& system = late.runtime.AddSystem<RenderSystem>();
    late.Frames(1);
    EXPECT_NE(system.mainCamera(), nullptr);
    EXPECT_EQ(system.VisibleQuadsOf(*late.runtime.Find("Card")).size(), 1u);
}

TEST_F(RenderScene, BackendReceivesEachFrameAndScriptedEvents) {
    HeadlessBackend backend;
    rs.SetBackend(&backend);
    Build([&](Runtime& rt) { Square(rt, "Card", {0, 0, 0}); });
    // A fixed step and not measured time, which keeps runs repeatable.
    EXPECT_FLOAT_EQ(backend.NextFrameDelta(), 1.0f / 60.0f);
    EXPECT_TRUE(backend.headless());
    // Two frames must give exactly two presents, one for each.
    h.Frames(2);
    EXPECT_EQ(backend.presentCount(), 2);
    ASSERT_EQ(backend.lastPresented().items.size(), 1u);
    EXPECT_EQ(backend.lastPresented().items[0].quad.objectId, h.runtime.Find("Card")->id().index);

    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = {10, 20};
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    backend.Push(down);
    backend.Push(up);
    std::vector<InputEvent> events;
    // Polls the backend directly, with no frame in between, and expects the events in the order
    // they were pushed.
    backend.PollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(events[1].type, InputEvent::Type::PointerUp);
    // Emptied first so that the next poll shows whether the backend still holds the events it has
    // already handed out.
    events.clear();
    backend.PollEvents(events);
    EXPECT_TRUE(events.empty());
    // The cast to the base type makes both sides the same kind of pointer, so the check is that
    // they are one object.
    EXPECT_EQ(&backend.mixer(), static_cast<Mixer*>(&backend.nullMixer()));
}

// A contributor that throws is logged by name and the rest of the frame still draws.
class BrokenContributor : public Behaviour<BrokenContributor>, public RenderContributor {
  public:
    void OnEnable() override { runtime().GetSystem<RenderSystem>()->Add(*this); }
    void OnDisable() override { runtime().GetSystem<RenderSystem>()->Remove(*this); }
    void Submit(RenderQueue&, const Camera&, const Screen&) override { throw std::runtime_error("boom"); }
};

TEST_F(RenderScene, AThrowingContributorIsLoggedAndTheFrameGoesOn) {
    Build([&](Runtime& rt) {
        // Created before the card, so an exception that ended the whole round of submissions could
        // leave the card undrawn.
        rt.CreateObject("Broken").AddComponent<BrokenContributor>();
        Square(rt, "Card", {0, 0, 0});
    });
    h.Frames(1);
    // The log must name both the step that failed and the exception's own message.
    EXPECT_TRUE(h.log.Contains("Submit")) << h.Log();
    EXPECT_TRUE(h.log.Contains("boom")) << h.Log();
    EXPECT_EQ(rs.VisibleQuadsOf(*h.runtime.Find("Card")).size(), 1u);
}

}  // namespace
}  // namespace tt
