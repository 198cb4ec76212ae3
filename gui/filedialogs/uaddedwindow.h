#pragma once
// UAddedWindow: the toolkit window around a file dialog's accessory view.
// It exists only while a dialog with an accessory view runs; the dialog
// talks to the view through "FileSelector" messages, which the window hands
// on. At most one exists at a time (getCurrent).
//
// The window draws into the dialog's own native window, which it borrows
// (setNativeWindow) and never disposes.

#include "gui/windows/uwindow.h"

class PlatformWindow;
class UScheme;
class UView;

class UAddedWindow : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UAddedWindow, UWindow)
public:
    static constexpr const char* kWindowName = "AddedWindow";

    // Holds a reference to content, attached on all four sides, as its one
    // child; becomes the current added window.
    explicit UAddedWindow(UView* content);
    // The window's settings; no native window and no content view, and the
    // copy is not the current added window.
    UAddedWindow(const UAddedWindow& other);
    UAddedWindow& operator=(const UAddedWindow&) = delete;
    ~UAddedWindow() override;

    static UAddedWindow* getCurrent();

    CmObject* clone() const override { return copiesOwnClass(this) ? new UAddedWindow(*this) : nullptr; }

    // With a content view: under the window's scheme, the view's answer
    // when it handled the message (1), else the window's own handling.
    int32_t handleMessage(FMessage* message) override;

    // Takes the dialog's native window as the window's own; false for null
    // or when it has one already.
    bool setNativeWindow(PlatformWindow* native);
    // False without a native window; otherwise shows the view (mouse
    // tracking off) and takes the native window's size. The native window
    // itself is the dialog's to show.
    bool show() override;
    // The application's window scheme when one is set, else the dialog
    // scheme.
    UScheme* getScheme() override;

    UView* getContentView() const { return content; }

private:
    UView* content = nullptr;
};
