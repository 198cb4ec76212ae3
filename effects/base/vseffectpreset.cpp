#include "effects/base/vseffectpreset.h"

#include <algorithm>
#include <cstring>

#include "effects/base/vsboundedreader.h"
#include "plugin/streams/vstfilestream.h"

namespace
{

constexpr uint32_t kRecordTag = 0x50727374;  // 'Prst'

}  // namespace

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

bool VsEffectPreset::writeRecord(VstFileStream* stream) const
{
    const int32_t used = getUsedCount();
    bool ok = stream->writeFourCC(kRecordTag);
    ok = ok && stream->writeString(name, true) == static_cast<int64_t>(std::strlen(name)) + 1;
    ok = ok && stream->writeInt32(used);
    for (int32_t i = 0; ok && i < used; ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof(bits));
        ok = stream->writeUInt32(bits);
    }
    return ok;
}

bool VsEffectPreset::readRecord(VstFileStream* stream, int64_t end)
{
    VsBoundedReader reader(stream, end);
    uint32_t tag = 0;
    int32_t stored = 0;
    if (!reader.readFourCC(&tag) || tag != kRecordTag || !reader.readText(name, kNameSize) ||
        !reader.readInt32(&stored))
        return false;
    count = std::clamp(stored, 0, kMaxValues);
    for (int32_t i = 0; i < stored; ++i)
    {
        float value = 0.0f;
        if (!reader.readFloat(&value))
            return false;
        if (i < count)
            values[i] = value;
    }
    return true;
}
