#pragma once
// UAbstractPalette: the interface of the colour tables behind a colour
// space: the indexed table with use counts (UPalette), the direct table in
// which every 24-bit value is its own index (URgbPalette), and the palettes
// of bitmap files. Colours are 32-bit values (0xRRGGBB for RGB colours).

#include <cstdint>

#include "base/object/cmobject.h"

class UAbstractPalette : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(UAbstractPalette, CmObject)
public:
    UAbstractPalette() = default;
    UAbstractPalette(const UAbstractPalette& other) = default;

    // The object's dependency update stays reachable beside the palette's.
    using CmObject::update;
    // Brings a platform representation up to date.
    virtual void update() = 0;
    // update(), then the platform handle (widened to hold a pointer).
    virtual intptr_t getHandle() = 0;
    // The number of entries.
    virtual int32_t getSize() = 0;
    // The number of entries whose use count is not 0.
    virtual int32_t countUsed() = 0;
    virtual int32_t getColor(int32_t index) = 0;
    virtual bool isValid() = 0;
    // The index of the first entry holding color; -1 when none does.
    virtual int32_t findColor(int32_t color) = 0;
    // The index of color, its use count raised.
    virtual int32_t acquireColor(int32_t color) = 0;
    virtual int32_t releaseColor(int32_t color) = 0;
    virtual int32_t setColor(int32_t color, int32_t index) = 0;
    virtual void setColorAndCount(int32_t color, int32_t index, int32_t count) = 0;
    virtual int32_t getUseCount(int32_t index) = 0;
    // The new use count.
    virtual int32_t incrementUseCount(int32_t index) = 0;
    virtual int32_t decrementUseCount(int32_t index) = 0;
};
