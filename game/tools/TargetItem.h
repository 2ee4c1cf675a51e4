#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace tt {

// A spot of the teeth that takes pictures chosen for it: the hold-over-target tool puts the chosen
// pictures into these two images before it plays the spot's "Active" animation. No behaviour of its
// own.
class TargetItem : public Behaviour<TargetItem> {
  public:
    Ref<Image> imageHolderForAnimatedSprite;
    Ref<Image> imageHolderForAnimatedSprite2;
};

}  // namespace tt
