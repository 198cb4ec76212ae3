#include "effects/base/vseffectpreset.h"

#include <algorithm>
#include <cstring>

VsEffectPreset::VsEffectPreset(const char* effectName, int32_t valueCount)
    : count(std::clamp(valueCount, 0, kMaxValues)), name{}, values{}
{
    if (effectName)
        std::strncpy(name, effectName, kNameSize - 1);
}

VsEffectPreset* VsEffectPreset::create()
{
    return new VsEffectPreset();
}

int32_t VsEffectPreset::getUsedCount() const
{
    return std::clamp(count, 0, kMaxValues);
}

bool VsEffectPreset::equals(const VsEffectPreset& other) const
{
    if (count != other.count || std::strncmp(name, other.name, kNameSize) != 0)
        return false;
    const int32_t used = getUsedCount();
    for (int32_t i = 0; i < used; ++i)
        if (values[i] != other.values[i])
            return false;
    return true;
}
