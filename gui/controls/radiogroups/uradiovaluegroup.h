#pragma once
// URadioValueGroup: makes a set of on/off values behave as one choice and
// keeps an index value in step. Switching a member on (away from its
// minimum) sets every other member to its minimum and the index to the
// member's position; setting the index with notification switches the
// member at that position on. The group is a controller, not a view: skin
// controls bind to "index" or to a member's position ("0", "1", ...).
//
// The index value is a string list of the members' names whose controller
// is the group (tag 100). Members are held with a reference each and
// watched as a dependent. GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/fcontroller.h"

class UStringListValue;

class URadioValueGroup : public CmObject, public ICountedController
{
    CM_DECLARE_CLASS(URadioValueGroup, CmObject)
public:
    static constexpr int32_t kIndexTag = 100;

    URadioValueGroup();
    // The same members (references and dependencies of its own) and the
    // same index value.
    URadioValueGroup(const URadioValueGroup& other);
    URadioValueGroup& operator=(const URadioValueGroup&) = delete;
    ~URadioValueGroup() override;

    // Appends the member under the name (an empty or null name becomes its
    // position, "0" for the first); returns the value. Null adds nothing.
    UValue* addValue(UValue* value, const char* name);
    // "index": the index value; a name that starts with a decimal number
    // (after white space; "2a" reads as 2): the member at that position;
    // anything else, or a position out of range, null.
    UValue* getValue(const char* name) override;
    CmObject* getObject() override { return this; }
    // The controller's retain and release act on the object's count.
    using CmObject::release;
    void retain() override { incrementRefCount(); }
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

    // Message 1 from the index value or a member keeps the two in step.
    void update(CmObject* subject, int32_t message) override;

    UStringListValue* getIndexValue() const { return index.get(); }
    int32_t getCount() const { return int32_t(members.size()); }

protected:
    void releaseController() override { decrementRefCount(); }

private:
    // Position of the member, -1 when it is none.
    int32_t positionOf(const CmObject* value) const;

    std::vector<CmRef<UValue>> members;
    CmRef<UStringListValue> index;
};
