#pragma once
// URationalValueBox: a field for a fraction (a time signature, a note
// length): a text field showing and editing "numerator/denominator" between
// two up/down boxes, the left one stepping the numerator, the right one the
// denominator (1..10000; never below 1). The three are child views of the
// box, owned by the view tree; the box draws nothing of its own.
//
// The box's value is a rational value, or a proxy whose target is one;
// without a value the box makes and holds one.
//
// GUI thread only.

#include <cstdint>

#include "gui/text/utextdisplay.h"

class URationalValue;
class UTextEdit;
class UUpDownBox;

class URationalValueBox : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(URationalValueBox, UTextDisplay)
public:
    // Controller tags of the up/down boxes' values.
    static constexpr int32_t kNumeratorTag = 6;
    static constexpr int32_t kDenominatorTag = 7;
    // The largest numerator and denominator the boxes step to.
    static constexpr int32_t kPartMaximum = 10000;

    URationalValueBox(const FTypes::Rect& frame, uint32_t options, const char* name, UValue* value);
    CmObject* clone() const override;

    UTextEdit* getEdit() const { return edit; }
    UUpDownBox* getNumeratorBox() const { return numeratorBox; }
    UUpDownBox* getDenominatorBox() const { return denominatorBox; }
    // The rational value behind the box's value; null when there is none.
    URationalValue* getRational();

    // ----- UTextDisplay, UControl and UView -----------------------------------------------
    // Font and alignment go to the text field; the brush also to both boxes.
    void setFont(const UFont& newFont) override;
    void setAlignment(uint8_t bits) override;
    void setBrush(const UBrush& newBrush) override;
    // The text field takes the options without "border".
    void setOptions(uint32_t bits) override;
    // A box's step becomes the fraction's numerator or denominator; a change
    // of the fraction shows in the boxes.
    void update(CmObject* subject, int32_t message) override;
    // A value the user changes: the desktop may report it under the mouse.
    bool isValuePickable() override { return true; }
    // The children only.
    bool draw(const FTypes::Rect& update) override;
    // The children repaint themselves.
    bool redrawRect(const FTypes::Rect&) override { return true; }

private:
    void buildChildren();
    UUpDownBox* makePartBox(const FTypes::Rect& frame, int32_t minimum, int32_t tag, uint32_t attachment);

    UTextEdit* edit = nullptr;
    UUpDownBox* numeratorBox = nullptr;
    UUpDownBox* denominatorBox = nullptr;
};
