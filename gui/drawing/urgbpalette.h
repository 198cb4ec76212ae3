#pragma once
// URgbPalette: the direct colour table of a display with more than 256
// colours. Every 24-bit value is its own index, so lookups answer their
// argument, there are no use counts to keep (the count operations answer 1)
// and nothing can be stored.

#include <cstdint>

#include "gui/drawing/uabstractpalette.h"

class URgbPalette : public UAbstractPalette
{
    CM_DECLARE_CLASS(URgbPalette, UAbstractPalette)
public:
    // Every 24-bit value.
    static constexpr int32_t kSize = 0x1000000;

    URgbPalette() = default;
    URgbPalette(const URgbPalette& other) = default;

    void update() override {}
    intptr_t getHandle() override { return handle; }
    int32_t getSize() override { return kSize; }
    int32_t countUsed() override { return kSize; }
    int32_t getColor(int32_t index) override { return index; }
    bool isValid() override { return true; }
    int32_t findColor(int32_t color) override { return color; }
    int32_t acquireColor(int32_t color) override { return color; }
    int32_t releaseColor(int32_t) override { return 1; }
    int32_t setColor(int32_t, int32_t) override { return 0; }
    void setColorAndCount(int32_t, int32_t, int32_t) override {}
    int32_t getUseCount(int32_t) override { return 1; }
    int32_t incrementUseCount(int32_t) override { return 1; }
    int32_t decrementUseCount(int32_t) override { return 1; }

private:
    intptr_t handle = 0;
};
