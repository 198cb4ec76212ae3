#pragma once
// FIntIDAttribute: an attribute value keyed by an unsigned 32-bit id, in
// practice a four-character code; the cell of the id-keyed lists.

#include <cstdint>

#include "base/attributes/fattributevalue.h"

class FIntIDAttribute : public FAttributeValue
{
    CM_DECLARE_CLASS(FIntIDAttribute, FAttributeValue)
public:
    explicit FIntIDAttribute(uint32_t id = 0, uint32_t options = 0) : FAttributeValue(options), id(id) {}
    FIntIDAttribute(const FIntIDAttribute& source) : FAttributeValue(source), id(source.id) {}

    uint32_t getID() const { return id; }

    // Against another FIntIDAttribute: the ids are equal.
    bool isEqual(const CmObject& other) const override;
    // 0 for equal ids, 1 when the other's id is lower (unsigned), -1 when it
    // is higher; against other objects CmObject's order.
    int32_t compare(const CmObject& other) const override;

    // The id (uint32) first, then the value's form.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;

private:
    uint32_t id;
};
