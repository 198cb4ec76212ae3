#pragma once
// UStandardDialog: a modal dialog around one content view (normally built
// from a named skin template) with the scheme's margins and a button row of
// OK, an optional Cancel and an optional help button.
//
// Protocol: OK (tag 1) sends "modal apply" to the controller; -1 keeps the
// dialog open, anything else accepts and closes it. Cancel (tag -1), Escape,
// command-"." and command-"w" ask to close ("MsgCloseRequest", -1 vetoes)
// and leave the dialog cancelled. The messages "modal ok" and "modal cancel"
// both mark the dialog accepted without closing it.
//
// The view builder sits above this layer: run() builds a template through
// the hook the builder registers; without one no template builds and run()
// answers false.
//
// GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"

class IController;
class UIWizard;

class UStandardDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UStandardDialog, UModalDialog)
public:
    static constexpr int32_t kOkTag = 1;
    static constexpr int32_t kCancelTag = -1;
    // The controller's answer to "modal apply" that keeps the dialog open.
    static constexpr int32_t kVeto = -1;

    // Builds the named template's view tree with the wizard and the
    // controller; the caller receives one reference, null when nothing was
    // built.
    using ViewBuilder = UView* (*)(const char* templateName, UIWizard* wizard, IController* controller);
    // Answers the previous builder.
    static ViewBuilder setViewBuilder(ViewBuilder builder);

    // The dialog takes over the caller's reference of content. An empty
    // title becomes the content's name; a help topic adds the help button
    // (when the application has online help) and room for it in any case.
    UStandardDialog(UView* content, int32_t style, bool hasCancel, const char* title, const char* helpTopic,
                    IController* controller);
    // The modal dialog's copy and the flags.
    UStandardDialog(const UStandardDialog& other) = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UStandardDialog(*this) : nullptr; }

    // Builds the template (with the scheme, null: the dialog scheme, current
    // while building) and runs it as a standard dialog. True when accepted
    // or when the dialog has no Cancel button; false when cancelled or when
    // the template builds no view. The current scheme afterwards is the one
    // in force before. Style 0 and an empty title take the template's; the
    // state key defaults to the template name; a null wizard is the current
    // one.
    static bool run(const char* templateName, IController* controller, int32_t style, const char* title,
                    UIWizard* wizard, const char* stateKey, UScheme* scheme);
    // Wraps a built view (the dialog takes over the caller's reference), no
    // help button, no controller; runs it and disposes of it.
    static bool runWithView(UView* content, int32_t style, bool hasCancel, const char* title);

    bool isCancelled() const { return cancelled; }
    bool hasCancelButton() const { return withCancel; }
    // The dialog's answer after its run: not cancelled, or true without a
    // Cancel button.
    bool getResult() const { return withCancel ? !cancelled : true; }

    // "modal ok" and "modal cancel": accepted (1), not closed.
    int32_t handleMessage(FMessage* message) override;
    // The button protocol, for button values bound to the dialog.
    void update(CmObject* subject, int32_t message) override;

private:
    bool cancelled = true;
    bool withCancel = false;
};
