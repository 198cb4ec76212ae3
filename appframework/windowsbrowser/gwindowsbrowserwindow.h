#pragma once
// GWindowsBrowserWindow: the windows browser as a floating document window
// (350 by 350 the first time, centred), which remembers its position and
// size in the defaults group "GWindowsBrowser" ("XPos", "YPos", "Width",
// "Height"; "XPos" -1 means none remembered). GWindowsBrowserDialog: the
// same content as a modal dialog (450 by 350) whose OK activates the first
// selected window.
//
// The window menu's "Windows..." opens one or the other through
// openWindowsBrowser, registered with the menu bar at start-up.
//
// GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"
#include "gui/windows/udocwindow.h"

class GWindowsBrowserView;

class GWindowsBrowserWindow : public UDocWindow
{
    CM_DECLARE_CLASS_COMMON(GWindowsBrowserWindow, UDocWindow)
public:
    static constexpr const char* kDefaultsGroup = "GWindowsBrowser";
    static constexpr uint32_t kWindowStyle = 0x420F3;
    static constexpr int32_t kInitialSize = 350;
    static constexpr int32_t kMaximumSize = 1000;

    // Made, placed and shown; the desktop keeps it until it is closed.
    GWindowsBrowserWindow();
    // The window's settings; no native window and no browser view.
    GWindowsBrowserWindow(const GWindowsBrowserWindow& other) : UDocWindow(other) {}
    GWindowsBrowserWindow& operator=(const GWindowsBrowserWindow&) = delete;
    // Stores the position and size.
    ~GWindowsBrowserWindow() override;
    CmObject* clone() const override { return copiesOwnClass(this) ? new GWindowsBrowserWindow(*this) : nullptr; }

    // "OK" and Cancel close the window.
    void update(CmObject* subject, int32_t message) override;
    GWindowsBrowserView* getBrowserView() const { return view; }

    // The defaults of the group: 350 by 350, no position.
    static bool initDefaults();

private:
    GWindowsBrowserView* view = nullptr;
};

class GWindowsBrowserDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(GWindowsBrowserDialog, UModalDialog)
public:
    static constexpr uint32_t kDialogStyle = 0x2000;

    GWindowsBrowserDialog();
    // The dialog's settings; no native window and no browser view.
    GWindowsBrowserDialog(const GWindowsBrowserDialog& other) : UModalDialog(other) {}
    GWindowsBrowserDialog& operator=(const GWindowsBrowserDialog&) = delete;
    CmObject* clone() const override { return copiesOwnClass(this) ? new GWindowsBrowserDialog(*this) : nullptr; }

    // "OK": the first selected window is sent "Activate" (posted), then the
    // dialog closes; Cancel closes it.
    void update(CmObject* subject, int32_t message) override;
    GWindowsBrowserView* getBrowserView() const { return view; }

private:
    GWindowsBrowserView* view = nullptr;
};

// "Windows...": outside the modal application kind 0 an open browser
// window comes to the front or a new one opens; with kind 0 the dialog runs
// modally and goes.
void openWindowsBrowser();
