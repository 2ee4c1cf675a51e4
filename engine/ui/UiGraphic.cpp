/*
 * Finds a graphic's RectTransform afresh on each call, caching nothing.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/ui/RectTransform.h"

namespace tt {

RectTransform* UiGraphic::rectTransform() const {
    return RectTransform::Of(&transform());
}

}  // namespace tt
