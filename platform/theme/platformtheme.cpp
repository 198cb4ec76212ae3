#include "platform/theme/platformtheme.h"

#include "platform/graphics/platformgraphicscontext.h"

namespace PlatformTheme
{

void fillDialogBackground(PlatformGraphicsContext& context, float x, float y, float width, float height)
{
    constexpr float kGrey = float(0xEC) / 255.0f;
    context.saveGState();
    context.setShadow(0, 0, 0, nullptr);
    context.setAlpha(1.0f);
    context.setFillColor(kGrey, kGrey, kGrey, 1.0f);
    context.fillRect(x, y, width, height);
    context.restoreGState();
}

}  // namespace PlatformTheme
