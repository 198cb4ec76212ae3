#pragma once
// FStringIDAttribute: an attribute value keyed by a name, the cell of the
// name-keyed attribute lists (messages, defaults groups, attribute trees).
// Names compare case-sensitively in byte order; a null name is the empty
// name.

#include <cstdint>

#include "base/attributes/fattributevalue.h"
#include "base/text/fstring.h"

class FStringIDAttribute : public FAttributeValue
{
    CM_DECLARE_CLASS(FStringIDAttribute, FAttributeValue)
public:
    // The name is copied.
    explicit FStringIDAttribute(const char* name = nullptr, uint32_t options = 0);
    FStringIDAttribute(const FStringIDAttribute& source);

    // Never null: "" for the empty name.
    const char* getName() const { return name.text() ? name.text() : ""; }

    // Against another FStringIDAttribute: names equal (compare() == 0).
    bool isEqual(const CmObject& other) const override;
    // strcmp of the two names; against other objects CmObject's order.
    int32_t compare(const CmObject& other) const override;

    // The name (FString stored form) first, then the value's form.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;

private:
    FString name;
};
