#pragma once
// UPanel: the floating panel window. It lives in the desktop's panel plane
// (plane 2) on a native floating window, above document windows, always has
// a collapse box (style bit 0x8), is titled "Panel" when given no title and
// zooms within the desktop less a 2-pixel margin and the title bar.
// Activating it brings it to the front of its plane without making it the
// controller's active window. It draws with the main colour scheme, also
// while a dialog has made the dialog scheme current.
//
// GUI thread only.

#include <cstdint>

#include "gui/windows/uwindow.h"

class UScheme;

class UPanel : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UPanel, UWindow)
public:
    static constexpr const char* kDefaultTitle = "Panel";

    UPanel(const FTypes::Rect& frame, uint32_t style, const char* title);
    ~UPanel() override;
    // The window's settings; no native window or views.
    UPanel(const UPanel& other) = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UPanel(*this) : nullptr; }

    // A panel that is not the front panel comes to the front of its plane;
    // then it is activated. The active-window record stays as it is.
    bool makeActive() override;
    bool makeInactive() override;
    bool createNativeWindow() override;
    // The main scheme (null before there is one).
    UScheme* getScheme() override;
    // Both with the main scheme current for the duration.
    bool drawBackground(const FTypes::Rect& update) override;
    bool draw(const FTypes::Rect& update) override;
};
