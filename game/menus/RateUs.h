#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatics.h"

namespace tt {

// The rate-us panel that shows itself now and then: at the third start of a scene holding this
// component and then at every second one, until the player has opened our store page from it
// ("RateUs").
class RateUs : public Behaviour<RateUs> {
  public:
    // Starts of a scene with this component in this run of the application, folded back to 2 when
    // the panel shows; 1 when the program starts.
    TT_RUN_STATIC(int, counter, 1);

    // The panel.
    Ref<GameObject> oth;

    void Start() override;

    void HideAllPanel();
    void GoingToStore();

    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
