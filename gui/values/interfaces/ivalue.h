#pragma once
// The value interfaces through which plug-in code and components reach the
// observable values of the toolkit. Every UValue offers one face that answers
// all three identifiers; each operation forwards to the value's own operation
// of the same name, so a subclass's override is reached through the face too.

#include <cstdint>

#include "base/object/funknown.h"

class CmObject;
class IPlugController;

// The least a parameter offers: its value as text and as an integer.
class IParameter : public FUnknown
{
public:
    // The text, at most 127 characters and always terminated, into a buffer of
    // 128 bytes.
    virtual void toCString(char* buffer) = 0;
    // Reads the text (never null) and tells the value's controller.
    virtual void fromString(const char* text) = 0;
    virtual int32_t getIntValue() = 0;
    // Sets the value and tells its controller, even when it did not change.
    virtual void setValueAndNotify(int32_t value) = 0;
    virtual int32_t getMinValue() = 0;
    virtual int32_t getMaxValue() = 0;
    // Makes the plug-in controller hear the value's edits (null detaches).
    virtual void setPlugController(IPlugController* controller, int32_t tag) = 0;

    // 0466B780-A08611D5-BECC00A0-C9A636BC
    static const FUID iid;

protected:
    ~IParameter() = default;
};

class IValue : public IParameter
{
public:
    // Storage kind: 0 two-state, 1 integer, 2 float, 3 text.
    virtual int32_t getKind() = 0;
    virtual int32_t getTag() = 0;
    // False mutes the change announcements to the value's dependents.
    virtual void setNotifyEnabled(bool state) = 0;
    virtual void setEnabled(bool state) = 0;
    virtual bool isEnabled() = 0;
    // True begins an edit bracket, false ends it.
    virtual void setEditState(bool state) = 0;
    virtual bool getEditState() = 0;
    // The text: with a buffer and a size, at most size - 1 characters and a
    // terminator at size - 1; with a buffer alone, the whole text; with a size
    // alone, the size receives the text's length + 1.
    virtual void getText(char* buffer, int32_t* size) = 0;
    // Reads the text (null is ignored); without notify only the dependents
    // learn of the change, the controller does not.
    virtual void setText(const char* text, bool notify) = 0;
    virtual void setIntValue(int32_t value, bool notify) = 0;
    virtual void setMinValue(int32_t minimum) = 0;
    virtual void setMaxValue(int32_t maximum) = 0;
    virtual float getFloatValue() = 0;
    virtual void setFloatValue(float value, bool notify) = 0;
    virtual float getMinFloat() = 0;
    virtual float getMaxFloat() = 0;
    virtual void setMinFloat(float minimum) = 0;
    virtual void setMaxFloat(float maximum) = 0;
    // The value mapped onto 0..1.
    virtual float getNormalized() = 0;
    virtual void setNormalizedValue(float value, bool notify) = 0;

    // 5220E2C6-4521450E-AF2381AF-28BD2208
    static const FUID iid;

protected:
    ~IValue() = default;
};

class IValue2 : public IValue
{
public:
    // The object told about edits, or null; no reference is added.
    virtual CmObject* getController() = 0;
    // False when the value has no default.
    virtual bool resetToDefault() = 0;
    virtual bool setDefaultFloat(float value) = 0;
    // False, out untouched, when the value has no default.
    virtual bool getDefaultFloat(float& value) = 0;
    // Option 1: a reset to default is wrapped in an edit bracket; option 2:
    // a free flag. Other indexes read false and are not stored.
    virtual bool getOption(int32_t index) = 0;
    virtual void setOption(int32_t index, bool state) = 0;

    // 7996D80C-0C444221-BD9EA6D8-79F33A3E
    static const FUID iid;

protected:
    ~IValue2() = default;
};
