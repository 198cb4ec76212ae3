/*
 * Gives the view builder default sizes, standard controls and skin bitmaps, each with a plain
 * fallback when there is no current scheme or description.
 */
#include "gui/skinbuilder/skincontrolparts.h"

#include "base/text/fstring.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"

URect withDefaultSize(const URect& rect, int32_t widthMetric, int32_t heightMetric)
{
    URect sized = rect;
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme)
        return sized;
    // A negative extent counts as zero. For left 10, right 10, top 10, bottom 40 only right is
    // replaced; the height of 30 stays.
    if (rect.right <= rect.left)
        sized.right = rect.left + scheme->getMetric(widthMetric);
    if (rect.bottom <= rect.top)
        sized.bottom = rect.top + scheme->getMetric(heightMetric);
    return sized;
}

UView* schemeControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    return scheme ? scheme->createControl(kind, rect, options, value, title) : nullptr;
}

UBitmap* bitmapNamed(UIWizard& wizard, const char* name, bool expand)
{
    UIDescription* description = wizard.peekDescription();
    if (!description || !name || !*name)
        return nullptr;
    if (!expand)
        return description->getBitmap(name, true);
    FString expanded(wizard.expandVariables(name));
    // Tested again after expansion, since a non-empty name can expand to nothing.
    return expanded.isEmpty() ? nullptr : description->getBitmap(expanded.text(), true);
}
