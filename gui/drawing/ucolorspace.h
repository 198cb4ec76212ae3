#pragma once
// UColorSpace: the display as the drawing code sees it: the pixel format of
// the deepest active screen, a 256-entry palette and the device RGB colour
// space in which every platform colour and image of the toolkit is made.
//
// One exists while the GUI runs: the constructor makes it `current`, the
// destructor clears that. It is not copied.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "platform/graphics/platformcolorspace.h"

class UPalette;

class UColorSpace : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UColorSpace, CmObject)
public:
    static constexpr int32_t kPaletteSize = 256;

    UColorSpace();
    ~UColorSpace() override;
    UColorSpace(const UColorSpace&) = delete;
    UColorSpace& operator=(const UColorSpace&) = delete;
    // Not copied: null.
    CmObject* clone() const override { return nullptr; }

    // The one colour space, or null.
    static UColorSpace* current;

    // Reads the pixel format of the deepest active screen: depth at least 8,
    // numColors 2^depth (0xFFFFFFFF from 32 bits on).
    void updateFromScreens();

    uint32_t getNumColors() const { return numColors; }
    int32_t getDepth() const { return depth; }
    UPalette* getPalette() const { return palette; }
    void getPixelFormat(int16_t& size, int16_t& type, int16_t& componentCount, int16_t& componentSize) const;
    PlatformColorSpace* getCGColorSpace() const { return cgColorSpace.get(); }

    // The palette's exact and nearest lookups of a 32-bit colour value.
    int32_t findPaletteIndex(int32_t color);
    int32_t findNearestPaletteIndex(int32_t color);

    // Nothing to do: bitmaps hold no palette entries and the headless display
    // does not change.
    void releaseBitmapColors() {}
    void displayChanged() {}

private:
    UPalette* palette = nullptr;
    uint32_t numColors = 256;
    int32_t depth = 8;
    int16_t pixelSize = 8;
    int16_t pixelType = 0;
    int16_t cmpCount = 1;
    int16_t cmpSize = 8;
    CmRef<PlatformColorSpace> cgColorSpace;
};
