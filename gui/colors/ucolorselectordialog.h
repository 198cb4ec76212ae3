#pragma once
// UColorSelectorDialog: the toolkit's own modal colour dialog, built in code:
// the 33 standard colours, a brightness ("Value") slider and box, red, green
// and blue sliders and boxes, a preview cell, a "#RRGGBB" text field and the
// buttons "Cancel", "Apply" and "OK". It works on 8-bit components and
// writes the colour into its selector on "OK" and "Apply".
//
// The brightness control keeps the proportions of a base colour: White at
// first, then the last colour set through the standard colours, the
// components or the text (White again whenever that colour is black).
//
// GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"
#include "gui/drawing/ucolor.h"

class UColorCell;
class UColorCellArray;
class UColorSelector;
class UColorValue;
class UIntValue;
class USlider;
class UValueBox;

class UColorSelectorDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UColorSelectorDialog, UModalDialog)
public:
    // The tags of the values whose controller the dialog is.
    enum Tag : int32_t
    {
        kOk = 0,
        kApply = 1,
        kCancel = 2,
        kStandardColor = 3,
        kBrightnessSlider = 4,
        kBrightnessBox = 5,
        kComponent = 6,
        kText = 7
    };

    // selector: a plain pointer; the selector outlives the dialog.
    UColorSelectorDialog(const FTypes::Rect& frame, UColorSelector* selector);
    // Gives the six values back after detaching the dialog from them.
    ~UColorSelectorDialog() override;
    // The dialog's settings, its selector and base colour; no native
    // window, controls or values of its own.
    UColorSelectorDialog(const UColorSelectorDialog& other)
        : UModalDialog(other), selector(other.selector), baseColor(other.baseColor)
    {
    }
    CmObject* clone() const override { return copiesOwnClass(this) ? new UColorSelectorDialog(*this) : nullptr; }

    // Change notices of the values, told apart by their tags.
    void update(CmObject* subject, int32_t message) override;

    // True once "OK" closed the dialog.
    bool wasAccepted() const { return accepted; }
    const UColor& getBaseColor() const { return baseColor; }

    UIntValue* getBrightnessValue() const { return brightnessValue; }
    UIntValue* getRedValue() const { return redValue; }
    UIntValue* getGreenValue() const { return greenValue; }
    UIntValue* getBlueValue() const { return blueValue; }
    UIntValue* getIndexValue() const { return indexValue; }
    UColorValue* getHexValue() const { return hexValue; }
    USlider* getValueSlider() const { return valueSlider; }
    UValueBox* getValueBox() const { return valueBox; }
    UColorCellArray* getStandardColors() const { return standardColors; }
    UColorCell* getPreviewCell() const { return previewCell; }

private:
    void build();
    // The colour of the three component values.
    UColor componentColor() const;
    void writeToSelector();
    void takeStandardColor();
    void applyBrightness(int32_t tag);
    void takeComponents();
    void takeText();
    void setBase(const UColor& color);

    UColorSelector* selector = nullptr;
    UColor baseColor = UColor::UColorNamed(UColor::kWhite);
    USlider* valueSlider = nullptr;
    UValueBox* valueBox = nullptr;
    UIntValue* brightnessValue = nullptr;
    UIntValue* redValue = nullptr;
    UIntValue* greenValue = nullptr;
    UIntValue* blueValue = nullptr;
    UIntValue* indexValue = nullptr;
    UColorValue* hexValue = nullptr;
    UColorCellArray* standardColors = nullptr;
    UColorCell* previewCell = nullptr;
    bool accepted = false;
};
