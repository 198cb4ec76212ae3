#pragma once
// The interfaces through which outside callers read a plug-in's parameter
// structure: the structure itself, its nodes, its value types, and the
// caller's own builder that receives the walk.

#include <cstdint>

#include "base/object/funknown.h"

class FTaggedValue;

namespace Vst
{

// One element of the structure: a parameter, a group or a template.
class IXmlNode : public FUnknown
{
public:
    // The node's "name" attribute (empty when it has none); never null.
    virtual const char* getName() = 0;
    // Fills value (cleared first) with the attribute: kResultOk when the
    // node has it, kResultFalse when not. Texts point into the node.
    virtual int32_t getAttribute(const char* name, FTaggedValue* value) = 0;

    static const FUID iid;

protected:
    ~IXmlNode() = default;
};

// The texts of a parameter's values.
class IValueType : public FUnknown
{
public:
    virtual const char* getName() = 0;
    // The label of the first range holding value, cut to size - 1 bytes and
    // terminated; false (nothing written) when no range holds it, or for a
    // null buffer or a size below 1.
    virtual bool valueToText(double value, char* text, int32_t size) = 0;
    // The low end of the first range labelled text; false when none is.
    virtual bool textToValue(const char* text, double* value) = 0;

    static const FUID iid;

protected:
    ~IValueType() = default;
};

// What a caller implements to receive a walk. Interfaces handed to it are
// lent for the call: no reference is added.
class IHostParamBuilder : public FUnknown
{
public:
    virtual void addParam(IXmlNode* param, int32_t id, IValueType* valueType, void* context) = 0;
    // The context for the group's content.
    virtual void* beginGroup(IXmlNode* group, IXmlNode* groupTemplate, void* context) = 0;

    static const FUID iid;

protected:
    ~IHostParamBuilder() = default;
};

class IParamStructure : public FUnknown
{
public:
    // path: a native path object (FNPath). With isBundle, the file read is
    // "Contents/Resources/<name>.vstxml" inside the bundle; otherwise the
    // path with the extension "vstxml". kResultOk, kResultFalse when it
    // could not be read, kInvalidArgument for another kind of object.
    virtual int32_t load(FUnknown* path, bool isBundle) = 0;
    // Walks the structure into the builder: kResultOk, or kResultFalse when
    // nothing is loaded (or for a null builder).
    virtual int32_t build(IHostParamBuilder* builder, void* context) = 0;

    static const FUID iid;

protected:
    ~IParamStructure() = default;
};

}  // namespace Vst
