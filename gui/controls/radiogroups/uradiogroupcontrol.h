#pragma once
// URadioGroupControl: a control bound to a value with named options
// (normally a string list) that shows one button per option, stacked in
// equal cells (size / options, vertical or with 0x200 horizontal): a radio
// button titled with the option's text, or, with a bitmap collection, an
// "onoff" film-strip switch with the collection's bitmap of that position.
// Each button has a value of its own; the control keeps the buttons and its
// value in step.
//
// Ranges beyond kMaxButtons options get buttons for the first kMaxButtons
// only. GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class UBitmapCollection;

class URadioGroupControl : public UControl
{
    CM_DECLARE_CLASS_COMMON(URadioGroupControl, UControl)
public:
    static constexpr int32_t kHorizontal = 0x200;
    static constexpr int32_t kVertical = 0x100;
    static constexpr int32_t kMaxButtons = 1024;

    // Builds the buttons from the value; without a value, an empty string
    // list and no buttons. The collection is not owned.
    URadioGroupControl(const FTypes::Rect& frame, int16_t style, UValue* value, UBitmapCollection* bitmaps);
    // Empty, on (0, 0, 0, 0), bound to the value or a new integer value
    // 0..1; buttons can be added as children later.
    explicit URadioGroupControl(UValue* value);
    ~URadioGroupControl() override;
    // The view part, the bound value, the style and the collection; the copy
    // has no buttons of its own.
    CmObject* clone() const override;

    void update(CmObject* subject, int32_t message) override;

    int32_t getStyle() const { return style; }
    UBitmapCollection* getBitmaps() const { return bitmaps; }

private:
    void buildButtons();

    int32_t style = 0;
    UBitmapCollection* bitmaps = nullptr;
};
