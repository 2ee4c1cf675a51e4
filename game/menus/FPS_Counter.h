#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

class Text;

// Shows the frames per second averaged over `updateInterval` on its object's text, coloured red when
// slow, yellow when middling and green when smooth; and, when given, the screen's size on another.
class FPS_Counter : public Behaviour<FPS_Counter> {
  public:
    static constexpr glm::vec4 Slow{1, 0, 0, 1};
    static constexpr glm::vec4 Middling{1, 1, 0, 1};
    static constexpr glm::vec4 Smooth{0, 1, 0, 1};

    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    Ref<Text> FPS_Text;
    Ref<Text> screenresolution;

    void Start() override;
    void Update() override;

    // "12.00 FPS" and its colour.
    static std::string Format(float fps);
    static glm::vec4 ColorFor(float fps);
};

}  // namespace tt
