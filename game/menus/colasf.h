#pragma once
#include "engine/core/Component.h"
#include "engine/physics/TriggerHandler2D.h"

namespace tt {

// A contact counter whose count starts again at 0 with every scene that has one; contacts do not
// count yet.
class colasf : public Behaviour<colasf>, public TriggerHandler2D {
  public:
    TT_RUN_STATIC(int, count, 0);

    void Start() override { count = 0; }
    void OnTriggerEnter2D(Collider2D& /*other*/) override {}
};

}  // namespace tt
