/*
 * Builds the labelled ranges of a parameter once from its XML node, then translates between values
 * and texts. The node keeps the built object, so later calls return the same one and do not see
 * entries added or changed since. Both translations scan the ranges in entry order and stop at the
 * first match.
 */
#include "product/paramstructure/vstvaluetype.h"

#include <algorithm>
#include <cstring>

#include "base/object/cmref.h"
#include "product/paramstructure/vstxmlnodes.h"

CM_DEFINE_CLASS(VSTValueType, CmObject)

constinit const FUID Vst::IValueType::iid(0x6E27CC6C, 0x29CE4972, 0xAB031419, 0xE25FA184);

VSTValueType* VSTValueType::fromValueTypeNode(VSTXmlNodes::ValueType* node)
{
    if (!node)
        return nullptr;
    if (VSTValueType* made = node->getValueType())
        return made;

    CmRef<VSTValueType> type = CmRef<VSTValueType>::adopt(new VSTValueType);
    type->setName(node->getLabel().c_str());
    for (int32_t i = 0; i < node->getChildCount(); i++)
        if (VSTXmlNodes::Node* child = node->getChild(i); child->isKind(VSTXmlNodes::kEntry))
            type->addRange(static_cast<VSTXmlNodes::ValueEntry*>(child)->getRange());

    // Entries without values share 0..1 evenly; the last one includes 1.
    const size_t count = type->ranges.size();
    // The index counts entries with values of their own too: of four entries, a second one without
    // values gets 0.25 up to but excluding 0.5.
    for (size_t i = 0; i < count; i++)
    {
        VSTValueRange& range = type->ranges[i];
        if (!range.isUnset())
            continue;
        range.low = float(double(i) / double(count));
        range.high = float(double(i + 1) / double(count));
        range.inclusive = i + 1 == count;
    }
    node->setValueType(type.get());
    return type.get();  // the node keeps it
}

bool VSTValueType::valueToText(double value, char* text, int32_t size)
{
    if (!text || size < 1)
        return false;
    // Where ranges overlap, the earlier one wins; a value in none of them leaves the text
    // untouched.
    for (const VSTValueRange& range : ranges)
        if (range.contains(value))
        {
            // One byte stays free for the closing 0, so a size of 1 gives an empty text.
            const size_t length = std::min(range.label.size(), size_t(size) - 1);
            std::memcpy(text, range.label.data(), length);
            text[length] = 0;
            return true;
        }
    return false;
}

bool VSTValueType::textToValue(const char* text, double* value)
{
    if (!text || !value)
        return false;
    for (const VSTValueRange& range : ranges)
        if (range.label == text)
        {
            *value = range.low;
            return true;
        }
    return false;
}

int32_t VSTValueType::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == Vst::IValueType::iid)
    {
        addRef();
        *object = static_cast<Vst::IValueType*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}
