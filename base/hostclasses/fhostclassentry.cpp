/*
 * Compares host-class entries by class id alone: the same id with two different factories counts
 * as equal.
 */
#include "base/hostclasses/fhostclassentry.h"

CM_DEFINE_CLASS(FHostClassEntry, CmObject)

bool FHostClassEntry::isEqual(const CmObject& other) const
{
    if (!other.isKindOf("FHostClassEntry"))
        return CmObject::isEqual(other);
    return classId == static_cast<const FHostClassEntry&>(other).classId;
}
