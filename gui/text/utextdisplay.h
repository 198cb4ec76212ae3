#pragma once
// UTextDisplay: the toolkit's one-line data field. It shows the text of its
// value in a field area (the view's size rect), optionally framed, with a
// unit after the text ("text unit") and a title (the view's name) beside the
// field inside the frame: to its right, left-aligned, or with kTitleRight to
// its left, right-aligned. Text-like controls derive from it and change
// what is shown through getDisplayText, drawText and getTextFont.
//
// Colours, fonts and metrics are the current scheme's and are read on
// every draw unless setFont / setBrush gave the display its own.
//
// A click on an enabled value with a controller sends "TD Mouse Down" (the
// 64-bit "Tag" of the value and the display as "Control") to that
// controller. The mouse wheel never changes a text display's value.
//
// GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/controls/ucontrol.h"
#include "gui/drawing/ubrush.h"
#include "gui/fonts/ufont.h"

class UDrawDevice;
class UScheme;

class UTextDisplay : public UControl
{
    CM_DECLARE_CLASS_COMMON(UTextDisplay, UControl)
public:
    // The options word (bits the display does not read belong to subclasses).
    static constexpr uint32_t kBorder = 0x1;
    static constexpr uint32_t kNoTitle = 0x2;
    static constexpr uint32_t kTitleRight = 0x4;
    static constexpr uint32_t kHideInactive = 0x8;
    static constexpr uint32_t kSizeDisplay = 0x10;
    static constexpr uint32_t kLed = 0x20;
    static constexpr uint32_t kLedMixMap = 0x40;
    static constexpr uint32_t kFitString = 0x80;
    static constexpr uint32_t kNoNavigation = 0x100;
    static constexpr uint32_t kTransparent = 0x200;
    static constexpr uint32_t kShowDefault = 0x400;
    static constexpr uint32_t kDoubleClick = 0x800;
    static constexpr uint32_t kAutoTooltip = 0x1000;
    static constexpr uint32_t kNoDraw = 0x2000;
    static constexpr uint32_t kAcceptsDrops = 0x4000;
    // Own attribute bits.
    static constexpr uint8_t kOwnBrush = 0x1;
    static constexpr uint8_t kOwnFont = 0x2;
    // The field width that asks for one derived from the title.
    static constexpr int32_t kWidthFromTitle = -1;

    // Options, field width and alignment 0, bound to a new 0..100 integer.
    UTextDisplay();
    // A null value binds a new empty string value that the display alone
    // holds. The name is the title.
    UTextDisplay(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth);
    // Bound to the same value; font, brush, alignment, attributes, options,
    // field width and unit copied.
    CmObject* clone() const override;

    // ----- own virtual operations -------------------------------------------------
    // The field's own font in text mode 1; with kLedMixMap its colour stays
    // the scheme's "datafieldfore". No redraw.
    virtual void setFont(const UFont& newFont);
    virtual void setAlignment(uint8_t bits) { alignment = bits; }
    // The field's own background brush. No redraw.
    virtual void setBrush(const UBrush& newBrush);
    virtual void setOptions(uint32_t bits) { options = bits; }
    virtual uint32_t getOptions() { return options; }
    // At most the frame width; then the field area follows.
    virtual void setFieldWidth(int32_t width);
    // The value's text; empty while the value is disabled under
    // kHideInactive.
    virtual void getDisplayText(FString& out);
    // To the value (fromString) while it is enabled.
    virtual void setText(const char* text);
    virtual void setUnit(const char* text) { unit = text ? text : ""; }
    // The font of the value's text: one shared object that the next call
    // overwrites.
    virtual UFont* getTextFont();
    // The text, its unit and the shortening, in rect of the port.
    virtual void drawText(UDrawDevice& port, const URect& rect);

    // ----- UView and UControl --------------------------------------------------------
    // The field: background and text, then the children.
    bool draw(const FTypes::Rect& update) override;
    // The frame around the field and the title, in frame coordinates.
    bool drawBackground(const FTypes::Rect& update) override;
    UBrush* getBackground() override { return &brush; }
    // "Wheel" is not handled; the rest as UControl.
    int32_t handleMessage(FMessage* message) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    void showFocus(bool) override {}
    // With kAcceptsDrops: a drag whose first item is or converts to a text
    // shows the copy cursor, and dropping it sets the text (setText) and
    // answers kDropTaken. Without the option every drop is refused.
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragLeave(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragOver(const FTypes::Point& where, UDragPack* drag) override;
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;
    void setName(const char* name) override;
    bool setRect(const FTypes::Rect& frame, bool redraw) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    // Hugs field and title; nothing without a title.
    bool sizeToFit(int32_t marginX = 0, int32_t marginY = 0) override;
    void updateSize() override;
    bool isValuePickable() override { return false; }

    // ----- for subclasses -------------------------------------------------------------
    // The view's scheme; a default one while there is none, so that a
    // display never draws without colours and fonts.
    UScheme& scheme();
    uint8_t getAlignment() const { return alignment; }
    int32_t getFieldWidth() const { return fieldWidth; }
    const FString& getUnit() const { return unit; }
    uint8_t getOwnAttributes() const { return ownAttributes; }
    // Scheme brush, font and colour of the field, and the field width from
    // the title.
    void applyScheme();
    // The title beside the field area r (frame coordinates).
    void drawLabel(UDrawDevice& port, const URect& r);
    // 0 transparent without a border; else 3 for left-aligned text, else 1.
    int32_t getTextInset();
    // The own brush, else the scheme's "datafieldledback" (kLed) or
    // "datafieldback".
    UBrush* getBackgroundBrush();
    void applyBackgroundBrush(UDrawDevice& port);
    void applyTextFont(UDrawDevice& port);
    // Gives copy (made on this display's frame, options, value, name and
    // field width) the rest of the display part: font, brush, alignment,
    // own-attribute bits, unit, tool tip and attachment. Clones of the
    // subclasses use it too.
    void copyDisplayPartTo(UTextDisplay& copy) const;

private:
    // The title's width in the label font, and that font.
    int32_t getTitleWidth();
    UFont getLabelFont();
    // The space that a border takes across the frame: 1 (kLed) or twice the
    // scheme's "datafieldborder".
    int32_t borderAllowance();
    bool hidesText();

    UFont font;
    UBrush brush;
    uint8_t alignment = 0;
    uint8_t ownAttributes = 0;
    uint32_t options = 0;
    int32_t fieldWidth = 0;
    FString unit;
};
