#pragma once
// What plug-in code offers to hear the edits of the toolkit's values.

#include <cstdint>

#include "base/object/funknown.h"

class IParameter;
class IValue2;

// A plug-in's controller: hands out its parameters by name and hears the
// changes of the values it was attached to (UValue::setPlugController).
class IPlugController : public FUnknown
{
public:
    // The parameter of that name (no reference added) and kResultOk, or null
    // and kResultFalse.
    virtual int32_t getParameter(const char* name, IParameter** parameter) = 0;
    // A user or a control edited the value with this tag.
    virtual int32_t changed(IParameter* parameter, int32_t tag) = 0;

    // 0466B781-A08611D5-BECC00A0-C9A636BC
    static const FUID iid;

protected:
    ~IPlugController() = default;
};

// Offered by a plug-in controller that wants to know when an edit of a value
// starts and ends (a drag, a text entry, a reset), so that the host can group
// the changes in between into one undo step or automation gesture.
class IValueEditHandler : public FUnknown
{
public:
    virtual int32_t beginEdit(IValue2* value) = 0;
    virtual int32_t endEdit(IValue2* value) = 0;

    // FD4E5827-C8984306-B49DF0B7-8A80AF22, the identifier plug-in
    // controllers are built to answer (InterfaceIds::PlugEditNotification).
    static const FUID iid;

protected:
    ~IValueEditHandler() = default;
};
