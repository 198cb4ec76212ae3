#pragma once
// FXmlAttribute: one attribute of a tag, a name and a value. The reader keeps
// a pool of them and reuses them from tag to tag; the writer takes a
// container of them for a start tag.

#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"

class FXmlAttribute : public CmObject
{
    CM_DECLARE_CLASS(FXmlAttribute, CmObject)
public:
    FXmlAttribute() = default;
    // Either text may be null (an empty text).
    FXmlAttribute(const char* name, const char* value) : name(name), value(value) {}
    FXmlAttribute(const FXmlAttribute& other) : CmObject(other), name(other.name), value(other.value) {}
    FXmlAttribute& operator=(const FXmlAttribute& other);

    const FTypes::String& getName() const { return name; }
    const FTypes::String& getValue() const { return value; }
    // Never null: "" for an empty text.
    const char* getNameText() const { return name.text() ? name.text() : ""; }
    const char* getValueText() const { return value.text() ? value.text() : ""; }

    void setName(const char* text, int32_t length = -1) { name.assignCString(text, length); }
    void setValue(const char* text, int32_t length = -1) { value.assignCString(text, length); }

private:
    FTypes::String name;
    FTypes::String value;
};
