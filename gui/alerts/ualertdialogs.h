#pragma once
// UAlertDialogs: the dialog layer's part of the alert service. The alert
// functions live below the dialogs (the shell and the windows use them), so
// the dialog layer registers this at start-up: the toolkit's own alert dialog
// for alerts with a check box, and the modal run that UThreadUI performs on
// the GUI thread for other threads. Without it, alerts with a check box go
// to the window system's standard alert and UThreadUI::runModal does nothing.
//
// GUI thread only, except get() and set().

#include <cstdint>

class CmObject;

class UAlertDialogs
{
public:
    UAlertDialogs() = default;
    UAlertDialogs(const UAlertDialogs&) = delete;
    UAlertDialogs& operator=(const UAlertDialogs&) = delete;
    virtual ~UAlertDialogs() = default;

    // Builds and runs the own alert dialog modally (kind: UAlert::kCaution or
    // UAlert::kNote) and answers the button number, 0 when the run ended
    // without a button. The caller has cleared the check-box result and
    // suspended the idle pass.
    virtual int32_t runAlert(int32_t kind, const char* message, const char* first, const char* second,
                             const char* third, bool* checkBoxResult) = 0;
    // The modal run of dialog, a UModalDialog (other objects are not run);
    // true when its close ended it.
    virtual bool runModal(CmObject* dialog) = 0;

    // The registered dialogs, or null.
    static UAlertDialogs* get();
    // Registers dialogs (null: none) and returns the one it replaces. The
    // object must stay alive until it is replaced.
    static UAlertDialogs* set(UAlertDialogs* dialogs);
};
