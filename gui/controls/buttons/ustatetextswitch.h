#pragma once
// UStateTextSwitch: a film-strip switch that writes one of two texts over
// its frame, each in its own font: the active text while the switch looks
// pressed (for "onoff" and "on": value on exclusive-or the pressed look),
// the normal text otherwise. Only the four plain kinds ("push", "button",
// "onoff", "on") write a text; the kind is the style word's low byte, so
// option bits such as "rollover" keep the texts. A disabled value shows
// the greyed frame alone.
//
// GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/urect.h"

class UStateTextSwitch : public USwitch
{
    CM_DECLARE_CLASS_COMMON(UStateTextSwitch, USwitch)
public:
    UStateTextSwitch() = default;
    // The text rect starts as the construction rectangle's size; both fonts
    // as initFonts sets them.
    UStateTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* normalText, const char* activeText,
                     UValue* value, uint32_t style);
    // Bound to a new boolean value.
    UStateTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* normalText, const char* activeText,
                     uint32_t style);
    CmObject* clone() const override;

    // Both fonts: the scheme's "largedata" font in black, without text
    // background.
    void initFonts();
    void setTextRect(const FTypes::Rect& rect);
    const URect& getTextRect() const { return textRect; }
    void setActiveFont(const UFont& newFont) { activeFont = newFont; }
    void setNormalFont(const UFont& newFont) { normalFont = newFont; }
    const char* getActiveText() const { return activeText.text(); }
    const char* getNormalText() const { return normalText.text(); }

    // The frame, then (for an enabled value) the text of the state, centred
    // in the text rect.
    bool draw(const FTypes::Rect& update) override;

private:
    // True: active, false: normal; none for the kinds without texts.
    bool showsActiveText(bool& active);

    UFont activeFont;
    UFont normalFont;
    FString activeText;
    FString normalText;
    URect textRect;
};
