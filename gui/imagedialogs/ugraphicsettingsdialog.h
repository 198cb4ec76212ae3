#pragma once
// UGraphicSettingsDialog: the modal "Image Options" dialog that shows a
// graphic file handler's settings view before a bitmap is written, with an
// OK button only. The bitmap writer runs it through its options hook, which
// this class installs at start-up; the write goes on only when the dialog
// was accepted.
//
// GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"

class UGraphicFileHandler;

class UGraphicSettingsDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UGraphicSettingsDialog, UModalDialog)
public:
    static constexpr int32_t kOkValue = 1;
    static constexpr int32_t kCancelValue = -1;

    UGraphicSettingsDialog(const FTypes::Rect& frame, const char* title);
    // The modal dialog's copy and the accepted flag.
    UGraphicSettingsDialog(const UGraphicSettingsDialog& other) = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UGraphicSettingsDialog(*this) : nullptr; }

    // A value of 1 (OK) accepts and closes, -1 refuses and closes; other
    // values and subjects are ignored.
    void update(CmObject* subject, int32_t message) override;
    bool isAccepted() const { return accepted; }

    // Shows the settings view (a UView; anything else is accepted as it
    // stands) in the dialog and runs it; whether it was accepted. The view
    // is lent: it goes back to its handler where it was.
    static bool runSettings(UGraphicFileHandler& handler, CmObject* settingsView);
    // The bitmap writer's options hook (start-up and shut-down hooks
    // "UGraphicSettingsDialog"). True.
    static bool registerHook();
    static bool unregisterHook();

private:
    bool accepted = false;
};
