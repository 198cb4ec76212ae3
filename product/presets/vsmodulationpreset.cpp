/*
 * Converts a modulation matrix to and from preset elements and answers questions about its active
 * rows. store() formats each element in an ElementValues and passes it to the callback; restore()
 * takes one child element per call and fills the matching fields through the readValue()
 * overloads. Rows are found again by position, curves and envelopes by their "idx" attribute. The
 * two query methods share isActive(), so they agree on which rows count.
 */
#include "product/presets/vsmodulationpreset.h"

#include <cstring>

#include "engine/modulation/xfadeenvelope.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"
#include "product/presets/presetfiles.h"

namespace
{

constexpr int32_t kModulationNumberSize = 48;
// Seven is the size of an "Entry", the largest element here. No element may add more values than
// this, so raise it before adding an attribute to "Entry".
constexpr int32_t kMaxValues = 7;

// The values of one element, formatted into buffers of its own.
class ElementValues
{
public:
    // The overload follows the type of the field: an int32_t is formatted as an integer, a float
    // as a real. Changing a field's type therefore also changes its stored form.
    void add(int32_t value)
    {
        values[count] = formatPresetInteger(value, numbers[count], kModulationNumberSize);
        ++count;
    }
    void add(float value)
    {
        values[count] = formatPresetReal(double(value), numbers[count], kModulationNumberSize);
        ++count;
    }
    // The names are matched to the values by position, so names needs at least count entries in
    // the order of the add() calls.
    void write(IPresetStoreCallback* writer, const char* element, const char* const* names) const
    {
        writer->writeElement(element, count, names, values);
    }

private:
    char numbers[kMaxValues][kModulationNumberSize];
    const char* values[kMaxValues] = {};
    int32_t count = 0;
};

void readValue(IPresetRestoreCallback* reader, const char* name, int32_t& field)
{
    parsePresetInteger(findPresetAttribute(reader, name), &field);
}

// Every real of the preset becomes a zone parameter, whose values are
// normalised: held to 0..1 where they are read, as the other presets are.
void readValue(IPresetRestoreCallback* reader, const char* name, float& field)
{
    // Parsing works on a double, so the value goes through a local and reaches the field only when
    // the parser answers true.
    double value = field;
    if (parsePresetReal(findPresetAttribute(reader, name), &value, 0.0, 1.0))
        field = float(value);
}

const char* const kEntryNames[] = {"src", "srcVal", "mod", "modVal", "dst", "rangeLo", "rangeHi"};
const char* const kControllerNames[] = {"c0", "c1", "c2", "c3"};
const char* const kCurveNames[] = {"idx", "range", "offset", "func"};

// The index is added first because kCurveNames begins with "idx", the attribute readCurve() uses
// to choose the target.
void writeCurve(IPresetStoreCallback* writer, const char* element, int32_t index,
                const VsModulationPreset::Curve& curve)
{
    ElementValues values;
    values.add(index);
    values.add(curve.range);
    values.add(curve.offset);
    values.add(curve.function);
    values.write(writer, element, kCurveNames);
}

// Only the destination decides: a row with a source and a modifier but destination 0 is inactive.
bool isActive(const VsModulationPreset::Row& row)
{
    return row.destination != 0;
}

}  // namespace

// Slots without an envelope hold null, for which delete does nothing.
VsModulationPreset::~VsModulationPreset()
{
    for (XFadeEnvelope* envelope : envelopes)
        delete envelope;
}

CPresetObject* VsModulationPreset::create(const char*)
{
    return new VsModulationPreset;
}

// count is the length of target, so the index range asked for is 0..3 for the controller curves
// and 0..7 for the others. Because "idx" selects the curve, the elements may come in any order,
// and a repeated index overwrites the attributes it brings.
bool VsModulationPreset::readCurve(IPresetRestoreCallback* reader, Curve* target, int32_t count)
{
    Curve& curve = target[readIntAttribute(reader, "idx", 0, count - 1)];
    readValue(reader, "range", curve.range);
    readValue(reader, "offset", curve.offset);
    readValue(reader, "func", curve.function);
    return true;
}

