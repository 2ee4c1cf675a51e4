#pragma once
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "game/scenes/LevelLayout.h"

namespace tt {
class LevelManager;
}  // namespace tt

// The level scene's builder: the one place that makes the objects the level controller works and
// wires every one of its handles. The game's treatment and the tests' small treatments differ only in
// what a LevelDesign gives it: the items, the patients and the distance between the phase pages.
namespace tt::levelscene {

// The settings button's holder, from the top right corner; the main buttons stand under it.
inline constexpr glm::vec2 SettingsButtonPlace{-80, -80};

// The items of the level, for the level controller.
struct LevelItems {
    std::vector<Ref<GameObject>> allItems;  // by item number
    std::vector<Ref<GameObject>> outerItems;
};

// Where the items' builder puts the items and what their buttons talk to.
struct ItemPlaces {
    Runtime& runtime;
    Transform& items;     // the strip's item parent, whose items lock and unlock as a group
    Transform& injuries;  // the spots on the patient, shown once the mouth is open
    Transform& popups;
    GameObject& level;          // the level controller's object
    GameObject& canvas;         // the menu manager's object
    Transform& tutorial;        // a taping tool shows what it is here
    GameObject& buttonsHolder;  // a held tool hides it
    Transform& sideTools;       // beside the strip's pages: side tools do not slide with them
};

struct LevelDesign {
    int distanceBetweenPhases = DistanceBetweenPhases;
    // Builds every item of the level (by default the game's tools).
    std::function<LevelItems(const ItemPlaces&)> items;
    // One template per patient, by patient index (by default the game's patients).
    std::function<std::vector<Ref<GameObject>>(Runtime&)> characters;
};

// Builds the level scene of `design` into the running scene build: camera, canvas and menu manager,
// the patient's holder, the item strip with its pages, the phase and settings buttons, the clock, the
// pause panel, the items and the patient templates, and the level controller wired to all of it. The
// controller runs its creation step when the scene build is over.
LevelManager& BuildLevel(Runtime& runtime, const LevelDesign& design = {});

// The game's tools (see LevelTools.cpp for the item numbers).
LevelItems BuildLevelItems(const ItemPlaces& at);

// The game's patients: one template per patient, by patient index.
std::vector<Ref<GameObject>> BuildPatientTemplates(Runtime& runtime);

}  // namespace tt::levelscene
