#pragma once
// ULabel: a static line of text. The text is the view's name, drawn in the
// label's own font and colour and placed by the alignment word (the flags of
// UDrawDevice::drawTextInRect: 1 left, 2 right, 0 centred; 0x10 top, 0x20
// bottom, 0 centred). With the option kAutoWidth the label hugs its text,
// keeping the edges the alignment pins.
//
// A font in text mode 1 (opaque) paints the label's background brush behind
// the text.
//
// GUI thread only.

#include <cstdint>

#include "gui/fonts/ufont.h"
#include "gui/views/uview.h"

class ULabel : public UView
{
    CM_DECLARE_CLASS_COMMON(ULabel, UView)
public:
    static constexpr uint32_t kAutoWidth = 0x1;
    // The alignment when a skin gives none of the words.
    static constexpr uint32_t kDefaultAlignment = 0x1;

    // An empty label with a default font, left-aligned.
    ULabel();
    // The font is the current scheme's font "label" in its colour
    // "labelcolor"; with kAutoWidth the label sizes itself to the text.
    ULabel(const FTypes::Rect& frame, const char* text, uint32_t alignment, uint32_t options);
    // A new label with the view part's frame and name, font, alignment and
    // options.
    CmObject* clone() const override;

    // ----- UView ----------------------------------------------------------------
    bool draw(const FTypes::Rect& update) override;
    // Nothing for the same text; else the text, the size (kAutoWidth) and a
    // redraw.
    void setName(const char* text) override;
    // Sizes the frame to the text, whatever the margins; nothing for an
    // empty text.
    bool sizeToFit(int32_t marginX = 0, int32_t marginY = 0) override;
    // Redraws when the text's place depends on the dimension that changed.
    bool onSizeChanged(const FTypes::Rect& oldSize) override;

    // ----- own operations --------------------------------------------------------
    // Copies the font (kAutoWidth: sizes to the text); no redraw.
    virtual void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    uint32_t getAlignment() const { return alignment; }
    void setAlignment(uint32_t bits) { alignment = bits; }
    uint32_t getOptions() const { return options; }

    // The skin's words: "left" 1, "right" 2, "top" 0x10, "bottom" 0x20, each
    // a whole word of the text, or exactly "center" for 0; a null text or
    // one with none of the words gives kDefaultAlignment.
    static uint32_t alignmentFromWords(const char* words);
    // "autowidth" gives kAutoWidth.
    static uint32_t optionsFromWords(const char* words);

private:
    UFont font;
    uint32_t alignment = kDefaultAlignment;
    uint32_t options = 0;
};
