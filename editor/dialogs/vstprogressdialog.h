#pragma once
// VstProgressDialog: IProgressVST over the toolkit's progress windows, a
// one-bar UProgressDialog or, for multi-step work, a UMultiStepProgressDialog
// whose second bar counts the steps. The window is made hidden: the caller
// sets the range and shows it (getDialog()->show()).
//
// The progress window makes the dialog scheme current while it lives; the
// scheme current when this object was made is made current again when it
// goes. GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/dialogs/iprogressvst.h"

class UProgressDialog;
class UMultiStepProgressDialog;
class UScheme;

class VstProgressDialog : public IProgressVST
{
public:
    // flags 1 asks a multi-step window for the remaining-time line; a
    // one-bar window takes flags as its options. A null title gives the
    // toolkit's "Progress". The window writes true into cancelFlag (may be
    // null) when the user cancels.
    VstProgressDialog(const char* title, bool* cancelFlag, int32_t flags, bool multiStep);
    // Puts the saved scheme back and closes the window.
    ~VstProgressDialog() override;
    VstProgressDialog(const VstProgressDialog&) = delete;
    VstProgressDialog& operator=(const VstProgressDialog&) = delete;

    void setMinimum(int32_t minimum) override;
    void setMaximum(int32_t maximum) override;
    void setProgress(int32_t position) override;
    // The last value given to setStep.
    int32_t getStep() override { return step; }
    // Replaced only when it differs; the event loop then gets a turn.
    void setText(const char* text) override;
    // On a multi-step window the step bar and line; nothing otherwise.
    void setStepMinimum(int32_t minimum) override;
    void setStepMaximum(int32_t maximum) override;
    void setStepText(const char* text) override;
    // Stored in any case; on a multi-step window also the step bar.
    void setStep(int32_t position) override;
    // The window's cancelled state; true without a window.
    bool isCancelled() override;

    // The window (no reference for the caller); null once closed.
    UProgressDialog* getDialog() const { return dialog.get(); }
    bool isMultiStep() const { return multiStepDialog != nullptr; }

private:
    CmRef<UProgressDialog> dialog;
    UMultiStepProgressDialog* multiStepDialog = nullptr;
    int32_t step = 0;
    UScheme* savedScheme = nullptr;
};
