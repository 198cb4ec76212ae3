#pragma once
// UNewLayoutDialog: the small modal dialog that asks for the name of a new
// (or re-captured) layout or workspace. OK gives the typed name to the
// layout (kept as typed: it is only ever a display name); Cancel leaves the
// layout alone. It is the window manager's name dialog, registered at
// start-up.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/dialogs/umodaldialog.h"

class UTextEdit;
class UValue;
class UWindowLayout;

class UNewLayoutDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UNewLayoutDialog, UModalDialog)
public:
    static constexpr int32_t kDialogStyle = 0x2000;
    static constexpr int32_t kLabelWidth = 150;

    // The layout is named by the dialog; the title is the window's.
    UNewLayoutDialog(UWindowLayout* layout, const char* title);
    UNewLayoutDialog(const UNewLayoutDialog&) = delete;
    UNewLayoutDialog& operator=(const UNewLayoutDialog&) = delete;
    // With a Locked check value: its state goes to the defaults ("Locked"
    // of the group "UNewLayoutDialog").
    ~UNewLayoutDialog() override;
    CmObject* clone() const override { return nullptr; }

    // OK (tag 1) names the layout and ends the dialog; Cancel (-1) ends it.
    void update(CmObject* subject, int32_t message) override;
    bool getResult() const { return result; }
    UTextEdit* getNameField() const { return nameField; }

    // Runs the dialog for the layout; true when OK ended it.
    static bool askName(UWindowLayout& layout, const char* title);

private:
    bool result = false;
    CmRef<UWindowLayout> layout;
    UTextEdit* nameField = nullptr;
    // Nothing makes it here; read when present.
    UValue* lockedCheck = nullptr;
};
