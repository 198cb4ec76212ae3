#pragma once
// UCrossBox: a check box drawn by the scheme: a 13 x 13 frame with a cross
// when on. It keeps the class name of its base, "UCheckBoxBase".

#include "gui/controls/ucheckboxbase.h"

class UCrossBox : public UCheckBoxBase
{
public:
    static constexpr int32_t kBoxSize = 13;
    // Scheme frame kinds: normal, and disabled or pressed.
    static constexpr int32_t kFrameKind = 7;
    static constexpr int32_t kPressedFrameKind = 8;
    static constexpr int32_t kCrossColor = 13;
    static constexpr int32_t kCrossInset = 3;

    UCrossBox(const FTypes::Rect& frame, UValue* value, const char* name) : UCheckBoxBase(frame, value, name) {}

    void drawBox(UDrawPort& port) override;
    int32_t getBoxSize() override { return kBoxSize; }
};
