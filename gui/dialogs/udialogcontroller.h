#pragma once
// UDialogController: the base of every dialog described in the skin. run
// builds the view tree of the named template with the dialog scheme current,
// wraps it in a modal dialog, adds the OK, Cancel and help buttons that the
// template's "buttons" and "help" ask for, sizes the window, picks the
// default button by tag and runs the dialog modally. Subclasses answer the
// values the dialog's controls edit (getValue) and read them after run.
//
// The description name and the root scheme are borrowed, not copied or
// counted. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/controllers/fcontroller.h"

class FTagNode;
class UModalDialog;
class UScheme;
class UView;

class UDialogController : public CmObject, public ICountedController
{
    CM_DECLARE_CLASS_COMMON(UDialogController, CmObject)
public:
    // Scheme metrics the layout reads.
    static constexpr int32_t kMetricMargin = 0;
    static constexpr int32_t kMetricButtonHeight = 1;
    static constexpr int32_t kMetricButtonWidth = 2;
    // Window style bit of a dialog the user can resize.
    static constexpr int32_t kSizable = 0x1;
    // Command tags of the standard buttons.
    static constexpr int32_t kOkTag = 1;
    static constexpr int32_t kCancelTag = -1;

    explicit UDialogController(const char* descriptionName = nullptr, UScheme* rootScheme = nullptr);
    UDialogController(const UDialogController& other);
    UDialogController& operator=(const UDialogController&) = delete;
    ~UDialogController() override = default;
    CmObject* clone() const override { return new UDialogController(*this); }

    // Through a dialog controller, release is the object's.
    using CmObject::release;

    // ----- the controller face -------------------------------------------------------
    // Hook for subclasses; null.
    virtual UValue* findValue(const char* name, int32_t kind);
    // findValue(name, 0).
    UValue* getValue(const char* name) override;
    CmObject* getObject() override { return this; }
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

    // ----- the dialog ------------------------------------------------------------------
    // Builds and runs the dialog modally (see the source); a null title
    // means the translation of the description name. Returns when the dialog
    // closed; the answers are in the subclass's values.
    void run(int32_t style, const char* title);
    // While run is under way: closes the dialog, which ends the run (run
    // then disposes of it).
    // Nothing otherwise.
    virtual void closeDialog();
    // The tag of the control that becomes the default button: 1 (OK) here;
    // negative for no default button.
    virtual int32_t getDefaultButtonTag() { return kOkTag; }

    // The template's view tree, or null.
    UView* createDialogView();
    // The template node of the description name, or null.
    FTagNode* findDescription();

    const char* getDescriptionName() const { return descriptionName; }
    void setDescriptionName(const char* name) { descriptionName = name; }
    // The modal dialog while run is under way, else null.
    UModalDialog* getDialog() const { return dialog; }

protected:
    // The controller's count is the object's; views do not hold it.
    void releaseController() override {}

private:
    const char* descriptionName;
    UModalDialog* dialog = nullptr;
    UScheme* rootScheme;
};
