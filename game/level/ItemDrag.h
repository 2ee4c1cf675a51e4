#pragma once
#include "engine/core/Component.h"

namespace tt {

// An item's drag behaviour as the level controller meets it: the setup records the item's home
// through it once the item stands at its place, and switching it off locks the item.
class ItemDrag : public Component {
  public:
    // Takes the item's current place and scale as home.
    virtual void ItemDragAwake() = 0;
};

}  // namespace tt
