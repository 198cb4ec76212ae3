#pragma once
// USegmentedValueBox: a reduced value field that paints only its background
// and keeps its value's text up to date (refreshed on every change of the
// value) without drawing it. It takes every key and hands clicks only to its
// child views.
//
// GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/text/utextdisplay.h"

class USegmentedValueBox : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(USegmentedValueBox, UTextDisplay)
public:
    // The field width of a box with a title, at most the view's width.
    static constexpr int32_t kTitledFieldWidth = 100;

    // The background is the scheme's "datafieldback"; the value's text is
    // read at once.
    USegmentedValueBox(const FTypes::Rect& frame, uint32_t options, const char* name, UValue* value);
    CmObject* clone() const override;

    // The value's text as last seen.
    const FString& getText() const { return text; }

    // ----- UTextDisplay, UControl and UView -----------------------------------------------
    // A change of the value refreshes the text.
    void update(CmObject* subject, int32_t message) override;
    // The field's background, no text.
    bool draw(const FTypes::Rect& update) override;
    void drawText(UDrawDevice&, const URect&) override {}
    bool onKeyDown(const UKeyCode&) override { return true; }
    bool onMouseDown(const FTypes::Point& where) override { return UView::onMouseDown(where); }
    void onLostFocus() override { invalidate(); }
    bool redrawRect(const FTypes::Rect& rect) override { return UView::redrawRect(rect); }
    // A value box: the desktop may report its value under the mouse.
    bool isValuePickable() override { return true; }

private:
    FString text;
    FString text2;
    int32_t state = 0;
};
