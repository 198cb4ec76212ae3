#pragma once
// UValueActivator: enables or disables a group of values for a while and
// afterwards gives back exactly the state of those it changed. It holds the
// values without references: they outlive the activator or are not restored.

#include <cstdint>

#include "base/containers/cmbitset.h"
#include "base/containers/lists/cmlinkedlist.h"

class UValue;
class UValueContainer;

class UValueActivator
{
public:
    UValueActivator() = default;
    // The same values (no references either), the same record of what the
    // last setEnabled changed and the same state: a restore of the copy gives
    // back what a restore of the original would.
    UValueActivator(const UValueActivator&) = default;
    UValueActivator& operator=(const UValueActivator&) = delete;
    virtual ~UValueActivator() = default;

    // Null is ignored.
    void add(UValue* value);
    // Each listed value registered in from is replaced by the value at the
    // same place in to (a copy of from); the record and the state stay.
    void retarget(const UValueContainer& from, const UValueContainer& to);
    // Every value of the container, in order.
    void addAll(const UValueContainer& container);
    int32_t getCount() const { return values.getCount(); }

    // Sets every listed value whose state differs to the state and remembers
    // which ones it changed (only those of this call).
    void setEnabled(bool state);
    // Gives the values changed by the last setEnabled the opposite state
    // again, then forgets them.
    void restore();

private:
    CmLinkedList values;
    CmBitSet changed;
    int32_t enabledState = 0;
};
