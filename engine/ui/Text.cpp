/*
 * Draws a label by queuing its string with a tinted colour.
 */
#include "engine/ui/Text.h"

#include "engine/ui/UiDrawContext.h"

namespace tt {

void Text::Build(UiDrawContext& ctx) const {
    ctx.AddText(ctx.rect, text, fontSize, color * tint(), alignment, bold);
}

}  // namespace tt
