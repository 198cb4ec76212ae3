#pragma once
// UAboutDialog: the about box and start-up screen: a modal dialog whose
// whole content is one picture or, without one, a label with the
// application's title on a framed 300 x 200 box. It is sized to its content
// and centred on the desktop (on display 0 when there are several). A click
// that no child takes drags the window when the mouse is dragged, else
// closes the box.
//
// In splash mode the box is shown without a modal loop and can carry a
// status label (owned by the view tree) for start-up messages.
//
// GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"

class UBitmap;
class UFont;
class ULabel;

class UAboutDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UAboutDialog, UModalDialog)
public:
    static constexpr int32_t kTextWidth = 300;
    static constexpr int32_t kTextHeight = 200;
    // Window styles by mode.
    static constexpr int32_t kFramedStyle = 0x280;
    static constexpr uint32_t kNoFrame = 0x10000000;
    static constexpr uint32_t kNoErase = 0x200;
    static constexpr uint32_t kFullFrame = 0xF0;
    // Label alignment bits that addAlignedLabel turns into margins.
    static constexpr uint32_t kLeftMargin = 0x01;
    static constexpr uint32_t kRightMargin = 0x02;
    static constexpr uint32_t kTopMargin = 0x10;
    static constexpr uint32_t kBottomMargin = 0x20;

    // The picture view takes its own reference; the caller keeps its own.
    UAboutDialog(bool splash, const char* title, UBitmap* bitmap, bool framed);
    // The picture from a numbered bitmap resource; a resource that loads
    // nothing gives the text-only box.
    UAboutDialog(bool splash, const char* title, int32_t bitmapResourceId, bool framed);
    // The modal dialog's copy (no window, no children) with the splash flag
    // and the status label pointer, shared with this box.
    UAboutDialog(const UAboutDialog& other);
    CmObject* clone() const override;

    // Splash: shown and drawn at once. Otherwise runs modally and then
    // releases the dialog.
    void open();
    // Not owned (the view tree owns the label).
    void setStatusLabel(ULabel* label) { statusLabel = label; }
    ULabel* getStatusLabel() const { return statusLabel; }
    bool isSplash() const { return splash; }
    // Nothing without a status label.
    void setStatusText(const char* text);

    bool onMouseDown(const FTypes::Point& where) override;

    // A self-sizing label with a copy of the font, added to parent.
    static ULabel* addLabel(UView* parent, const FTypes::Rect& rect, const char* text, const UFont& font,
                            uint32_t alignment);
    // The parent's local bounds narrowed by the margins the alignment bits
    // ask for, then addLabel.
    static ULabel* addAlignedLabel(UView* parent, const char* text, const UFont& font, uint32_t alignment,
                                   int32_t horizontalMargin, int32_t verticalMargin);

private:
    UAboutDialog(bool splash, const char* title, UBitmap* bitmap, bool framed, bool ownsBitmap);
    void layoutContent(UBitmap* bitmap);

    bool splash;
    ULabel* statusLabel = nullptr;
};
