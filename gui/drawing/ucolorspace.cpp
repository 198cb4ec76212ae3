/*
 * Measures the display, creates the palette and the device colour space, and looks colours up in
 * that palette. Construction publishes the object through current first, then reads the screens,
 * then makes the two resources. Both lookups go through the palette, where -1 marks an empty
 * entry.
 */
#include "gui/drawing/ucolorspace.h"

#include <limits>

#include "gui/drawing/upalette.h"
#include "platform/graphics/platformdisplays.h"

// Made only by the platform controller, never by class name.
CM_DEFINE_CLASS_RECORD(UColorSpace, CmObject, nullptr, 0)

UColorSpace* UColorSpace::current = nullptr;

UColorSpace::UColorSpace()
{
    current = this;
    updateFromScreens();
    palette = new UPalette(kPaletteSize);
    cgColorSpace = CmRef<PlatformColorSpace>::adopt(PlatformColorSpace::createDeviceRGB());
}

UColorSpace::~UColorSpace()
{
    palette->release();
    // A newer instance may have taken over the pointer, and then it must stay.
    if (current == this)
        current = nullptr;
}

void UColorSpace::updateFromScreens()
{
    // These values stay when no active screen is deeper than 8 bits.
    depth = 8;
    pixelSize = 8;
    pixelType = 0;
    cmpCount = 1;
    cmpSize = 8;
    for (const PlatformDisplay& display : PlatformDisplays::getDisplays())
    {
        // Of two equally deep screens the first one listed wins.
        if (!display.isScreen || !display.isActive || display.pixelSize <= depth)
            continue;
        depth = display.pixelSize;
        pixelSize = display.pixelSize;
        pixelType = display.pixelType;
        cmpCount = display.cmpCount;
        cmpSize = display.cmpSize;
    }
    // Shifting a 32-bit value by 32 is undefined, hence the limit; depth 24 gives 16777216.
    numColors = depth <= 31 ? uint32_t(1) << depth : 0xFFFFFFFFu;
}

void UColorSpace::getPixelFormat(int16_t& size, int16_t& type, int16_t& componentCount, int16_t& componentSize) const
{
    size = pixelSize;
    type = pixelType;
    componentCount = cmpCount;
    componentSize = cmpSize;
}

int32_t UColorSpace::findPaletteIndex(int32_t color)
{
    return palette->findColor(color);
}

int32_t UColorSpace::findNearestPaletteIndex(int32_t color)
{
    // The entry whose 0xRRGGBB value lies nearest by squared distance; -1
    // when the palette holds no colour.
    auto channel = [](int32_t value, int shift) { return (value >> shift) & 0xFF; };
    int32_t best = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < palette->getSize(); ++i)
    {
        const int32_t entry = palette->getColor(i);
        if (entry == -1)
            continue;
        int64_t distance = 0;
        for (int shift : {16, 8, 0})
        {
            const int64_t d = channel(entry, shift) - channel(color, shift);
            distance += d * d;
        }
        // On a tie the lower index stays. For colour 0x102030, entry 0x112233 has distance 1 + 4 +
        // 9 = 14.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
