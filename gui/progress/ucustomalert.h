#pragma once
// UCustomAlert: an alert that carries custom content between its message and
// its buttons: a view given by the owner, or a template built from a skin
// description text with the custom alert as its controller. As a value
// container it serves the values the content binds to by name; the owner
// registers them before running.
//
// The alert is built and run for each run only: the dialog may grow but not
// shrink below its size after the content went in. The caller's texts and
// check-box bool must stay valid during the run. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/controllers/uvaluecontainer.h"

class UAlertDialog;
class UView;

class UCustomAlert : public CmObject, public UValueContainer
{
    CM_DECLARE_CLASS_COMMON(UCustomAlert, CmObject)
public:
    // For creation by class name: no content.
    UCustomAlert() = default;
    // Takes over the caller's reference to the view (null: no content).
    explicit UCustomAlert(UView* customView);
    // The template named templateName of the skin description text; both
    // texts stay the caller's and must outlive the runs.
    UCustomAlert(const char* description, const char* templateName);
    ~UCustomAlert() override;
    CmObject* clone() const override { return nullptr; }

    // The window style word given to the alert (0 unless set).
    void setStyle(int32_t newStyle) { style = newStyle; }

    // Shows the alert with the content and answers the button number (0 when
    // the run ended without a button).
    int32_t run(const char* message, const char* first, const char* second, const char* third, bool* checkBoxResult);
    int32_t run(const char* message, const char* first, const char* second, const char* third)
    {
        return run(message, first, second, third, nullptr);
    }

    // The alert while run() runs, else null.
    UAlertDialog* getAlert() const { return alert; }
    CmObject* getObject() override { return this; }

private:
    UAlertDialog* alert = nullptr;
    // Given to the first run; a later run builds no view of its own.
    UView* customView = nullptr;
    const char* description = nullptr;
    const char* templateName = nullptr;
    int32_t style = 0;
};
