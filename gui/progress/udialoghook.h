#pragma once
// UDialogHook: the progress hook that shows a long operation's progress in a
// UProgressDialog: title and options as given, the status text, the bar, and
// once a cancel flag is attached an "Abort" button that sets it.
//
// Nesting: only the outermost begin shows the dialog (making a new one when
// an earlier one was closed) and only the matching end closes it, storing
// the dialog's result word first; inner pairs only count. The destructor
// closes a dialog still open.
//
// The hook's own cancel value (a boolean value made with the hook) records
// setCancelled, which also marks the bar (kCancelledStyle) while it is set.
// isCanceled answers the external flag alone.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "io/progress/uprogresshook.h"

class UProgressDialog;
class UValue;

class UDialogHook : public UProgressHook
{
public:
    // The bar's style bit that shows the operation as cancelled.
    static constexpr uint32_t kCancelledStyle = 0x4;

    // Makes the dialog at once (hidden) and gives it text when not null.
    UDialogHook(const char* title, const char* text, int32_t options);
    ~UDialogHook() override;

    // A new dialog with the hook's title and options.
    virtual void createDialog();

    // The outermost call shows the dialog (made anew when an earlier one was
    // closed) and answers whether the show worked (1, else 0); nested calls
    // only count and answer 0.
    int32_t begin() override;
    void end() override;
    void setText(const char* text) override;
    void setCancelFlag(bool* flag) override;
    void setMinimum(int32_t minimum) override;
    void setMaximum(int32_t maximum) override;
    // The dialog's bar position; 0 without a dialog.
    void setProgress(int32_t progress) override;
    int32_t getProgress() override;
    void advance(int32_t delta) override;

    // Sets the hook's own cancel value and the bar's kCancelledStyle bit.
    void setCancelled(bool state);
    bool isCancelled() const;

    UProgressDialog* getDialog() const { return dialog; }
    // The result word of the last dialog closed by end (1 when its user
    // aborted, else 0), 0 before.
    int32_t getResult() const { return result; }

private:
    void closeDialog();

    // The creator's reference, which the dialog's close gives back.
    UProgressDialog* dialog = nullptr;
    CmRef<UValue> cancelValue;
    FString title;
    int32_t options;
    int32_t result = 0;
    // The begin/end nesting depth.
    int32_t depth = 0;
};
