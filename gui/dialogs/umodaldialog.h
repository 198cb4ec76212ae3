#pragma once
// UModalDialog: the toolkit's modal dialog window. It draws with the dialog
// scheme, which it makes current from construction to destruction (each
// dialog restores the scheme that was current when it was made, so nested
// dialogs unwind in order), holds a default button pressed by Return and
// Enter, places the OK, Cancel and help buttons by the scheme's metrics, and
// runs a nested modal loop that only its own close() ends.
//
// Keys: Return (4) and Enter (19) press an enabled default button (set its
// value to its maximum with notification); Escape (6), command-"." and
// command-"w" (exactly the command modifier) ask to close: "MsgCloseRequest"
// to the controller, which vetoes with -1, then close().
//
// Ownership as for every window: the creator holds the first reference and
// dispose() gives it back; the code that ran the dialog disposes of it after
// the loop.
//
// GUI thread only.

#include <cstdint>

#include "gui/windows/uwindow.h"
#include "platform/events/platformmodalloop.h"

class UControl;
class UScheme;

class UModalDialog : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UModalDialog, UWindow)
public:
    // Style bits every dialog gets ("dialogstyle") and what a style of -2
    // stands for.
    static constexpr uint32_t kDialogStyle = 0x400F2;
    static constexpr int32_t kPlainStyle = -2;
    static constexpr uint32_t kPlainStyleBits = 0x40040;
    // The frame bits a "noframe" dialog loses.
    static constexpr uint32_t kFrameBits = 0xF0;
    // Any of these ("skinstyle": noframe, clientmovable, noerase) means the
    // skin draws the dialog's frame.
    static constexpr uint32_t kSkinStyle = 0x10008200;
    // Scheme metrics the button row uses.
    static constexpr int32_t kMetricButtonHeight = 1;
    static constexpr int32_t kMetricButtonWidth = 2;
    // Control kinds of the scheme's factory.
    static constexpr int32_t kTextButtonKind = 0;
    static constexpr int32_t kHelpButtonKind = 1;
    // Virtual keys.
    static constexpr uint8_t kReturnKey = 4;
    static constexpr uint8_t kEnterKey = 19;
    static constexpr uint8_t kEscapeKey = 6;
    // A Cancel tag meaning "no Cancel button".
    static constexpr int32_t kNoCancel = -2;

    // The window part with the dialog style, a native movable-modal window,
    // the dialog scheme made current, centred on the desktop.
    UModalDialog(const FTypes::Rect& frame, int32_t style, const char* name);
    // The window layer's defaults: no native window, no default button, the
    // current scheme left as it is (and restored as it was at destruction).
    UModalDialog();
    // The window's settings (UWindow's copy), the default button (with a
    // reference of the copy's own) and the scheme to put back; no native
    // window, no views, no running loop.
    UModalDialog(const UModalDialog& other);
    ~UModalDialog() override;
    CmObject* clone() const override;

    // The dialog scheme, whatever scheme is current.
    UScheme* getScheme() override;

    // Null unsets; the control gets a reference of the dialog's own and is
    // told it is the default.
    void setDefaultButton(UControl* control);
    UControl* getDefaultButton() const { return defaultButton; }
    // OK rightmost, Cancel left of it (no Cancel for kNoCancel), bottom
    // right; bound to the controller's "ok" and "cancel" values, else to
    // this dialog with the tags. corner (may be null) receives the left and
    // top of the last button placed.
    void addOkCancelButtons(int32_t okTag, int32_t cancelTag, FTypes::Point* corner);
    // Bottom left; only when the application has online help.
    void addHelpButton(const char* topic);

    bool onKeyDown(const UKeyCode& key) override;
    // A dialog never refuses.
    bool canClose() override { return true; }
    // Ends the modal loop; the dialog stays until its runner disposes of it.
    bool close() override;
    bool createNativeWindow() override;
    // Centres the dialog unless it was placed, then runs the nested modal
    // loop in the desktop's modal plane until close(). True when close()
    // ended it, false when the loop's guard did (a test's script ran out).
    virtual bool runModal();
    bool isModalRunning() const { return loop.isRunning(); }
    // Forwarded to the object behind the controller.
    void update(CmObject* subject, int32_t message) override;

    // Asks the controller ("MsgCloseRequest", -1 vetoes), then closes;
    // true when the dialog closed.
    bool requestClose();

    // Depth first over the view's children: the first control whose tag is
    // tag, or null.
    static UControl* findControlByTag(UView* view, int32_t tag);

protected:
    // The button with the translated text, bound to the controller's value
    // or to this dialog with the tag; attached right and bottom.
    UView* makeButton(const FTypes::Rect& rect, const char* valueName, const char* title, int32_t tag);

private:
    UControl* defaultButton = nullptr;
    // The default button came with the copy: it is the original's default
    // and keeps that look when the copy lets it go.
    bool defaultOfOriginal = false;
    // Made current again at destruction; not counted.
    UScheme* previousScheme = nullptr;
    PlatformModalLoop loop;
};
