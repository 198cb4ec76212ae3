#pragma once
// UDibPalette: the fixed palette read from an image file: entries 0x00RRGGBB,
// owned, filled through storeEntry while reading and never changed through
// the palette interface (its setters and use counts do nothing).

#include <cstdint>
#include <vector>

#include "gui/drawing/uabstractpalette.h"

class UColor;

class UDibPalette : public UAbstractPalette
{
    CM_DECLARE_CLASS(UDibPalette, UAbstractPalette)
public:
    // count zero entries; none for a count of 0 or less.
    explicit UDibPalette(int32_t count = 0);
    UDibPalette(const UDibPalette& other) = default;

    // Stores value when index, taken unsigned, is below the count.
    void storeEntry(int32_t index, uint32_t value);
    // The entry; 0 when index, taken unsigned, is not below the count.
    uint32_t getEntry(int32_t index) const;
    // For 0 <= index < count: the entry's colour, true.
    bool getEntryColor(int32_t index, UColor& color) const;

    void update() override {}
    intptr_t getHandle() override { return 0; }
    int32_t getSize() override { return int32_t(entries.size()); }
    int32_t countUsed() override { return int32_t(entries.size()); }
    int32_t getColor(int32_t index) override { return int32_t(getEntry(index)); }
    bool isValid() override { return true; }
    int32_t findColor(int32_t color) override;
    int32_t acquireColor(int32_t) override { return -1; }
    int32_t releaseColor(int32_t) override { return -1; }
    int32_t setColor(int32_t, int32_t) override { return 0; }
    void setColorAndCount(int32_t, int32_t, int32_t) override {}
    int32_t getUseCount(int32_t) override { return 0; }
    int32_t incrementUseCount(int32_t) override { return 0; }
    int32_t decrementUseCount(int32_t) override { return 0; }

private:
    std::vector<uint32_t> entries;
};
