/*
 * Offers small, independent operations that are called by the names registered in DeclareCalls.
 * Most pass straight on to the runtime, the sound manager or the level's menu manager. The
 * thermometer value is the state carried from one call to the next. The operations that need a
 * canvas or a popup throw MissingReference when the scene does not provide it.
 */
#include "game/tools/AnimEvents.h"

#include <charconv>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/state/SoundManager.h"

namespace tt {

void AnimEvents::LoadScene() {
    runtime().LoadScene(LoadingScene);
}

void AnimEvents::PlayButtonClickSound(bool playButtonSound) {
    if (playButtonSound) SoundManager::PlaySound("ButtonClick");
}

void AnimEvents::PlaySound(const std::string& soundName) {
    SoundManager::PlaySound(soundName);
}

void AnimEvents::PlayBurgijaSound() {
    SoundManager::PlaySound(DrillSound);
}

void AnimEvents::StopBurgijaSound() {
    SoundManager::StopSound(DrillSound);
}

void AnimEvents::PlayVadjenjeZuba() {
    SoundManager::PlaySound(ExtractionSound);
}

// Text that does not fit the 32 characters, such as 1e300 written out in full, gives an empty
// string instead of a cut-off number.
std::string AnimEvents::Reading(double value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// From the initial 35.5 the first call stores 35.7 and shows 35.9.
void AnimEvents::AddValueToThemometer() {
    thermometerValue += ThermometerStep;
    // The readout runs a step ahead of the value it keeps.
    thermometerText->text = Reading(thermometerValue + ThermometerStep);
}

void AnimEvents::SetOrderInLayer() {
    // Only the direct parent is searched for the canvas, so moving this object deeper in the
    // hierarchy makes the call throw.
    Transform* parent = transform().parent();
    Canvas* canvas = parent ? parent->gameObject().GetComponent<Canvas>() : nullptr;
    if (!canvas)
        throw MissingReference("MissingReference: the parent of '" + gameObject().name() + "' has no canvas");
    canvas->overrideSorting = true;
    canvas->sortingOrder = OrderInLayer;
}

void AnimEvents::OpenPopup(int orderInDisabledObjects) {
    // The index is checked before it is used: with three disabled objects 0 to 2 open a popup,
    // while -1 and 3 throw and leave the menus as they were.
    LevelManager& level = LevelManager::levelManager.Require();
    MenuManager& menus = level.menuManager.Require();
    if (orderInDisabledObjects < 0 || std::size_t(orderInDisabledObjects) >= menus.disabledObjects.size())
        throw MissingReference("MissingReference: the level's menu manager has no disabled object " +
                               std::to_string(orderInDisabledObjects));
    menus.ShowPopUpMenu(menus.disabledObjects[std::size_t(orderInDisabledObjects)].get());
}

void AnimEvents::SetImageToBeTransparent() {
    objectImage->sprite = transparentSprite;
}

void AnimEvents::DeclareNames(NameCheck& names) const {
    names.SceneName(LoadingScene);
}

// Callers use these strings, so the spelling, "Themometer" included, has to stay in step with them
// even if a method is renamed.
void AnimEvents::DeclareCalls(CallTable& t) {
    t.Add("LoadScene", &AnimEvents::LoadScene);
    t.Add("PlayButtonClickSound", &AnimEvents::PlayButtonClickSound);
    t.Add("PlaySound", &AnimEvents::PlaySound);
    t.Add("PlayBurgijaSound", &AnimEvents::PlayBurgijaSound);
    t.Add("StopBurgijaSound", &AnimEvents::StopBurgijaSound);
    t.Add("PlayVadjenjeZuba", &AnimEvents::PlayVadjenjeZuba);
    t.Add("AddValueToThemometer", &AnimEvents::AddValueToThemometer);
    t.Add("SetOrderInLayer", &AnimEvents::SetOrderInLayer);
    t.Add("OpenPopup", &AnimEvents::OpenPopup);
    t.Add("SetImageToBeTransparent", &AnimEvents::SetImageToBeTransparent);
}

}  // namespace tt
