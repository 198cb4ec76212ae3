#pragma once
// UBitmapCheckBox: a check box whose box is one of six images of a film
// strip: the strip's frame height divided into six equal states, top to
// bottom: off, off pressed, off disabled, on, on pressed, on disabled.
// Without a film strip it draws no box and its box is 0 wide.
// UBitmapRadioButton: the same with radio behaviour, sized to its label
// when built. Both keep the class name "UCheckBoxBase".

#include "base/object/cmref.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/controls/ucheckboxbase.h"

class UBitmapCheckBox : public UCheckBoxBase
{
public:
    static constexpr int32_t kStateCount = 6;
    // Image indices of the states.
    static constexpr int32_t kOffImage = 0;
    static constexpr int32_t kOffPressedImage = 1;
    static constexpr int32_t kOffDisabledImage = 2;
    static constexpr int32_t kOnImage = 3;
    static constexpr int32_t kOnPressedImage = 4;
    static constexpr int32_t kOnDisabledImage = 5;

    // Holds a reference to the strip (which may be null).
    UBitmapCheckBox(const FTypes::Rect& frame, UValue* value, const char* name, UFilmStrip* strip);

    bool redrawRect(const FTypes::Rect& rect) override;
    void drawBox(UDrawPort& port) override;
    int32_t getBoxSize() override;

    UFilmStrip* getFilmStrip() const { return filmStrip.get(); }
    // The image of the control's current state.
    int32_t getStateImage();

private:
    CmRef<UFilmStrip> filmStrip;
};

class UBitmapRadioButton : public UBitmapCheckBox
{
public:
    UBitmapRadioButton(const FTypes::Rect& frame, UValue* value, const char* name, UFilmStrip* strip);
};