bool VsModulationPreset::restore(IPresetRestoreCallback* reader)
{
    const char* name = reader->getName();
    if (std::strcmp(name, "Entry") == 0)
    {
        const int32_t index = reader->getIndex();
        if (index < 0 || index >= kRowCount)
            return false;
        Row& row = rows[index];
        readValue(reader, "src", row.source);
        readValue(reader, "srcVal", row.sourceValue);
        readValue(reader, "mod", row.modifier);
        readValue(reader, "modVal", row.modifierValue);
        readValue(reader, "dst", row.destination);
        readValue(reader, "rangeLo", row.rangeLow);
        readValue(reader, "rangeHi", row.rangeHigh);
        return true;
    }
    if (std::strcmp(name, "Controller") == 0)
    {
        for (int32_t i = 0; i < kControllerCount; ++i)
            readValue(reader, kControllerNames[i], controllers[i]);
        return true;
    }
    if (std::strcmp(name, "ControllerROF") == 0)
        return readCurve(reader, controllerCurves, kControllerCount);
    if (std::strcmp(name, "ROF") == 0)
        return readCurve(reader, curves, kCurveCount);
    if (std::strcmp(name, "XFade") == 0)
    {
        // The reference to the slot makes a new envelope land in the array, where the destructor
        // finds it. A second "XFade" with the same index restores into the existing envelope, and
        // a new one stays in its slot even when its restore answers false.
        XFadeEnvelope*& envelope = envelopes[readIntAttribute(reader, "idx", 0, kEnvelopeCount - 1)];
        if (!envelope)
            envelope = new XFadeEnvelope(4);
        return envelope->restore(reader);
    }
    return false;
}

bool VsModulationPreset::store(IPresetStoreCallback* writer)
{
    // Inactive rows are written too. Leaving one out would shift the rows behind it, since
    // restore() takes the row from the child position.
    for (const Row& row : rows)
    {
        ElementValues values;
        values.add(row.source);
        values.add(row.sourceValue);
        values.add(row.modifier);
        values.add(row.modifierValue);
        values.add(row.destination);
        values.add(row.rangeLow);
        values.add(row.rangeHigh);
        values.write(writer, "Entry", kEntryNames);
    }
    ElementValues numbers;
    for (int32_t controller : controllers)
        numbers.add(controller);
    numbers.write(writer, "Controller", kControllerNames);
    for (int32_t i = 0; i < kControllerCount; ++i)
        writeCurve(writer, "ControllerROF", i, controllerCurves[i]);
    for (int32_t i = 0; i < kCurveCount; ++i)
        writeCurve(writer, "ROF", i, curves[i]);
    // Each envelope is given its own slot number, so empty slots need no placeholder element.
    for (int32_t i = 0; i < kEnvelopeCount; ++i)
        if (envelopes[i])
            envelopes[i]->writeElement(writer, "XFade", i);
    return true;
}

// Packs the active rows without gaps: if just rows 1 and 4 are active, they land in target[0] and
// target[1]. Once count rows are copied the remaining ones are passed over, and target entries
// behind the answer are left untouched.
int32_t VsModulationPreset::copyActiveRows(Row* target, int32_t count) const
{
    int32_t copied = 0;
    for (const Row& row : rows)
        if (isActive(row) && copied < count)
            target[copied++] = row;
    return copied;
}

int32_t VsModulationPreset::collectAmountSlots(bool* slots, int32_t count) const
{
    // All count flags are cleared, so with more than twelve flags the extra ones stay false.
    for (int32_t i = 0; i < count; ++i)
        slots[i] = false;
    int32_t marked = 0;
    for (const Row& row : rows)
    {
        if (!isActive(row))
            continue;
        // Subtracting 22 turns a value into a slot: 22 gives 0, 33 gives 11, while 0 gives -22 and
        // 34 gives 12, both out of range. A slot already marked is not counted again, so a row
        // with source and modifier both 25 adds one for slot 3.
        for (int32_t value : {row.source, row.modifier, row.destination})
        {
            const int32_t slot = value - kFirstAmountSlot;
            if (slot >= 0 && slot < kAmountSlotCount && slot < count && !slots[slot])
            {
                slots[slot] = true;
                ++marked;
            }
        }
    }
    return marked;
}
