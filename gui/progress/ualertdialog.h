#pragma once
// UAlertDialog: the toolkit's own alert dialog, used for alerts that carry
// the check box "Do not show this message again" and for alerts with custom
// content (UCustomAlert). It is laid out from the dialog scheme's metrics
// with M = 2 x metric 0: a 64 x 64 icon at (M, M) (the plug-in bundle's own
// icon when the plug-in's bundle is recorded, else the system's caution or
// stop icon); right of it a container with the message wrapped in a
// UTextView; below it the optional check box; at the bottom right the
// buttons, first to third from left to right.
//
// Answers: each button's value is bound to the dialog with its number
// (1 first, 2 second, 3 third); pressing one writes the number into the
// caller's result and closes the dialog. The check box is bound with tag 4:
// pressing it writes its state into the caller's bool and leaves the dialog
// open. The first button is the default button and has the focus.
//
// The caller's result, texts and check-box bool must stay valid while the
// dialog exists. Ownership as for every modal dialog: the creator runs it and
// disposes of it. GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"

class UBitmap;

class UAlertDialog : public UModalDialog
{
    CM_DECLARE_CLASS(UAlertDialog, UModalDialog)
public:
    // The style bits every alert adds to the caller's.
    static constexpr int32_t kAlertStyle = 0x20F2;
    static constexpr int32_t kIconSize = 64;
    // The message is measured on at most this many characters (plus the end).
    static constexpr int32_t kMeasureBuffer = 1024;
    static constexpr int32_t kMinButtonRow = 350;
    static constexpr int32_t kMaxTextWidth = 450;
    // The tag of the check box's value; buttons use their numbers.
    static constexpr int32_t kCheckBoxTag = 4;
    // Scheme metric of the check box's height.
    static constexpr int32_t kMetricCheckBoxHeight = 9;
    // Text flags of the message: left and top aligned.
    static constexpr int32_t kMessageFlags = 17;

    // result on entry selects the icon without a recorded plug-in bundle
    // (not 0: caution, else stop) and is then set to 0; a null first text
    // gives the translated "OK"; null second and third texts leave their
    // buttons out; a null checkBoxResult leaves the check box out.
    UAlertDialog(int32_t* result, const char* message, const char* first, const char* second, const char* third,
                 bool* checkBoxResult, int32_t style);
    // For creation by class name: no texts, no buttons.
    UAlertDialog();
    // The dialog's copy (UModalDialog's: settings, no window, no views) and
    // the alert's fields as they stand: the same caller's result and
    // check-box bool, the same texts, the computed button widths.
    UAlertDialog(const UAlertDialog& other) = default;

    // Tag 4: the check box's state into the caller's bool, the dialog stays.
    // Any other tag with a value not 0: the tag into the result, then close.
    void update(CmObject* subject, int32_t message) override;

    // M: twice the dialog scheme's metric 0.
    int32_t getMargin();
    // The container of the message (the dialog's second child), or null.
    UView* getTextContainer();
    const char* getMessage() const { return message; }

    // Places content between the message and the buttons: the buttons (the
    // text switches and text buttons, at any depth) move down by metric 0 +
    // the content's height; the content takes the first one's former top
    // (the container's top, with the container hidden, when the message is
    // empty), is widened to the container's width and placed at its left;
    // then the dialog is fitted to its children with metric 0 as margin. The
    // dialog takes over the caller's reference to the content. False when
    // nothing was inserted (no content, buttons or container): the caller
    // keeps the content.
    bool insertContent(UView* content);

    // Registers the dialog layer with the alert service (UAlertDialogs: this
    // dialog for alerts with a check box, modal runs for other threads) and
    // UDialogHook as the progress-dialog factory; uninstall puts back what
    // was registered before. Run by the start-up and end chains; true.
    static bool install();
    static bool uninstall();

private:
    void build(int32_t style);
    // The icon (the caller's reference): the recorded plug-in bundle's icon,
    // else the caution or the stop icon.
    static UBitmap* createIcon(bool caution);
    // Width of a button for text in font 0, by the scheme's metrics.
    int32_t buttonWidth(const char* text);

    int32_t* result = nullptr;
    const char* message = nullptr;
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
    int32_t widths[3] = {0, 0, 0};
    bool* checkBoxResult = nullptr;
};
