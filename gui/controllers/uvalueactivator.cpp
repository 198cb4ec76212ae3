/*
 * Switches the listed values on or off and can undo just that. The list and the bit record run in
 * parallel: bit i belongs to the i-th value in list order, so add resizes the record and retarget
 * keeps the order. setEnabled must run before restore has anything to give back.
 */
#include "gui/controllers/uvalueactivator.h"

#include <vector>

#include "gui/controllers/uvaluecontainer.h"
#include "gui/values/uvalue.h"

void UValueActivator::add(UValue* value)
{
    if (!value || !values.append(value))
        return;
    changed.resize(values.getCount());
}

void UValueActivator::retarget(const UValueContainer& from, const UValueContainer& to)
{
    std::vector<UValue*> mapped;
    mapped.reserve(size_t(values.getCount()));
    for (const CmLinkedList::Node* node = values.getHead(); node; node = node->next)
    {
        auto* value = static_cast<UValue*>(node->element);
        // A value not registered in from has index -1, gets a null copy and stays itself. The
        // results are gathered apart because removeAll drops the nodes being walked.
        UValue* copy = to.getValueAt(from.indexOf(value));
        mapped.push_back(copy ? copy : value);
    }
    values.removeAll();
    for (UValue* value : mapped)
        values.append(value);
}

void UValueActivator::addAll(const UValueContainer& container)
{
    const int32_t count = container.getCount();
    for (int32_t i = 0; i < count; i++)
        add(container.getValueAt(i));
}

void UValueActivator::setEnabled(bool state)
{
    changed.clearAll();
    int32_t index = 0;
    for (const CmLinkedList::Node* node = values.getHead(); node; node = node->next, index++)
    {
        UValue* value = static_cast<UValue*>(node->element);
        if (value->isEnabled() != state)
        {
            value->setEnabled(state);
            changed.setBit(index);
        }
    }
    enabledState = state ? 1 : 0;
}

void UValueActivator::restore()
{
    int32_t index = 0;
    // After setEnabled(false) on values that were on, off, on, bits 0 and 2 are set, so the second
    // stays off.
    for (const CmLinkedList::Node* node = values.getHead(); node; node = node->next, index++)
        if (changed.getBit(index))
            static_cast<UValue*>(node->element)->setEnabled(enabledState == 0);
    changed.clearAll();
}
