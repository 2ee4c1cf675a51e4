#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace tt {

class Text;
class Image;

// Operations the animation clips of the scenes call at their frames: sounds, the loading scene, a
// popup of the level, the thermometer's readout and small picture and sorting switches.
class AnimEvents : public Behaviour<AnimEvents> {
  public:
    static constexpr const char* LoadingScene = "Loading";
    // The drill's and the extraction's sounds, under the names of the sound table.
    static constexpr const char* DrillSound = "BlanketSound";
    static constexpr const char* ExtractionSound = "PliersSound";
    static constexpr double ThermometerStep = 0.2;
    static constexpr int OrderInLayer = 2;

    double thermometerValue = 35.5;
    Ref<Text> thermometerText;
    Ref<Image> objectImage;
    SpritePtr transparentSprite;

    void LoadScene();
    void PlayButtonClickSound(bool playButtonSound);
    void PlaySound(const std::string& soundName);
    void PlayBurgijaSound();
    void StopBurgijaSound();
    void PlayVadjenjeZuba();
    void AddValueToThemometer();
    void SetOrderInLayer();
    // Opens the level's popup at this index of its menu manager's disabledObjects.
    void OpenPopup(int orderInDisabledObjects);
    void SetImageToBeTransparent();

    // One decimal, whatever the locale.
    static std::string Reading(double value);

    void DeclareNames(NameCheck& names) const override;
    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
