/*
 * Answers a component's questions about one skin element by passing them to the node, with fixed
 * answers when there is no node: empty texts, a zero count or null. Attributes take another path:
 * the node writes them once into a list, and the text and integer lookups both read that list.
 */
#include "gui/plugviews/fviewnodewrapper.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "gui/skin/views/fviewnode.h"

int32_t FViewNodeWrapper::queryInterface(const FUID& iid, void** object)
{
    if (iid == FUnknown::iid || iid == IViewNode::iid)
    {
        addRef();
        *object = static_cast<IViewNode*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t FViewNodeWrapper::release()
{
    if (--references > 0)
        return references;
    delete this;
    return 0;
}

const FSkinAttributeList& FViewNodeWrapper::attributes()
{
    // Later lookups reuse this list, so a change to the node after the first one does not show.
    if (!attributeList)
    {
        attributeList = std::make_unique<FSkinAttributeList>();
        if (node)
            node->writeAttributes(*attributeList);
    }
    return *attributeList;
}

const char* FViewNodeWrapper::getName()
{
    return node ? node->getName() : "";
}

const char* FViewNodeWrapper::getTitle()
{
    return node ? node->getTitle() : "";
}

const char* FViewNodeWrapper::getTooltip()
{
    return node ? node->getTip() : "";
}

const char* FViewNodeWrapper::getAttribute(const char* name)
{
    return name ? ::getAttribute(attributes(), name) : nullptr;
}

int32_t FViewNodeWrapper::getAttributeInt(const char* name, int32_t defaultValue)
{
    const char* text = getAttribute(name);
    if (!text || !text[0])
        return defaultValue;
    // Hexadecimal numbers of up to 32 bits keep their bit pattern: "#FFFFFFFF" reads as 4294967295
    // and returns -1, while the decimal text 4294967295 returns 2147483647.
    const bool hex = text[0] == '#';
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(hex ? text + 1 : text, &end, hex ? 16 : 10);
    // No digits were read, as for "#" or "abc"; "12px" still gives 12.
    if (end == (hex ? text + 1 : text))
        return defaultValue;
    // Out-of-range numbers are pinned to the 32-bit range rather than
    // wrapped.
    if (number > INT32_MAX)
        return hex && number <= int64_t(UINT32_MAX) ? int32_t(uint32_t(number)) : INT32_MAX;
    if (number < INT32_MIN)
        return INT32_MIN;
    return int32_t(number);
}

int32_t FViewNodeWrapper::getPropertyCount()
{
    return node ? node->countProperties() : 0;
}

const char* FViewNodeWrapper::getPropertyName(int32_t index)
{
    return node ? node->getPropertyName(index) : nullptr;
}

const char* FViewNodeWrapper::getPropertyValue(int32_t index)
{
    return node ? node->getPropertyValue(index) : nullptr;
}

const char* FViewNodeWrapper::getProperty(const char* name)
{
    return node && name ? node->getProperty(name) : nullptr;
}
