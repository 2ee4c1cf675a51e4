/*
 * Checks that CheckSceneNames finds names that lead nowhere: button operations, animation states
 * and parameters, paths, delayed calls, and what clips animate and send. World builds a scene in
 * which all of these resolve; a test can pass a function that spoils something in it and then
 * compares the whole report as text, so an extra line fails as well. Wired states the names it
 * uses through DeclareNames, and DeclareCalls tells which operations a component offers. The last
 * test leaves the check out and looks at run-time warnings instead.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/NameCheck.h"
#include "engine/ui/Button.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Offers "Open" under the string by which the button and the clip event refer to it.
class Receiver : public Behaviour<Receiver> {
  public:
    int opened = 0;
    void Open() { ++opened; }
    static void DeclareCalls(CallTable& t) { t.Add("Open", &Receiver::Open); }
};

// Uses names the way game components do: a state and a parameter on its animator, a path below
// itself, an object anywhere in the scene, a delayed call of its own.
class Wired : public Behaviour<Wired> {
  public:
    std::string state = "Open";
    std::string parameter = "IsOpen";
    std::string below = "Panel/Close";
    std::string anywhere = "Canvas/TopLimit";
    std::string later = "Later";

    void Later() {}
    static void DeclareCalls(CallTable& t) { t.Add("Later", &Wired::Later); }
    // Reads the fields when the check runs, so a name changed during the scene build shows up in
    // the report. Without an animator on the same object, the state and the parameter are passed
    // over.
    void DeclareNames(NameCheck& names) const override {
        if (auto* animator = GetComponent<Animator>()) {
            animator->DeclarePlays(names, state);
            animator->DeclareParameter(names, parameter);
        }
        names.Path(gameObject(), below);
        names.ScenePath(anywhere);
        // The last argument is the wording put before the name in the report, as in: delayed call
        // "Latre" is not an operation of Wired.
        names.Operation(*this, later, "delayed call");
    }
};

struct World {
    test::Harness h;
    Button* button = nullptr;
    Wired* wired = nullptr;
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("PopUp");

    // "Canvas/TopLimit" (inactive), "Target" with a Receiver, "Canvas/Buttons/Next" calling "Open" on
    // it, and "Popup" with an animator whose "Open" clip fades "Panel" and sends "Open" when done.
    explicit World(const std::function<void(World&)>& change = {}) {
        AnimationSystem::Ensure(h.runtime);
        controller->AddState("Closed");
        controller->AddBool("IsOpen");
        controller->AddState(
            "Open",
            ClipBuilder("PopUpOpen", 0.3f).Scale("Panel", {{0, 0.0f}, {0.3f, 1.0f}}).Event(0.3f, "Open"));
        h.Scene("Menu", [&](Runtime& rt) {
            GameObject& canvas = rt.CreateObject("Canvas");
            // Inactive, yet the check accepts Wired's scene path to it, whereas Runtime::Find
            // would not return it.
            rt.CreateObject("TopLimit", &canvas.transform()).SetActive(false);
            GameObject& target = rt.CreateObject("Target");
            target.AddComponent<Receiver>();
            GameObject& buttons = rt.CreateObject("Buttons", &canvas.transform());
            button = &rt.CreateObject("Next", &buttons.transform()).AddComponent<Button>();
            button->AddAction(&target, "Open");
            GameObject& popup = rt.CreateObject("Popup");
            popup.AddComponent<Receiver>();
            GameObject& panel = rt.CreateObject("Panel", &popup.transform());
            rt.CreateObject("Close", &panel.transform());
            popup.AddComponent<Animator>(controller);
            wired = &popup.AddComponent<Wired>();
            // Runs last in the builder, when button and wired are set, and while new objects still
            // go into this scene.
            if (change) change(*this);
        });
    }
    std::string Report() { return CheckSceneNames(h.runtime, h.runtime.activeScene()).Report(); }
};

TEST(NameCheck, AWellWiredSceneHasNothingToReport) {
    World w;
    EXPECT_EQ(w.Report(), "");
}

TEST(NameCheck, EachMistypedNameIsReportedWithItsSceneAndObject) {
    struct Case {
        const char* what;
        std::function<void(World&)> change;
        std::string problem;
    };
    // Every entry spoils one name and gives the full report, line end included. The case without a
    // target adds a second action and leaves the valid first one alone, so it too yields one line.
    const Case cases[] = {
        {"button operation", [](World& w) { w.button->onClick[0].operation = "Opn"; },
         "scene \"Menu\": object \"Canvas/Buttons/Next\": button operation \"Opn\" is not an operation of "
         "Receiver on \"Target\"\n"},
        {"button without target", [](World& w) { w.button->AddAction({}, "Open"); },
         "scene \"Menu\": object \"Canvas/Buttons/Next\": button operation \"Open\" has no target object\n"},
        {"animation state", [](World& w) { w.wired->state = "Opened"; },
         "scene \"Menu\": object \"Popup\": animation state \"Opened\" is not a state of the animator on "
         "\"Popup\" (controller \"PopUp\")\n"},
        {"animation parameter", [](World& w) { w.wired->parameter = "IsOpn"; },
         "scene \"Menu\": object \"Popup\": animation parameter \"IsOpn\" is not a parameter of the animator "
         "on \"Popup\" (controller \"PopUp\")\n"},
        {"path below", [](World& w) { w.wired->below = "Panel/Closer"; },
         "scene \"Menu\": object \"Popup\": path \"Panel/Closer\" finds nothing\n"},
        {"object in the scene", [](World& w) { w.wired->anywhere = "Canvas/BottomLimit"; },
         "scene \"Menu\": object \"Popup\": object \"Canvas/BottomLimit\" is not in the scene\n"},
        {"delayed call", [](World& w) { w.wired->later = "Latre"; },
         "scene \"Menu\": object \"Popup\": delayed call \"Latre\" is not an operation of Wired\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh World keeps the name spoiled by one case out of the report of the next.
        World w(c.change);
        EXPECT_EQ(w.Report(), c.problem);
    }
}

TEST(NameCheck, ClipsNameTheirEventsAndPathsOnEveryObjectThatPlaysThem) {
    // The state is added after Popup's animator was made. Both animators share the controller, so
    // the check sees the new clip on both objects.
    World w([](World& w) {
        w.controller->AddState("Shake", ClipBuilder("PopUpShake", 0.5f)
                                            .Rotation("Panel/Frame", {{0, 0.0f}, {0.5f, 10.0f}})
                                            .Event(0.5f, "ShakeDone"));
        // A second object with the same controller but none of its parts or receivers.
        w.h.runtime.CreateObject("Bare").AddComponent<Animator>(w.controller);
    });
    // Popup has the Panel and a receiver for "Open", so just the two names of PopUpShake fail
    // there. Bare has no children and no operations, so both names of both clips fail: 2 + 4 = 6
    // lines.
    EXPECT_EQ(
        w.Report(),
        "scene \"Menu\": object \"Popup\": clip \"PopUpShake\" animates \"Panel/Frame\", which is not there\n"
        "scene \"Menu\": object \"Popup\": clip \"PopUpShake\": animation event \"ShakeDone\" is not an "
        "operation of Receiver or Wired\n"
        "scene \"Menu\": object \"Bare\": clip \"PopUpOpen\" animates \"Panel\", which is not there\n"
        "scene \"Menu\": object \"Bare\": clip \"PopUpOpen\": animation event \"Open\" is not an operation "
        "of any component of \"Bare\"\n"
        "scene \"Menu\": object \"Bare\": clip \"PopUpShake\" animates \"Panel/Frame\", which is not there\n"
        "scene \"Menu\": object \"Bare\": clip \"PopUpShake\": animation event \"ShakeDone\" is not an "
        "operation of any component of \"Bare\"\n");
}

// The check comes on top of what happens at run time: a wrong name still only warns when it is used.
TEST(NameCheck, AtRunTimeWrongNamesStillOnlyWarn) {
    World w([](World& w) { w.button->onClick[0].operation = "Opn"; });
    // The click sends "Opn" to Target, which offers "Open"; the outcome is a warning in the log,
    // not an exception.
    w.button->OnPointerClick({});
    EXPECT_TRUE(w.h.log.Contains(LogLevel::Warning, "SendMessage 'Opn' to 'Target' has no receiver"));
    Animator& animator = *w.wired->GetComponent<Animator>();
    animator.Play("Opened");
    EXPECT_TRUE(w.h.log.Contains(LogLevel::Warning, "state 'Opened' could not be found"));
    // A Play that fails leaves the animator in the state it was in.
    EXPECT_EQ(animator.GetCurrentStateName(), "Closed");
}

}  // namespace
}  // namespace tt
