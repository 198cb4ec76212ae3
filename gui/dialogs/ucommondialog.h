#pragma once
// UCommonDialog: small modal questions built in code from the dialog
// scheme's metrics (margin 0, button height 1, control height 3), so they
// work before any skin is loaded: a line of text (optionally hidden as a
// password), an integer, a float, a choice from a list with free text, and a
// user name with a password. Each run function builds the dialog, adds OK
// and Cancel, gives the main field the keyboard focus, runs the dialog
// modally and hands back the answer.
//
// The answers go only to the caller's out parameters; cancelled, they stay
// untouched and the numeric questions answer 0. The window remembers its
// position (the text input its size too), never its contents.
//
// GUI thread only.

#include <cstdint>

#include "base/text/ftypesstring.h"
#include "gui/dialogs/umodaldialog.h"

class UStringListValue;

class UCommonDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UCommonDialog, UModalDialog)
public:
    // "dialogstyle", "rememberpos" and bit 0x80000000.
    static constexpr uint32_t kCommonStyle = 0x800420F2;
    // The above, "sizable" and "remembersize".
    static constexpr uint32_t kInputStyle = 0x800430F3;
    static constexpr int32_t kOkTag = 1;
    static constexpr int32_t kCancelTag = -1;
    static constexpr int32_t kMetricMargin = 0;
    static constexpr int32_t kMetricButtonHeight = 1;
    static constexpr int32_t kMetricControlHeight = 3;
    // Where every common dialog starts before it is centred.
    static constexpr int32_t kOrigin = 150;
    // The text input's widest size.
    static constexpr int32_t kMaxInputWidth = 1000;

    UCommonDialog(const FTypes::Rect& frame, const char* title, uint32_t style);
    // The modal dialog's copy and the accepted flag.
    UCommonDialog(const UCommonDialog& other) = default;
    ~UCommonDialog() override = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UCommonDialog(*this) : nullptr; }

    // The OK button's value (tag 1) accepts and closes; Cancel's (tag -1)
    // closes; other tags do nothing.
    void update(CmObject* subject, int32_t message) override;
    bool isAccepted() const { return accepted; }

    static bool runInputDialog(const char* title, const char* prompt, const char* initialText, FTypes::String& outText,
                               bool password);
    static bool runPasswordDialog(const char* title, const char* prompt, const char* initialText,
                                  FTypes::String& outText);
    static int32_t runIntegerDialog(const char* title, const char* fieldName, int32_t value, int32_t minimum,
                                    int32_t maximum);
    static float runFloatDialog(const char* title, const char* fieldName, float value, float minimum, float maximum);
    static bool runComboDialog(const char* title, const char* fieldName, const char* initialText,
                               FTypes::String& outText, UStringListValue* list);
    static bool runLoginDialog(const char* title, const char* label, const char* initialName,
                               const char* initialPassword, FTypes::String& outName, FTypes::String& outPassword);

    // The I/O layer's login question answered by runLoginDialog; the
    // start-up and shut-down hooks "UCommonDialog" run them. True.
    static bool registerLoginHook();
    static bool unregisterLoginHook();

private:
    bool accepted = false;
};
