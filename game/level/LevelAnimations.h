#pragma once
#include "engine/anim/AnimatorController.h"

// The animation controllers of the level's moving parts, with the state names the level controller
// plays. Every default state animates nothing and is over at once, so the first press after the
// scene starts is taken.
namespace tt::level {

// On the item strip, beside its fade group and an ItemStrip: "ItemsHidden" (default); "ShowItems"
// fades the strip in and then lets its items take presses.
ControllerPtr ItemStripController();

// On the parent of the phase pages and the items, which stand `distanceBetweenPhases` apart:
// "PhasesIdle" (default); "Phase1To2", "Phase2To3", "Phase3To2" and "Phase2To1" slide the parent
// so that the page named last stands where the first page stood.
ControllerPtr PhaseSlidesController(float distanceBetweenPhases);

// On the first child of the clock holder, whose child "Hand" is the clock's hand: "ClockIdle"
// (default); "SmallClockActive" turns the hand round, looping.
ControllerPtr ClockController();

// On the first child of the settings button holder, whose child "Buttons" holds the settings:
// "SettingsClosed" (default); "OpenSettings" pops the buttons out, "CloseSettings" back in.
ControllerPtr SettingsController();

// On the dentist's hand: "HandFront" (default); "FrontToBackTurn" and "BackToFrontTurn" turn it
// half round about the vertical axis, which mirrors it.
ControllerPtr TurnHandController();

}  // namespace tt::level
