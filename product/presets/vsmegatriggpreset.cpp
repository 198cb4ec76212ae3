/*
 * Moves a zone's trigger rules between plain integer fields and four kinds of child element.
 * restore() handles one child per call and picks the fields by element name, while store() writes
 * the whole set in a fixed order. Both directions share the name tables, whose order must match
 * the arrays they describe.
 */
#include "product/presets/vsmegatriggpreset.h"

#include <cstring>

#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"

namespace
{

constexpr int32_t kMegaTriggerNumberSize = 48;
const char* const kPlayIfNames[] = {"playif0", "playif1", "playif2", "playif3"};
const char* const kBoolNames[] = {"bool0", "bool1", "bool2"};

void readInteger(IPresetRestoreCallback* reader, const char* name, int32_t& field)
{
    parsePresetInteger(findPresetAttribute(reader, name), &field);
}

// Writes one element of count integer attributes.
void writeIntegers(IPresetStoreCallback* writer, const char* element, int32_t count, const char* const* names,
                   const int32_t* fields)
{
    // Four slots fit the largest element, "PlayIf"; a longer one needs both arrays enlarged. The
    // buffers end with this function, so the callback has to use the values during the call.
    char numbers[4][kMegaTriggerNumberSize];
    const char* values[4];
    for (int32_t i = 0; i < count; ++i)
        values[i] = formatPresetInteger(fields[i], numbers[i], kMegaTriggerNumberSize);
    writer->writeElement(element, count, names, values);
}

}  // namespace

CPresetObject* VsMegatriggPreset::create(const char*)
{
    return new VsMegatriggPreset;
}

bool VsMegatriggPreset::restore(IPresetRestoreCallback* reader)
{
    const char* name = reader->getName();
    if (std::strcmp(name, "Condition") == 0)
    {
        // A condition carries no number of its own, so its position among the children selects the
        // slot. A "Condition" at position 3 is refused before any field is touched.
        const int32_t index = reader->getIndex();
        if (index < 0 || index >= kConditionCount)
            return false;
        readInteger(reader, "cond", conditions[index].kind);
        readInteger(reader, "min", conditions[index].low);
        readInteger(reader, "max", conditions[index].high);
        return true;
    }
    if (std::strcmp(name, "PlayIf") == 0)
    {
        for (int32_t i = 0; i < kPlayIfCount; ++i)
            readInteger(reader, kPlayIfNames[i], playIf[i]);
        return true;
    }
    if (std::strcmp(name, "Bool") == 0)
    {
        for (int32_t i = 0; i < kBoolCount; ++i)
            readInteger(reader, kBoolNames[i], links[i]);
        return true;
    }
    if (std::strcmp(name, "Logic") == 0)
    {
        readInteger(reader, "value", logic);
        return true;
    }
    return false;
}

bool VsMegatriggPreset::store(IPresetStoreCallback* writer)
{
    static const char* const kConditionNames[] = {"cond", "min", "max"};
    static const char* const kLogicNames[] = {"value"};
    // The conditions go out before everything else so that they get child positions 0, 1 and 2,
    // the ones restore() expects.
    for (const Condition& condition : conditions)
    {
        const int32_t fields[] = {condition.kind, condition.low, condition.high};
        writeIntegers(writer, "Condition", 3, kConditionNames, fields);
    }
    writeIntegers(writer, "PlayIf", kPlayIfCount, kPlayIfNames, playIf);
    writeIntegers(writer, "Bool", kBoolCount, kBoolNames, links);
    // The single field is passed by address as an array of one.
    writeIntegers(writer, "Logic", 1, kLogicNames, &logic);
    return true;
}
