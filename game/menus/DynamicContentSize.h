#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tt {

// Lays its children out in a row (or a column) of equal items and sizes itself to hold them, so
// that a row grows with its content. The first child sets the item size; child 0 goes to the right
// end of a row and to the top of a column.
class DynamicContentSize : public Behaviour<DynamicContentSize> {
  public:
    bool isVertical = true;
    float itemSpacing = 10;
    // Measured from the first child by the layout.
    float itemSize = 0;

    // The layout runs at the end of this frame, once the children of this frame are in place.
    void SetSizeAndChildern();

    static void DeclareCalls(CallTable& t);

  private:
    Routine Layout();
};

}  // namespace tt
