#pragma once
// UPlugProgress: IProgress on the progress dialogs. Kind 1 makes a dialog
// with the remaining-time line, kind 3 one with an indeterminate bar, kind 2
// a two-bar dialog whose lower bar counts steps. The dialog is created
// hidden; show shows it, finish closes it and a new run may start.
//
// The object keeps a reference of its own to the dialog of the run, so a
// dialog whose window was taken away meanwhile (a parent window disposed
// while events were pumped) is never touched again: the run's operations
// then answer kWrongState, and finish ends the run.
//
// The host class of IProgress's identifier makes one (registered at
// start-up). Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/progress/iprogress.h"

class UProgressDialog;
class UMultiStepProgressDialog;

class UPlugProgress : public CmObject, public IProgress
{
    CM_DECLARE_CLASS_COMMON(UPlugProgress, CmObject)
public:
    UPlugProgress() = default;
    // Closes a dialog still held.
    ~UPlugProgress() override;
    // A run belongs to one object: no copies.
    CmObject* clone() const override { return nullptr; }

    // ----- FUnknown
    // ---------------------------------------------------------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- IProgress
    // --------------------------------------------------------------------
    int32_t start(int32_t kind, const char* title, bool* cancelFlag) override;
    int32_t setMinimum(int32_t minimum) override;
    int32_t setMaximum(int32_t maximum) override;
    int32_t setProgress(int32_t position) override;
    int32_t setText(const char* text) override;
    int32_t setDetailMaximum(int32_t maximum) override;
    int32_t advanceDetail(int32_t delta) override;
    int32_t setDetailText(const char* text) override;
    int32_t show() override;
    int32_t finish() override;

    UProgressDialog* getDialog() const { return dialog.get(); }
    bool isTwoBarMode() const { return twoBars; }

private:
    // kResultOk with a dialog that is still there; the code to answer
    // otherwise.
    int32_t check() const;
    UMultiStepProgressDialog* steps() const;

    CmRef<UProgressDialog> dialog;
    bool twoBars = false;
};
