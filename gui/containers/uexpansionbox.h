#pragma once
// UExpansionBox: the small plus/minus box that expands and collapses a
// section. A 9 x 9 box centred in the view shows minus while the value is
// above its minimum and plus otherwise, unless the box style fixes the sign
// (then it works as a push switch); without a fixed sign a click toggles the
// value. An opaque box is filled with the back colour and framed with the
// pen colour; a transparent one gets the scheme's standard frame.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/buttons/uswitchbase.h"
#include "gui/drawing/ucolor.h"

class UExpansionBox : public USwitchBase
{
    CM_DECLARE_CLASS_COMMON(UExpansionBox, USwitchBase)
public:
    static constexpr int32_t kOpaque = 0x01;
    static constexpr int32_t kTransparent = 0x04;
    static constexpr int32_t kAlwaysMinus = 0x08;
    static constexpr int32_t kAlwaysPlus = 0x10;
    static constexpr int32_t kBoxSize = 9;

    UExpansionBox() = default;
    UExpansionBox(const FTypes::Rect& rect, UValue* value, int32_t boxStyle, uint32_t switchStyle);
    CmObject* clone() const override;

    void setBackColor(const UColor& color) { backColor = color; }
    void setPenColor(const UColor& color) { penColor = color; }
    static int32_t getBoxSize() { return kBoxSize; }
    // The sign shown now: true for minus.
    bool showsMinus();
    // The box in local coordinates, centred, an even extent reduced by one.
    URect getBoxRect() const;

    // Registers the skin control class "ExpansionBox"; the start-up hook
    // "UExpansionBox" runs it. A class already registered stays; true.
    static bool registerControlClass();

    bool draw(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;

private:
    int32_t boxStyle = kOpaque;
    UColor backColor = UColor::UColorNamed(UColor::kWhite);
    UColor penColor = UColor::UColorNamed(UColor::kBlack);
};
