#pragma once
// ULinkView: a text or image link. A click posts "openURL" (or "mailTo"
// with the address alone, for a "mailto:" link) to the process-wide
// GHTMLBrowser, so the link opens after the click was handled; without a
// browser or a link the click is handled as by a plain view. The pointer
// over the link shows cursor 4.
//
// A text link shows an underlined, auto-sized label child; an image link an
// image child. Both children belong to the view tree. GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/views/uview.h"

class UBitmap;
class ULabel;

class ULinkView : public UView
{
    CM_DECLARE_CLASS_COMMON(ULinkView, UView)
public:
    // The cursor shown over a link.
    static constexpr int32_t kLinkCursor = 4;
    // The built-in scheme's colour of link texts.
    static constexpr int32_t kLinkColor = 35;
    // UFont style bit of underlined text.
    static constexpr int16_t kUnderline = 4;

    ULinkView() = default;
    // No name; the link is also the tool-tip.
    ULinkView(const FTypes::Rect& frame, const char* link);
    // The frame, name and link; children are not copied (no label).
    CmObject* clone() const override;

    // Replaces the link and the tool-tip.
    void setLink(const char* text);
    const FString& getLink() const { return link; }
    ULabel* getLabel() const { return label; }

    // A new link view showing text, fitted to the text.
    static ULinkView* createTextLink(const FTypes::Rect& frame, const char* text, const char* link);
    // A new link view showing the bitmap.
    static ULinkView* createImageLink(const FTypes::Rect& frame, UBitmap* bitmap, const char* link);

    bool onMouseDown(const FTypes::Point& where) override;
    // Shows the link cursor.
    bool onMouseEnter(const FTypes::Point& where) override;
    // Makes cursor 4 current for this view; the controller's answer.
    bool adjustCursor(const FTypes::Point& where);
    // The view's name setter: a text link shows the text in its label
    // (refitted); a link without a label keeps everything as it is.
    void setName(const char* text) override;
    void setText(const char* text) { setName(text); }

private:
    ULabel* label = nullptr;
    FString link;
};
