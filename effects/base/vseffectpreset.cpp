/*
 * Converts a preset to and from two stored forms: a tagged binary record in a stream, and named
 * elements exchanged through preset callbacks. The binary side reads everything in one call,
 * within a fixed end. The element side is called once per element, so the object fills up over
 * several calls, starting at position 0. Because count is a public field, code that indexes the
 * values first limits it.
 */
#include "effects/base/vseffectpreset.h"

#include <algorithm>
#include <cstring>

#include "base/values/fittedvalue.h"
#include "effects/base/vsboundedreader.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"
#include "plugin/streams/vstfilestream.h"

namespace
{

constexpr uint32_t kRecordTag = 0x50727374;  // 'Prst'
// XML positions 1 ... 31 carry values 0 ... 30.
constexpr int32_t kMaxXmlValues = 31;

}  // namespace

VsEffectPreset::VsEffectPreset(const char* effectName, int32_t valueCount)
    : count(std::clamp(valueCount, 0, kMaxValues)), name{}, values{}
{
    // The array starts zeroed and at most 127 characters are copied, so the last byte remains the
    // terminator.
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
    // Compares the raw counts before limiting them, so counts of 32 and 40 differ although both
    // would use 32 values.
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
    // The written length must include the terminating zero: "Delay" has to report 6.
    ok = ok && stream->writeString(name, true) == static_cast<int64_t>(std::strlen(name)) + 1;
    ok = ok && stream->writeInt32(used);
    for (int32_t i = 0; ok && i < used; ++i)
    {
        uint32_t bits = 0;
        // Copies the float's bit pattern, so the value is stored exactly and takes the same
        // integer path as the other fields.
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
    // Name, count and values are overwritten as they arrive and not rolled back, so after false
    // the preset may be partly replaced.
    if (!reader.readFourCC(&tag) || tag != kRecordTag || !reader.readText(name, kNameSize) ||
        !reader.readInt32(&stored))
        return false;
    count = std::clamp(stored, 0, kMaxValues);
    // Runs to the stored count, not the limited one: with 40 stored, the last 8 floats are read
    // and dropped, which leaves the stream just after the record.
    for (int32_t i = 0; i < stored; ++i)
    {
        float value = 0.0f;
        if (!reader.readFloat(&value))
            return false;
        if (i < count)
            values[i] = fittedValue(value, 0.0f, 1.0f, 0.0f);
    }
    return true;
}

const char* VsEffectPreset::getTypeName() const
{
    return "VsEffectPreset";
}

bool VsEffectPreset::restore(IPresetRestoreCallback* reader)
{
    const int32_t position = reader->getIndex();
    // Only the count is reset; the old name stays until an "Effect" element brings a new one.
    if (position == 0)
        count = 0;
    const char* element = reader->getName();
    if (!element)
        return true;
    if (std::strcmp(element, "Param") == 0)
    {
        // Position 0 belongs to "Effect", so position 1 fills values[0] and position 31 fills
        // values[30].
        const int32_t index = position - 1;
        if (index < 0 || index >= kMaxXmlValues)
            return false;
        double value = 0.0;
        parsePresetReal(findPresetAttribute(reader, "value"), &value, 0.0, 1.0);
        values[index] = static_cast<float>(value);
        // Counts the elements instead of taking the highest index, so count fits the values when
        // "Param" elements follow each other from position 1. Limiting to 30 before adding keeps
        // the result at 31 or less.
        count = std::clamp(count, 0, kMaxXmlValues - 1) + 1;
        return true;
    }
    if (std::strcmp(element, "Effect") == 0)
    {
        if (const char* text = findPresetAttribute(reader, "name"))
        {
            // Clearing first removes the tail of a longer earlier name and guarantees the
            // terminator.
            std::memset(name, 0, sizeof(name));
            std::strncpy(name, text, kNameSize - 1);
        }
    }
    return true;
}

bool VsEffectPreset::store(IPresetStoreCallback* writer)
{
    const char* nameKey[] = {"name"};
    const char* nameValue[] = {name};
    // Has to be written before the values, because restore derives each value's index from its
    // element position.
    writer->writeElement("Effect", 1, nameKey, nameValue);
    const char* valueKey[] = {"value"};
    char text[48];
    const int32_t used = getUsedCount();
    for (int32_t i = 0; i < used; ++i)
    {
        const char* valueText[] = {formatPresetReal(values[i], text, sizeof(text))};
        writer->writeElement("Param", 1, valueKey, valueText);
    }
    return true;
}
