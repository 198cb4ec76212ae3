#pragma once
// UColorSelector: holds one colour and lets the user change it, through the
// system picker or the toolkit's own colour selector dialog. Every change of
// the colour is announced at once to the dependents (message kChanged).
//
// This platform has no colour picker of its own: the system picker is a hook
// (start colour in, chosen colour or a cancel out). The default hook runs the
// toolkit's dialog on a temporary selector and counts "OK" as a pick and
// "Cancel" or closing the window as a cancel.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/drawing/ucolor.h"

class UColorSelector : public CmObject
{
    CM_DECLARE_CLASS(UColorSelector, CmObject)
public:
    static constexpr int32_t kChanged = 1;
    static constexpr const char* kDefaultsGroup = "UColorSelector";
    static constexpr const char* kWindowLocationKey = "Window Location";

    // True and chosen set when the user picked a colour; false for a cancel.
    using SystemPicker = bool (*)(const UColor& start, UColor& chosen);

    // Black.
    explicit UColorSelector(bool useSystemPicker = false);
    // Copies the colour and announces it.
    UColorSelector(const UColor& color, bool useSystemPicker);
    UColorSelector(const UColorSelector& other);

    const UColor& getColor() const { return color; }
    // Copies the colour and announces it before returning.
    void setColor(const UColor& newColor);
    bool usesSystemPicker() const { return useSystemPicker; }

    // runSystemPicker or runDialog, as chosen at construction.
    bool run();
    // True when a colour was picked (then the selector's colour, announced);
    // false with the colour unchanged and no notice otherwise.
    bool runSystemPicker();
    // Runs the colour selector dialog modally on this selector; true once it
    // has closed, whichever way. The dialog writes the colour on "OK" and
    // "Apply".
    bool runDialog();

    // The picker runSystemPicker uses; null restores the default. Answers
    // the previous one.
    static SystemPicker setSystemPicker(SystemPicker picker);
    // The default picker.
    static bool pickWithDialog(const UColor& start, UColor& chosen);

    // Seeds the defaults group "UColorSelector" with "Window Location"
    // (300, 300) when the group is empty. True.
    static bool seedDefaults();

private:
    UColor color = UColor::UColorNamed(UColor::kBlack);
    bool useSystemPicker = false;
};
