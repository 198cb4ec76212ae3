/*
 * Recolours a source bitmap from a theme item and keeps the result in a delegate that does the
 * drawing. Both constructors go through attach, which makes the delegate, registers with the
 * manager and fills the pixels once; later changes arrive through colorThemeChanged and end in
 * retint. During static initialisation the factory is handed to the skin, so theme bitmaps can be
 * made from its resources.
 */
#include "gui/themes/ucolorthemebitmap.h"

#include <algorithm>

#include "gui/bitmaps/udibitmap.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/themes/ucolorthememanager.h"
#include "platform/graphics/platformpixels.h"

CM_DEFINE_CLASS_RECORD(UColorThemeBitmap, UDelegatedBitmap, nullptr, 0)

namespace
{

// A tinted component: 0 below 0, 255 above 1, else truncated x 255.
uint8_t tintComponent(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(value * 255.0f);
}

}  // namespace

UColorThemeBitmap::UColorThemeBitmap(UDIBitmap* source, const char* itemName)
    : UDelegatedBitmap(nullptr), source(CmRef<UDIBitmap>::retain(source)), itemName(itemName)
{
    attach();
}

// The base gets no delegate from other, so the copy fills pixels of its own.
UColorThemeBitmap::UColorThemeBitmap(const UColorThemeBitmap& other)
    : UDelegatedBitmap(nullptr), IColorThemeDependent(other), source(other.source), itemName(other.itemName)
{
    attach();
}

void UColorThemeBitmap::attach()
{
    const UPoint size(source ? source->getWidth() : 0, source ? source->getHeight() : 0);
    // retint gives up without a delegate, so this comes before it. A null source gives an empty
    // bitmap.
    delegate = CmRef<UBitmap>::adopt(new UDIBitmap(size, 32));
    UColorThemeManager& manager = UColorThemeManager::instance();
    manager.addDependent(this, 0);
    retint(*manager.getCurrentTheme()->findItem(getItemName(), true));
}

UColorThemeBitmap::~UColorThemeBitmap()
{
    // The manager keeps a plain pointer, which must not outlive this object.
    UColorThemeManager::instance().removeDependent(this);
}

// Starts from the source each time, not from the last result, so repeated tints do not build up.
void UColorThemeBitmap::retint(const UColorThemeItem& item)
{
    auto* target = static_cast<UDIBitmap*>(delegate.get());
    if (!source || !target)
        return;
    const int32_t width = std::min(target->getWidth(), source->getWidth());
    const int32_t height = std::min(target->getHeight(), source->getHeight());
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = source->getRow(y);
        uint8_t* to = target->getRow(y);
        if (!from || !to)
            break;
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = PlatformPixels::read(from, x);
            const float luminance =
                float(PlatformPixels::redOf(pixel) + PlatformPixels::greenOf(pixel) + PlatformPixels::blueOf(pixel)) /
                765.0f;
            // Clamping applies to the product: a pure red pixel has luminance 1/3 and an item red
            // of 0.5 gives 42, while an item red of 2.0 at luminance 0.25 gives 127.
            PlatformPixels::write(to, x,
                                  PlatformPixels::make(PlatformPixels::alphaOf(pixel),
                                                       tintComponent(luminance * item.getRed()),
                                                       tintComponent(luminance * item.getGreen()),
                                                       tintComponent(luminance * item.getBlue())));
        }
    }
    // The delegate's cached image still shows the old tint until it is
    // marked changed.
    target->pixelsChanged();
}

void UColorThemeBitmap::colorThemeChanged(UColorTheme* theme, UColorThemeItem* item)
{
    if (item)
    {
        // The match is by name, so changes to other items cost no refill.
        if (FString(item->getName()).compareCString(getItemName()) == 0)
            retint(*item);
        return;
    }
    if (theme)
        retint(*theme->findItem(getItemName(), true));
}

UBitmap* UColorThemeBitmap::create(UDIBitmap* source, const char* itemName)
{
    return new UColorThemeBitmap(source, itemName);
}

namespace
{
// The skin's "themebitmap" resources are made here.
[[maybe_unused]] const bool registeredWithSkin = (setSkinThemeBitmapFactory(&UColorThemeBitmap::create), true);
}  // namespace
