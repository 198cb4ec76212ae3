#pragma once
// UTransparentButton: a button without a film strip. It paints the scheme's
// button face and a bevel (sunken while on), an optional icon (the switch's
// bitmap) and an optional caption (the view's name). With "rollover" the
// face and bevel appear only while the pointer is on it or it is lit; with
// "nodraw" it paints only what lights up, or nothing without "rollover".
// The mouse, key and wheel handling are the switch base's; no size change.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/buttons/uswitchbase.h"

class UTransparentButton : public USwitchBase
{
    CM_DECLARE_CLASS_COMMON(UTransparentButton, USwitchBase)
public:
    // The caption starts this far right of the icon, which sits this far
    // from the left edge.
    static constexpr int32_t kIconGap = 3;

    UTransparentButton() = default;
    // Bound to a new boolean value; the icon is shared (a reference taken).
    UTransparentButton(const FTypes::Rect& frame, UBitmap* icon, uint32_t style);
    // Bound to a new boolean value; the title becomes the view's name.
    UTransparentButton(const FTypes::Rect& frame, const char* title, uint32_t style);
    UTransparentButton(const FTypes::Rect& frame, UValue* value, UBitmap* icon, uint32_t style, const char* title);
    CmObject* clone() const override;

    bool draw(const FTypes::Rect& update) override;
    // False when not shown; otherwise the area is invalidated and the window
    // draws at once unless drawing is deferred.
    bool redrawRect(const FTypes::Rect& rect) override;
};
