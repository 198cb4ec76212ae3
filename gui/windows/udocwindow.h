#pragma once
// UDocWindow: the ordinary titled, movable top-level window, of the native
// document class, living in the desktop's top plane with the dialogs. A
// frame with no width or height becomes the default frame; the ideal
// rectangle is the desktop's. Making one makes the default colour scheme
// current again.
//
// GUI thread only.

#include <cstdint>

#include "gui/windows/uwindow.h"

class UDocWindow : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UDocWindow, UWindow)
public:
    static constexpr FTypes::Rect kDefaultFrame{50, 50, 500, 400};

    UDocWindow(const FTypes::Rect& frame, uint32_t style, const char* title);
    ~UDocWindow() override;
    // The window's settings and the extra word; no native window or views.
    UDocWindow(const UDocWindow& other) : UWindow(other), extra(other.extra) {}
    CmObject* clone() const override { return copiesOwnClass(this) ? new UDocWindow(*this) : nullptr; }

    // Unless the window already is the front of the top plane, the plane
    // brings it to the front and the focus moves into its key view; then
    // the window's activation.
    bool makeActive() override;
    bool createNativeWindow() override;

    // The frame around the content: left 2, top 25, right 2, bottom 2.
    static bool getFrameMargins(FTypes::Rect& out);

    int32_t getExtra() const { return extra; }

private:
    int32_t extra = 0;
};
