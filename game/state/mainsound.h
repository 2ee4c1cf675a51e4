#pragma once
#include "engine/core/Component.h"

namespace tt {

// Keeps its object (a music player) across scene loads. The lower-case name is the one the
// scenes use.
class mainsound : public Behaviour<mainsound> {
  public:
    void Awake() override;
};

}  // namespace tt
