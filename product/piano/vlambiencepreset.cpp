/*
 * Keeps nine floats and moves them to and from a preset as name and value texts. Storing walks the
 * values in index order and writes one element for each; restoring takes one element per call and
 * finds its slot by key, so the order of elements in a preset does not matter.
 */
#include "product/piano/vlambiencepreset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"

CM_DEFINE_CLASS_RECORD(
    VlAmbiencePreset, CmObject, []() -> CmObject* { return new VlAmbiencePreset; }, 0)

int32_t VlAmbiencePreset::indexOfKey(const char* key)
{
    if (!key)
        return -1;
    for (int32_t index = 0; index < kValueCount; ++index)
        if (std::strcmp(kKeys[index], key) == 0)
            return index;
    return -1;
}

bool VlAmbiencePreset::equals(const VlAmbiencePreset& other) const
{
    // The comparison is exact, with no tolerance.
    return std::equal(std::begin(values), std::end(values), std::begin(other.values));
}

bool VlAmbiencePreset::restore(IPresetRestoreCallback* reader)
{
    if (!reader)
        return false;
    const char* name = findPresetAttribute(reader, "name");
    const char* text = findPresetAttribute(reader, "value");
    if (!name || !text)
        return false;
    float value = 0.0f;
    // Preset files are outside input: a value that is no finite number is
    // no value.
    if (std::sscanf(text, "%f", &value) != 1 || !std::isfinite(value))
        return false;
    const int32_t index = indexOfKey(name);
    if (index < 0)
        return false;
    // Reached after every check has passed, so a rejected element leaves the earlier value in
    // place, and a repeated key overwrites what it set before.
    values[index] = value;
    return true;
}

bool VlAmbiencePreset::store(IPresetStoreCallback* writer)
{
    if (!writer)
        return false;
    for (int32_t index = 0; index < kValueCount; ++index)
    {
        char text[64];
        // Six decimals are kept: 0.1234567 is written as 0.123457, so a value read back can differ
        // slightly from the one stored.
        std::snprintf(text, sizeof text, "%f", double(values[index]));
        const char* names[2] = {"name", "value"};
        const char* texts[2] = {kKeys[index], text};
        writer->writeElement(kElementName, 2, names, texts);
    }
    return true;
}
