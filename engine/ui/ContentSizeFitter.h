#pragma once
#include "engine/core/Component.h"

namespace tt {

// Sizes its object to what the grid layout on the same object asks for, along the chosen axes (a
// list whose rows are added at run time grows with them). Applied each frame before the grid lays out.
class ContentSizeFitter : public Behaviour<ContentSizeFitter> {
  public:
    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    void FitNow();
};

}  // namespace tt
