#pragma once

#include "base/object/cmobject.h"

class IPlugController;

// The controller a value is given for a plug-in controller
// (UValue::setPlugController): it passes the value's edits on to the plug-in
// side. It holds the plug-in controller without a reference: the plug-in
// keeps its controller alive as long as the value exists. The value that made
// the target owns it.
class UPlugTarget : public CmObject
{
    CM_DECLARE_CLASS(UPlugTarget, CmObject)
public:
    explicit UPlugTarget(IPlugController* plugController = nullptr) : plugController(plugController) {}
    UPlugTarget(const UPlugTarget& other) : CmObject(other), plugController(other.plugController) {}

    // A value's edit: the plug-in controller's changed with the value's face
    // and tag. Subjects that are no values are ignored; the message is not
    // examined.
    void update(CmObject* subject, int32_t message) override;
    // "BeginEdit" and "EndEdit" (1, handled, in any case) reach the plug-in
    // controller's IValueEditHandler with the value named by the object
    // attribute "Value", when both exist. Other messages: 0.
    int32_t handleMessage(FMessage* message) override;

    IPlugController* getPlugController() const { return plugController; }

private:
    IPlugController* plugController;
};
