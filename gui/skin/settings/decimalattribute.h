#pragma once
// The decimal reading of the settings elements: the number at the start of
// the attribute's text, 0 when the text holds none.

#include <cstdint>
#include <cstdlib>

#include "base/containers/arrays/cmarray.h"
#include "gui/skin/attributes/fskinattributelist.h"

// False, out unchanged, when the attribute is absent.
inline bool readDecimalAttribute(const CmArray& attributes, const char* name, int32_t& out)
{
    const char* text = getAttribute(attributes, name);
    if (!text)
        return false;
    out = int32_t(std::strtol(text, nullptr, 10));
    return true;
}
