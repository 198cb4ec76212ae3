#pragma once
// UTextSwitch: a switch with a caption. With a bitmap the caption is drawn
// over the film strip; without one over a scheme-drawn button, or (with
// "rollover") over nothing until the pointer is on it. The caption is the
// view's name, read from the caption source (textValue) when the switch is
// made and when an in-place edit ends; later changes of the source do not
// reach the caption by themselves.
//
// With the option "edit" a double click opens a text field over the switch
// bound to the caption source. When the field reports its change the switch
// posts "Remove EditControl" to itself and closes the field from that
// message, never from inside the field's own notification. The field comes
// from the editor maker that the text layer registers; without one a double
// click is an ordinary click.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"

class UStringValue;

class UTextSwitch : public USwitch
{
    CM_DECLARE_CLASS_COMMON(UTextSwitch, USwitch)
public:
    // Option bits of the text switch's style word.
    static constexpr uint32_t kHideDisabledCaption = 0x200;
    static constexpr uint32_t kEdit = 0x2000;
    // The caption's distance from the text the in-place field shows.
    static constexpr int32_t kCaptionPadding = 25;
    // The rollover caption starts this far right of the text rect's edge.
    static constexpr int32_t kRolloverIndent = 3;
    static constexpr const char* kRemoveEditControl = "Remove EditControl";

    // A text field over frame of the switch, bound to text, drawing in font;
    // one reference for the caller, null when none can be made.
    using EditorMaker = UView* (*)(const FTypes::Rect& frame, UValue* text, const UFont& font);
    // Answers the maker registered before.
    static EditorMaker setEditorMaker(EditorMaker maker);

    UTextSwitch() = default;
    // The caption source is shared (a reference taken; null gives an empty
    // caption).
    UTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style, UValue* value, UStringValue* textValue);
    // A new caption source holding text.
    UTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* text, uint32_t style, UValue* value);
    // Bound to a new boolean value; unless the kind is "push", the caption is
    // in the scheme's label colour.
    UTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* text, uint32_t style);
    ~UTextSwitch() override;
    CmObject* clone() const override;

    const UFont& getFont() const { return font; }
    void setFont(const UFont& newFont) { font = newFont; }
    const UPoint& getTextOffset() const { return textOffset; }
    void setTextOffset(const UPoint& offset) { textOffset = offset; }
    // Drawing-device alignment bits (1 left, 2 right, 0x10 top, 0x20
    // bottom; 0 centres both ways).
    int32_t getTextAlignment() const { return textAlignment; }
    void setTextAlignment(int32_t bits) { textAlignment = bits; }
    UStringValue* getTextValue() const { return textValue.get(); }
    // The open in-place field, null when none.
    UView* getEditControl() const { return editControl.get(); }

    // ----- CmObject, UView and UControl -------------------------------------------
    // A change notice of the open field posts its removal.
    void update(CmObject* subject, int32_t message) override;
    // "Remove EditControl" closes the field and takes its text as caption;
    // "Wheel" is not handled.
    int32_t handleMessage(FMessage* message) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool draw(const FTypes::Rect& update) override;
    // A "rollover" text switch always has its window redraw the area.
    bool redrawRect(const FTypes::Rect& rect) override;
    // A different caption is stored and drawn.
    void setName(const char* text) override;
    // Without a bitmap, widens the switch to its caption width + 25 by its
    // attachment; never shrinks.
    bool sizeToFit(int32_t marginX = 0, int32_t marginY = 0) override;

    // value = max exclusive-or the pressed look for "onoff" and "on";
    // value = max or the pressed look for the other kinds.
    bool isPressedLook();

private:
    void construct();
    bool openEditor();
    void closeEditor();
    // The face without a bitmap; a rollover switch away from the pointer
    // leaves the caption in the label colour.
    void drawFace(UDrawPort& port, bool pressed, UColor& captionColor);

    UFont font;
    UPoint textOffset;
    CmRef<UStringValue> textValue;
    CmRef<UView> editControl;
    int32_t textAlignment = 0;
};
