#pragma once
// UDialog: a modeless dialog window (the window a base view is windowized
// into with kind 5). It lives in the desktop's top plane with the document
// windows, draws with the dialog scheme (which it makes current when it is
// made and leaves current when it goes), and passes the messages it does not
// handle itself to the window it belongs to, so that commands typed into the
// dialog reach the owning editor; "ContextMenu" is never passed on.
//
// GUI thread only.

#include <cstdint>

#include "gui/windows/uwindow.h"

class UScheme;

class UDialog : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UDialog, UWindow)
public:
    // Style bit every modeless dialog gets.
    static constexpr uint32_t kDialogBit = 0x40000;

    UDialog(const FTypes::Rect& frame, uint32_t style, const char* title);
    ~UDialog() override;
    // The window's settings; no native window or views.
    UDialog(const UDialog& other) = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UDialog(*this) : nullptr; }

    // The dialog scheme, whatever scheme is current.
    UScheme* getScheme() override;

    int32_t handleMessage(FMessage* message) override;
    // Unless the dialog already is the front of the top plane, the plane
    // brings it to the front and the platform controller moves the focus
    // into it; then its views are activated. A dialog is never the
    // controller's active window.
    bool makeActive() override;
    // Its views are deactivated.
    bool makeInactive() override;
    bool createNativeWindow() override;
};
