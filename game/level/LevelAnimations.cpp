/*
 * Builds the animator controllers in code, each a set of named states with a clip of keyed values.
 * Four are built on the first call and kept in a function-local static, so later callers share one
 * object; the phase slides depend on a distance and are built anew on each call. The keys are
 * fixed values, so a state starts from its first key, not from where the object stands.
 */
#include "game/level/LevelAnimations.h"

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"

namespace tt::level {

namespace {

// The opening sequence waits 1.05 s after starting "ShowItems", so the strip is in and pressable
// before the injuries appear; keep this shorter than that wait.
constexpr float StripSeconds = 0.5f;
constexpr float SlideSeconds = 0.6f;
constexpr float ClockRoundSeconds = 1.3f;  // three rounds while the clock shows
constexpr float SettingsSeconds = 0.35f;
constexpr float TurnSeconds = 0.5f;
// A default state that is over at once.
constexpr float Instant = 0.01f;

// The idle clip gets no tracks, so its state moves nothing; the caller adds the moving states.
std::shared_ptr<AnimatorController> WithIdle(const std::string& name, const std::string& idle) {
    auto c = std::make_shared<AnimatorController>(name);
    c->AddState(idle, ClipBuilder(idle, Instant).Build());
    return c;
}

ClipPtr Slide(const std::string& name, float from, float to) {
    return ClipBuilder(name, SlideSeconds)
        .PositionX("", {{0, from}, {SlideSeconds, to}}, KeyMode::Smooth)
        .Build();
}

}  // namespace

ControllerPtr ItemStripController() {
    static const ControllerPtr controller = [] {
        auto c = WithIdle("ItemStrip", "ItemsHidden");
        // The event comes with the last key, so presses are taken only at full alpha. Its name
        // must match the one ItemStrip registers.
        c->AddState("ShowItems", ClipBuilder("ShowItems", StripSeconds)
                                     .GroupAlpha("", {{0, 0.0f}, {StripSeconds, 1.0f}})
                                     .Event(StripSeconds, "SetStripInteractable", true)
                                     .Build());
        return c;
    }();
    return controller;
}

ControllerPtr PhaseSlidesController(float distanceBetweenPhases) {
    const float d = distanceBetweenPhases;
    auto c = WithIdle("PhaseSlides", "PhasesIdle");
    // With pages 800 apart, the parent goes from 0 to -800 for the second page and from -800 to
    // -1600 for the third; the ways back swap the two values.
    c->AddState("Phase1To2", Slide("Phase1To2", 0, -d));
    c->AddState("Phase2To3", Slide("Phase2To3", -d, -2 * d));
    c->AddState("Phase3To2", Slide("Phase3To2", -2 * d, -d));
    c->AddState("Phase2To1", Slide("Phase2To1", -d, 0));
    return c;
}

ControllerPtr ClockController() {
    static const ControllerPtr controller = [] {
        auto c = WithIdle("Clock", "ClockIdle");
        // -360 shows the hand as 0 does, so the loop joins without a jump.
        c->AddState("SmallClockActive", ClipBuilder("SmallClockActive", ClockRoundSeconds)
                                            .Loop()
                                            .Rotation("Hand", {{0, 0.0f}, {ClockRoundSeconds, -360.0f}})
                                            .Build());
        return c;
    }();
    return controller;
}

ControllerPtr SettingsController() {
    static const ControllerPtr controller = [] {
        // Not built with WithIdle: the closed state must itself hold the buttons at scale 0.
        auto c = std::make_shared<AnimatorController>("Settings");
        c->AddState("SettingsClosed",
                    ClipBuilder("SettingsClosed", Instant).Scale("Buttons", {{0, 0.0f}}).Build());
        c->AddState("OpenSettings",
                    ClipBuilder("OpenSettings", SettingsSeconds)
                        .Scale("Buttons", {{0, 0.0f}, {SettingsSeconds, 1.0f}}, KeyMode::Smooth)
                        .Build());
        c->AddState("CloseSettings",
                    ClipBuilder("CloseSettings", SettingsSeconds)
                        .Scale("Buttons", {{0, 1.0f}, {SettingsSeconds, 0.0f}}, KeyMode::Smooth)
                        .Build());
        return c;
    }();
    return controller;
}

ControllerPtr TurnHandController() {
    static const ControllerPtr controller = [] {
        auto c = WithIdle("TurnHand", "HandFront");
        c->AddState("FrontToBackTurn", ClipBuilder("FrontToBackTurn", TurnSeconds)
                                           .RotationY("", {{0, 0.0f}, {TurnSeconds, 180.0f}})
                                           .Build());
        // Starts at the 180 degrees where the other turn ends, so alternating the two does not
        // jump.
        c->AddState("BackToFrontTurn", ClipBuilder("BackToFrontTurn", TurnSeconds)
                                           .RotationY("", {{0, 180.0f}, {TurnSeconds, 0.0f}})
                                           .Build());
        return c;
    }();
    return controller;
}

}  // namespace tt::level
