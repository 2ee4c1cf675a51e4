#pragma once
#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/UiGraphic.h"

namespace tt {

// A text label drawn in the object's rectangle by the backend's fonts.
class Text : public Behaviour<Text, UiGraphic> {
  public:
    Text() { color = {0, 0, 0, 1}; }
    explicit Text(std::string text) : Text() { this->text = std::move(text); }

    std::string text;
    float fontSize = 32;  // canvas units
    TextAlign alignment = TextAlign::Center;
    bool bold = false;

    void Build(UiDrawContext& ctx) const override;
};

}  // namespace tt
