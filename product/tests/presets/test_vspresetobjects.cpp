// The megatrigger and modulation preset objects: their defaults as
// written, what each element of a stored preset changes, and the helpers
// the modulation page merges a preset with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/modulation/xfadeenvelope.h"
#include "engine/presets/ipresetstorecallback.h"
#include "product/presets/presetparser.h"
#include "product/presets/vsmegatriggpreset.h"
#include "product/presets/vsmodulationpreset.h"

namespace
{

// Each written element as one line: name, then name=value pairs.
class RecordingWriter : public IPresetStoreCallback
{
public:
    // Each element is copied into a string of its own at once, so the lines hold no pointer into
    // the caller's arrays once store returns.
    void writeElement(const char* name, int32_t count, const char* const* names, const char* const* values) override
    {
        std::string line = name;
        for (int32_t i = 0; i < count; ++i)
            line += std::string(" ") + names[i] + "=" + values[i];
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// Hands one element with the given attributes ("name", "value", ...) to
// the object at a child index.
bool restore(CPresetObject& object, int32_t index, const char* element, std::vector<const char*> pairs = {})
{
    std::vector<const char*> names, values;
    // The condition i + 1 < size also covers an empty list and drops a last name that has no
    // value.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
    {
        names.push_back(pairs[i]);
        values.push_back(pairs[i + 1]);
    }
    XmlAttributes attributes(index, element, int32_t(names.size()), names.data(), values.data());
    return object.restore(&attributes);
}

std::vector<std::string> stored(CPresetObject& object)
{
    RecordingWriter writer;
    EXPECT_TRUE(object.store(&writer));
    return writer.lines;
}

TEST(VsMegatriggPresetTest, WritesItsDefaults)
{
    VsMegatriggPreset preset;
    EXPECT_STREQ(preset.getTypeName(), "VsMegatriggPreset");
    EXPECT_EQ(stored(preset), (std::vector<std::string>{
                                  "Condition cond=0 min=0 max=127",
                                  "Condition cond=0 min=0 max=127",
                                  "Condition cond=0 min=0 max=127",
                                  "PlayIf playif0=1 playif1=0 playif2=0 playif3=0",
                                  "Bool bool0=0 bool1=0 bool2=0",
                                  "Logic value=0",
                              }));
}

TEST(VsMegatriggPresetTest, RestoresEachElement)
{
    struct Case
    {
        int32_t index;
        const char* element;
        std::vector<const char*> pairs;
        bool accepted;
        const char* changedLine;  // the stored line that differs afterwards, or null
        int32_t line;
    };
    const Case cases[] = {
        {1, "Condition", {"cond", "12", "min", "30", "max", "90"}, true, "Condition cond=12 min=30 max=90", 1},
        {3, "Condition", {"cond", "12"}, false, nullptr, 0},
        {0, "Condition", {}, true, nullptr, 0},
        {4, "PlayIf", {"playif0", "0", "playif3", "7"}, true, "PlayIf playif0=0 playif1=0 playif2=0 playif3=7", 3},
        {5, "Bool", {"bool1", "2", "bool2", "x"}, true, "Bool bool0=0 bool1=2 bool2=0", 4},
        {6, "Logic", {"value", "4"}, true, "Logic value=4", 5},
        {7, "Other", {"value", "4"}, false, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        // A new preset for each case keeps one case's change out of the next. Comparing the whole
        // stored list, with at most one line replaced, also shows that nothing else moved and that
        // a refused element changed nothing.
        VsMegatriggPreset preset;
        std::vector<std::string> expected = stored(preset);
        if (c.changedLine)
            expected[size_t(c.line)] = c.changedLine;
        EXPECT_EQ(restore(preset, c.index, c.element, c.pairs), c.accepted) << c.element << c.index;
        EXPECT_EQ(stored(preset), expected) << c.element << c.index;
    }
}

TEST(VsModulationPresetTest, WritesItsDefaultsAndEnvelopes)
{
    VsModulationPreset preset;
    EXPECT_STREQ(preset.getTypeName(), "VsModulationPreset");
    std::vector<std::string> lines = stored(preset);
    // 12 Entry lines, 1 Controller, 4 ControllerROF at 13 to 16 and 8 ROF at 17 to 24 make 25; no
    // XFade line appears until an envelope exists. The fatal ASSERT keeps the indexing below
    // inside the list.
    ASSERT_EQ(lines.size(), 25u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(lines[i], "Entry src=0 srcVal=0.000000 mod=0 modVal=0.000000 dst=0 rangeLo=0.000000 "
                            "rangeHi=1.000000");
    EXPECT_EQ(lines[12], "Controller c0=0 c1=0 c2=0 c3=0");
    EXPECT_EQ(lines[13], "ControllerROF idx=0 range=1.000000 offset=0.500000 func=0");
    EXPECT_EQ(lines[16], "ControllerROF idx=3 range=1.000000 offset=0.500000 func=0");
    EXPECT_EQ(lines[24], "ROF idx=7 range=1.000000 offset=0.500000 func=0");

    // An envelope for a number without one is made; a second element for the
    // same number updates it.
    EXPECT_TRUE(restore(preset, 30, "XFade", {"idx", "12", "x0", "5"}));
    ASSERT_NE(preset.envelopes[12], nullptr);
    XFadeEnvelope* made = preset.envelopes[12];
    EXPECT_EQ(made->x[0], 5);
    EXPECT_TRUE(restore(preset, 31, "XFade", {"idx", "40", "x0", "9"}));
    // idx 40 lands on envelope 12 as well, and the unchanged pointer shows that it was updated in
    // place rather than replaced.
    EXPECT_EQ(preset.envelopes[12], made);
    EXPECT_EQ(made->x[0], 9);
    lines = stored(preset);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[25].rfind("XFade idx=12 x0=9 ", 0), 0u) << lines[25];
}

TEST(VsModulationPresetTest, RestoresEachElement)
{
    VsModulationPreset preset;
    // Index 11 is the last of the twelve rows, which is why an Entry at 12 is refused further down
    // while a Controller is accepted there.
    EXPECT_TRUE(restore(
        preset, 11, "Entry",
        {"src", "22", "srcVal", "0.5", "mod", "3", "modVal", "-2", "dst", "33", "rangeLo", "0.25", "rangeHi", "bad"}));
    const VsModulationPreset::Row& row = preset.rows[11];
    EXPECT_EQ(row.source, 22);
    EXPECT_EQ(row.sourceValue, 0.5f);
    EXPECT_EQ(row.modifier, 3);
    EXPECT_EQ(row.modifierValue, 0.0f) << "held to the parameter's range";
    EXPECT_EQ(row.destination, 33);
    EXPECT_EQ(row.rangeLow, 0.25f);
    EXPECT_EQ(row.rangeHigh, 1.0f) << "an unreadable value leaves the field";
    EXPECT_FALSE(restore(preset, 12, "Entry", {"src", "5"}));
    EXPECT_TRUE(restore(preset, 12, "Controller", {"c1", "74", "c3", "1"}));
    EXPECT_EQ(preset.controllers[1], 74);
    EXPECT_EQ(preset.controllers[3], 1);

    struct Case
    {
        const char* element;
        const char* idx;  // null: missing
        VsModulationPreset::Curve* target;
    };
    // idx is held to the curves there are: with four controller curves 7 becomes 3 and -2 becomes
    // 0, and with eight ROF curves 99 becomes 7. A missing idx means curve 0.
    const Case cases[] = {
        {"ControllerROF", "7", &preset.controllerCurves[3]},
        {"ControllerROF", "-2", &preset.controllerCurves[0]},
        {"ControllerROF", nullptr, &preset.controllerCurves[0]},
        {"ROF", "7", &preset.curves[7]},
        {"ROF", "99", &preset.curves[7]},
        {"ROF", "2", &preset.curves[2]},
    };
    // Raised before each use, so the six cases store 0.25 to 0.875 and a curve hit twice, such as
    // curves[7], can't pass on the earlier case's value. Eighths are exact in a float and in
    // to_string's six decimals, which allows EXPECT_EQ.
    float range = 0.125f;
    for (const Case& c : cases)
    {
        range += 0.125f;
        std::vector<const char*> pairs = {"range", "x", "offset", "0.25", "func", "3"};
        const std::string text = std::to_string(range);
        // Set while range is still the first pair, since inserting idx at the front moves its
        // value to position 3. pairs keeps only the pointer, so text has to live until restore
        // returns.
        pairs[1] = text.c_str();
        if (c.idx)
            pairs.insert(pairs.begin(), {"idx", c.idx});
        EXPECT_TRUE(restore(preset, 13, c.element, pairs));
        EXPECT_EQ(c.target->range, range) << c.element << (c.idx ? c.idx : "missing");
        EXPECT_EQ(c.target->offset, 0.25f);
        EXPECT_EQ(c.target->function, 3);
    }
    EXPECT_FALSE(restore(preset, 20, "Envelope", {}));
}

TEST(VsModulationPresetTest, StoredRealsAreHeldToTheZoneParametersRange)
{
    // Each real becomes a normalised zone parameter: numbers outside 0..1
    // are held to it, texts that are no finite number leave the field.
    struct Case
    {
        const char* text;
        float expected;
    };
    // The -9 expected for inf and nan is the number put into the fields beforehand. It lies
    // outside 0..1, so a field left alone can't be mistaken for one held to either end. 1e30 is
    // finite and becomes 1.
    const Case cases[] = {
        {"0.75", 0.75f}, {"1e30", 1.0f}, {"-1e30", 0.0f}, {"7", 1.0f},
        {"-0.5", 0.0f},  {"inf", -9.0f}, {"-inf", -9.0f}, {"nan", -9.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        VsModulationPreset preset;
        VsModulationPreset::Row& row = preset.rows[4];
        row = {0, -9.0f, 0, -9.0f, 0, -9.0f, -9.0f};
        VsModulationPreset::Curve& curve = preset.curves[1];
        curve.range = curve.offset = -9.0f;
        ASSERT_TRUE(
            restore(preset, 4, "Entry", {"srcVal", c.text, "modVal", c.text, "rangeLo", c.text, "rangeHi", c.text}));
        ASSERT_TRUE(restore(preset, 0, "ROF", {"idx", "1", "range", c.text, "offset", c.text}));
        for (float value : {row.sourceValue, row.modifierValue, row.rangeLow, row.rangeHigh, curve.range, curve.offset})
            EXPECT_EQ(value, c.expected);
    }
}

TEST(VsModulationPresetTest, CollectsActiveRowsAndAmountSlots)
{
    VsModulationPreset preset;
    // A row's source, modifier and destination can each name a slot, which is the number minus 22.
    // Row 4 has 21 and 34, both outside, and its destination 23 gives slot 1. Row 6 has
    // destination 0 and is passed over, so its 24 and 25 don't set slots 2 and 3.
    preset.rows[1] = {22, 0, 33, 0, 5, 0, 1};   // slots 0 and 11
    preset.rows[4] = {21, 0, 34, 0, 23, 0, 1};  // outside 22..33, then slot 1
    preset.rows[6] = {24, 0, 25, 0, 0, 0, 1};   // inactive
    preset.rows[9] = {22, 0, 0, 0, 22, 0, 1};   // slot 0 again

    VsModulationPreset::Row rows[12];
    EXPECT_EQ(preset.copyActiveRows(rows, 12), 3);
    EXPECT_EQ(rows[0].destination, 5);
    EXPECT_EQ(rows[1].destination, 23);
    EXPECT_EQ(rows[2].destination, 22);
    EXPECT_EQ(preset.copyActiveRows(rows, 2), 2) << "never more than the room given";

    bool slots[12];
    // Starting from true shows that collectAmountSlots also clears the slots it doesn't find.
    std::fill(std::begin(slots), std::end(slots), true);
    // The result counts different slots: 22 occurs three times in active rows, but slot 0 counts
    // once beside 1 and 11.
    EXPECT_EQ(preset.collectAmountSlots(slots, 12), 3);
    for (int32_t slot = 0; slot < 12; ++slot)
        EXPECT_EQ(slots[slot], slot == 0 || slot == 1 || slot == 11) << slot;
}

}  // namespace
