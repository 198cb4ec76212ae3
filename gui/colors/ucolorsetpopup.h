#pragma once
// UColorSetPopup: an option pop-up whose face is filled with the chosen
// colour of a colour set. Its integer value holds the choice: -1 for the
// default colour, 0 and up for an entry of the set. A click opens a
// UColorSetView in the pop-up selector window, its first swatch the default
// colour (the set's entry defaultIndex, or defaultColor when that is -1).
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"
#include "gui/optionmenus/uoptionpopup.h"

class UColorSet;

class UColorSetPopup : public UOptionPopup
{
    CM_DECLARE_CLASS_COMMON(UColorSetPopup, UOptionPopup)
public:
    // Option bits besides the text display's.
    static constexpr uint32_t kBaseOptions = 0x8200;       // always added
    static constexpr uint32_t kHideDefault = 0x00400000;   // draw nothing while the value is -1
    static constexpr uint32_t kHideDisabled = 0x00800000;  // draw nothing while disabled
    static constexpr uint32_t kNoPopup = 0x01000000;       // the pop-up does not open
    static constexpr uint32_t kArrow = 0x02000000;         // a small arrow on the face
    static constexpr uint32_t kPassWheel = 0x08000000;     // "Wheel" goes on unhandled
    static constexpr int32_t kCellWidth = 22;
    // The face lightness (0..255) up to which the arrow is White.
    static constexpr int32_t kDarkFaceLightness = 109;

    // Takes a reference to the set.
    UColorSetPopup(UColorSet* set, const FTypes::Rect& frame, uint32_t options, UValue* value);
    // The same set (a reference of its own), value, default index and colour.
    CmObject* clone() const override;

    void setDefaultIndex(int32_t index);
    void setDefaultColor(const UColor& color);
    int32_t getDefaultIndex() const { return defaultIndex; }
    // defaultColor while defaultIndex is -1, else the set's colour there.
    UColor getDefaultColor() const;
    UColorSet* getColorSet() const { return colorSet.get(); }

    bool draw(const FTypes::Rect& update) override;
    int32_t handleMessage(FMessage* message) override;
    // The view's swatches beside the control's top-right corner; a pick sets
    // the value and tells its controller. False (nothing opened) with
    // kNoPopup.
    bool openPopup() override;

private:
    CmRef<UColorSet> colorSet;
    int32_t defaultIndex = -1;
    UColor defaultColor;
};
