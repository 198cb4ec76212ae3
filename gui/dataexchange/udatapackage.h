#pragma once
// UDataPackage: the toolkit's unit of data exchange, an ordered list of
// objects one part of the program offers another (a drag, the clipboard).
// A receiver asks whether item n can be had as an object of a named class
// and then takes it; an item of another class is converted on demand by the
// converter registry. The package holds one reference of each item; a clone
// shares the items, each with one more reference.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"

class UDataPackage : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UDataPackage, CmObject)
public:
    UDataPackage();
    UDataPackage(const UDataPackage& other);
    ~UDataPackage() override;
    UDataPackage& operator=(const UDataPackage&) = delete;
    CmObject* clone() const override { return new UDataPackage(*this); }

    // Empties the package, releasing every item.
    virtual void removeAll();
    // Appends object with a reference of the package's own; false for null
    // or when the list cannot grow.
    virtual bool add(CmObject* object);
    virtual int32_t getCount();
    // The item at the 0-based index (no reference added) when it exists and
    // className is null or the item is of that kind; otherwise null.
    virtual CmObject* getItem(int32_t index, const char* className = nullptr);

    // The item is of kind className or the converter registry can make one.
    bool canGet(int32_t index, const char* className);
    // A new reference the caller releases: the item itself when it is of
    // kind className, else what the converter registry makes of it; null
    // for an invalid index or when nothing can be made.
    CmObject* getAs(int32_t index, const char* className);
    // Replaces every path item by what the first object filter from its
    // class makes of it; items nothing converts stay.
    void resolvePaths();

protected:
    CmArray items;
};
