#pragma once
// Placeholders for objects read from attribute archives. A placeholder knows
// the stored object's ID and stands for it until somebody asks for the
// object; attribute trees answer a placeholder with the object it stands
// for. Placeholders are equal, ordered and hashed by ID, so hash tables find
// them by ID whatever their class.

#include <cstdint>

#include "base/object/cmobject.h"

class FXmlObject : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(FXmlObject, CmObject)
public:
    FXmlObject() = default;
    explicit FXmlObject(int64_t id) : id(id) {}
    FXmlObject(const FXmlObject& other) : CmObject(other), id(other.id) {}
    FXmlObject& operator=(const FXmlObject&) = delete;

    int64_t getID() const { return id; }
    void setID(int64_t newID) { id = newID; }

    // Readers' bookkeeping, never stored: an instance's number in the order
    // in which instances were begun (from 1); for a reference the number of
    // the innermost instance it was read inside (0 outside all of them).
    int64_t getReadOrder() const { return readOrder; }
    void setReadOrder(int64_t order) { readOrder = order; }

    // True for another placeholder with the same ID (all 64 bits).
    bool isEqual(const CmObject& other) const override;
    // Against another placeholder: the low 32 bits of this ID minus those of
    // the other's, with wrap-around. Other objects: CmObject's order.
    int32_t compare(const CmObject& other) const override;
    // (ID >> 4, unsigned) modulo size; 0 for a size of 0.
    uint32_t hash(uint32_t size) const override;

    // The object stood for (no reference taken), or null.
    virtual CmObject* getObject() = 0;
    // The attribute tree read for the object, or null.
    virtual FAttributes* getAttributes() = 0;

    // The placeholder behind an object, or null when it is none.
    static FXmlObject* asPlaceholder(CmObject* object);
    // The object itself, or the object a placeholder stands for.
    static CmObject* resolve(CmObject* object);

private:
    int64_t id = 0;
    int64_t readOrder = 0;
};
