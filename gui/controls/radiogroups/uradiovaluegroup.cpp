/*
 * Couples on/off member values to an index value. addValue extends the member list and the index's
 * strings together, so a position means the same in both, and update passes a change on either
 * side to the other.
 */
#include "gui/controls/radiogroups/uradiovaluegroup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/object/cmcast.h"
#include "gui/values/texts/ustringlistvalue.h"

CM_DEFINE_CLASS(URadioValueGroup, CmObject)

URadioValueGroup::URadioValueGroup() : index(CmRef<UStringListValue>::adopt(new UStringListValue))
{
    index->setController(this, kIndexTag, false);
}

URadioValueGroup::URadioValueGroup(const URadioValueGroup& other)
    : CmObject(other), ICountedController(), members(other.members), index(other.index)
{
    // Copying the list takes references only; each dependency has to be added separately.
    for (const CmRef<UValue>& member : members)
        member->addDependent(this);
}

URadioValueGroup::~URadioValueGroup()
{
    for (const CmRef<UValue>& member : members)
        member->removeDependent(this);
    members.clear();
    // A clone may keep the index value alive: it must not call back here.
    if (index->getController() == this)
        index->setController(nullptr, kIndexTag, false);
}

UValue* URadioValueGroup::addValue(UValue* value, const char* name)
{
    if (!value)
        return nullptr;
    const std::string text = name && *name ? std::string(name) : std::to_string(members.size());
    members.push_back(CmRef<UValue>::retain(value));
    value->addDependent(this);
    index->addString(text.c_str());
    return value;
}

UValue* URadioValueGroup::getValue(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "index") == 0)
        return index.get();
    int position = 0;
    if (std::sscanf(name, "%d", &position) != 1 || position < 0 || position >= getCount())
        return nullptr;
    return members[size_t(position)].get();
}

int32_t URadioValueGroup::positionOf(const CmObject* value) const
{
    for (size_t i = 0; i < members.size(); i++)
        if (members[i].get() == value)
            return int32_t(i);
    return -1;
}

void URadioValueGroup::update(CmObject* subject, int32_t message)
{
    if (message != UValue::kChanged || !cmCast<UValue>(subject))
        return;
    if (subject == index.get())
    {
        const int32_t selected = index->getValue();
        if (selected >= 0 && selected < getCount())
        {
            UValue* member = members[size_t(selected)].get();
            // Notifying brings the change back through the member branch, which clears the rest:
            // index 1 of three sets member 1 to its maximum, then members 0 and 2 to their
            // minimum.
            member->setValueAndNotify(member->getMax());
        }
        return;
    }
    const int32_t position = positionOf(subject);
    if (position < 0)
        return;
    UValue* switched = members[size_t(position)].get();
    // A member going off changes nothing else, so the index may name a member that is off.
    if (switched->getValue() == switched->getMin())
        return;
    for (const CmRef<UValue>& member : members)
        if (member.get() != switched)
            member->setValue(member->getMin());
    // Set without notification, so the index branch above is not started again for a member that
    // is already on.
    index->setValue(position);
}
