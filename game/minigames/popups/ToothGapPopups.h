#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

class HoldItemOverItem;

// Once the clamp tool has pulled both rotten teeth and is let go, offers the replacement teeth: the
// first gap's popup, then the second's, one at a time through the menu manager, with the treatment's
// other tools locked until both gaps are filled. The gap being filled shows its marker.
class ToothGapPopups : public Behaviour<ToothGapPopups> {
  public:
    static constexpr const char* GapMarker = "Marker";

    Ref<HoldItemOverItem> clampItem;
    Ref<GameObject> toothOnePopup;
    Ref<GameObject> toothTwoPopup;

    void Update() override;

    void DeclareNames(NameCheck& names) const override;

  private:
    // Latched: filling a gap counts the clamp tool's spots as unfinished again.
    bool teethPulled_ = false;
};

}  // namespace tt
