#pragma once
// CKeyCode: the key record of the classic view classes. Modifier bits:
// 0x01 shift, 0x02 option, 0x04 control, 0x08 command (the toolkit has
// command at 0x04 and control at 0x08).

#include <cstdint>

#include "gui/keys/ukeycode.h"

struct CKeyCode
{
    static constexpr uint8_t kShift = 0x01;
    static constexpr uint8_t kOption = 0x02;
    static constexpr uint8_t kControl = 0x04;
    static constexpr uint8_t kCommand = 0x08;

    int32_t character = 0;
    uint8_t virt = 0;
    uint8_t modifier = 0;

    // Exchanges bits 0x04 and 0x08, keeping the others: the same swap works
    // in both directions.
    static constexpr uint8_t swapCommandAndControl(uint8_t bits)
    {
        return uint8_t((bits & ~0x0C) | ((bits & 0x04) << 1) | ((bits & 0x08) >> 1));
    }
    // The character byte sign-extended.
    static CKeyCode fromKey(const UKeyCode& key)
    {
        return {int32_t(static_cast<signed char>(key.character)), key.virtualKey, swapCommandAndControl(key.modifiers)};
    }
    UKeyCode toKey() const { return UKeyCode(char(character), virt, swapCommandAndControl(modifier)); }
};
