/*
 * Keeps an event's parameters in a small vector searched by name. Setting a name again replaces
 * both its type and its bytes, so a name has one entry and a read must ask for the type stored
 * last.
 */
#include "platform/events/platformevent.h"

#include <algorithm>
#include <cstring>

void PlatformEvent::setParameter(uint32_t name, uint32_t type, const void* data, uint32_t size)
{
    auto found = std::find_if(parameters.begin(), parameters.end(),
                              [name](const Parameter& parameter) { return parameter.name == name; });
    if (found == parameters.end())
        found = parameters.insert(parameters.end(), Parameter{name, type, {}});
    found->type = type;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Null data stores an empty value whatever the size says.
    found->data.assign(bytes, bytes ? bytes + size : bytes);
}

int32_t PlatformEvent::getParameter(uint32_t name, uint32_t type, void* data, uint32_t size, uint32_t* actualSize) const
{
    auto found = std::find_if(parameters.begin(), parameters.end(),
                              [name](const Parameter& parameter) { return parameter.name == name; });
    if (found == parameters.end())
        return kPlatformEventParameterNotFound;
    if (found->type != type)
        return kPlatformEventParameterTypeMismatch;
    // Reports the full stored size even when less is copied, which lets a caller ask for the size
    // first and lets get reject a value of another size. On an error it is left untouched.
    if (actualSize)
        *actualSize = uint32_t(found->data.size());
    if (data && size > 0 && !found->data.empty())
        std::memcpy(data, found->data.data(), std::min<size_t>(size, found->data.size()));
    return kPlatformEventNoErr;
}

bool PlatformEvent::hasParameter(uint32_t name) const
{
    return std::any_of(parameters.begin(), parameters.end(),
                       [name](const Parameter& parameter) { return parameter.name == name; });
}
