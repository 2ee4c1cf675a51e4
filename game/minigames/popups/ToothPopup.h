#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

class HoldItemOverItem;

// An entry of a replacement-tooth popup ("Tooth1Select" for the first gap, "Tooth2Select" for the
// second): its button fits the tooth its own image shows into the gap the clamp tool left, mirrored
// for the second gap. A popup takes one choice; once both gaps are filled the clamp tool's done mark
// plays.
class ToothPopup : public Behaviour<ToothPopup> {
  public:
    static constexpr const char* FirstPopup = "Tooth1Select";
    static constexpr const char* SecondPopup = "Tooth2Select";
    static constexpr const char* FirstGap = "RottenTooth1";
    static constexpr const char* SecondGap = "RottenTooth2";
    // Under each gap: the new tooth, hidden until it is fitted; its second child is the picture.
    static constexpr const char* NewTooth = "NewTooth";
    static constexpr int NewToothPicture = 1;

    Ref<HoldItemOverItem> clampItem;
    Ref<GameObject> popup;

    // Bound to the entry's button.
    void ToothSelected();

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    GameObject& Gap(const char* name) const;
    void Fit(GameObject& gap, bool mirrored) const;
};

}  // namespace tt
