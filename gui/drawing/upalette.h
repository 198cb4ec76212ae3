#pragma once
// UPalette: an indexed table of 32-bit colour values with a use count per
// entry. Every entry starts as -1 (no colour) with count 0. The changed flag
// is set when a stored colour changes or a use count falls to 0, and after
// construction; whoever builds a platform palette from the table clears it.
//
// Indexes are taken as unsigned: any index outside 0..size-1, negative ones
// included, reads 0 and changes nothing.

#include <cstdint>

#include "gui/drawing/uabstractpalette.h"

class UPalette : public UAbstractPalette
{
    CM_DECLARE_CLASS(UPalette, UAbstractPalette)
public:
    static constexpr int32_t kDefaultSize = 256;

    // size entries (none for a negative size).
    explicit UPalette(int32_t size = kDefaultSize);
    UPalette(const UPalette& other);
    UPalette& operator=(const UPalette&) = delete;
    ~UPalette() override;

    // Nothing to bring up to date: there is no platform palette.
    void update() override {}
    intptr_t getHandle() override;
    int32_t getSize() override { return size; }
    int32_t countUsed() override;
    int32_t getColor(int32_t index) override;
    bool isValid() override { return true; }
    int32_t findColor(int32_t color) override;
    // When no entry holds color: 0, and no count changes.
    int32_t acquireColor(int32_t color) override;
    // decrementUseCount of the first entry holding color.
    int32_t releaseColor(int32_t color) override;
    // storeColor, then incrementUseCount; answers the new count.
    int32_t setColor(int32_t color, int32_t index) override;
    // storeColor, then storeUseCount.
    void setColorAndCount(int32_t color, int32_t index, int32_t count) override;
    int32_t getUseCount(int32_t index) override;
    // 0 for an index outside the table.
    int32_t incrementUseCount(int32_t index) override;
    // Lowers a count above 0 (reaching 0 sets the changed flag) and answers
    // the new count; 0 for an index outside the table or a count already 0.
    int32_t decrementUseCount(int32_t index) override;

    // Stores color at index when it differs from the entry (and sets the
    // changed flag then).
    void storeColor(int32_t color, int32_t index);
    void storeUseCount(int32_t index, int32_t count);

    bool isChanged() const { return changed; }
    void setChanged(bool on) { changed = on; }

private:
    bool holds(int32_t index) const { return uint32_t(index) < uint32_t(size); }

    int32_t* colors = nullptr;
    int32_t* useCounts = nullptr;
    int32_t size = 0;
    bool changed = true;
    intptr_t handle = 0;
};
