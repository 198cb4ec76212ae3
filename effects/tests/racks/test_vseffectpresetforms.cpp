// The preset's element form in the preset table and its binary record.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "effects/base/vseffectpreset.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

// Takes a preset through its two stored forms. In the element form ElementReader hands one Element
// at a time to restore, and ElementWriter collects what store emits, so the output of one can be
// fed back through restoreAll. In the binary form writeRecord and readRecord share one memory
// stream, which has to be rewound between them. Both ways end in a comparison with the preset that
// was stored.
struct Element
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Presents one element as the source of a single restore call. Attribute indexes are not checked,
// so they must stay below getAttributeCount().
class ElementReader : public IPresetRestoreCallback
{
public:
    ElementReader(const Element& element, int32_t index) : element(element), index(index) {}
    int32_t getIndex() override { return index; }
    const char* getName() override { return element.name.c_str(); }
    int32_t getAttributeCount() override { return static_cast<int32_t>(element.attributes.size()); }
    const char* getAttributeName(int32_t i) override { return element.attributes[i].first.c_str(); }
    const char* getAttributeValue(int32_t i) override { return element.attributes[i].second.c_str(); }

private:
    // A reference, not a copy: the element has to outlive the reader, and the pointers handed out
    // by the getters point into its strings.
    const Element& element;
    int32_t index;
};

// Copies each name and value into strings, so the collected elements do not depend on the caller's
// buffers after writeElement returns.
class ElementWriter : public IPresetStoreCallback
{
public:
    void writeElement(const char* name, int32_t count, const char* const* names, const char* const* values) override
    {
        Element element{name, {}};
        for (int32_t i = 0; i < count; ++i)
            element.attributes.emplace_back(names[i], values[i]);
        elements.push_back(element);
    }
    std::vector<Element> elements;
};

// Goes on after a refusal, so the result has one entry per element. The position in the list,
// counted from 0, is the index the preset sees.
std::vector<bool> restoreAll(VsEffectPreset& preset, const std::vector<Element>& elements)
{
    std::vector<bool> results;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        ElementReader reader(elements[i], static_cast<int32_t>(i));
        results.push_back(preset.restore(&reader));
    }
    return results;
}

// A value lands at its element's position less one, while count grows by one for each Param.
// "Other" is accepted and uses up a position, so the Param at position 4 fills values[3] although
// count is 3. The count of 5 from the constructor does not survive the Effect element.
TEST(VsEffectPresetFormsTest, ReadsElementsInOrder)
{
    VsEffectPreset preset("Old", 5);
    const std::vector<Element> elements = {{"Effect", {{"name", "Chorus"}}},
                                           {"Param", {{"value", "0.250000"}}},
                                           {"Param", {}},
                                           {"Other", {}},
                                           {"Param", {{"value", "1.000000"}}}};
    EXPECT_EQ(restoreAll(preset, elements), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_STREQ(preset.getTypeName(), "VsEffectPreset");
    EXPECT_STREQ(preset.name, "Chorus");
    ASSERT_EQ(preset.count, 3);
    EXPECT_EQ(preset.values[0], 0.25f);
    // A Param without a value attribute is still counted and reads as 0.
    EXPECT_EQ(preset.values[1], 0.0f);
    EXPECT_EQ(preset.values[3], 1.0f);
}

TEST(VsEffectPresetFormsTest, RefusesParamsPastPosition31)
{
    std::vector<Element> elements(1, {"Effect", {{"name", std::string(300, 'x')}}});
    for (int i = 1; i <= 32; ++i)
        elements.push_back({"Param", {{"value", "0.5"}}});
    VsEffectPreset preset;
    const std::vector<bool> results = restoreAll(preset, elements);
    // Element 0 is the Effect, so the results line up with the positions: 31 is the last Param
    // taken, 32 the first refused.
    EXPECT_TRUE(results[31]);
    EXPECT_FALSE(results[32]);
    EXPECT_EQ(preset.count, 31);
    // 300 characters are cut to 127, and the name still ends in a terminator, which this
    // conversion relies on.
    EXPECT_EQ(std::string(preset.name), std::string(127, 'x'));
}

TEST(VsEffectPresetFormsTest, StoresEffectThenParams)
{
    VsEffectPreset preset("Chorus", 2);
    preset.values[0] = 0.5f;
    preset.values[1] = 0.125f;
    ElementWriter writer;
    EXPECT_TRUE(preset.store(&writer));
    ASSERT_EQ(writer.elements.size(), 3u);
    EXPECT_EQ(writer.elements[0].name, "Effect");
    EXPECT_EQ(writer.elements[0].attributes[0].second, "Chorus");
    // Values are written with six decimals. 0.5 and 0.125 are exact in that form, so the preset
    // read back below can be equal; a third would return as 0.333333.
    EXPECT_EQ(writer.elements[1].attributes[0], std::make_pair(std::string("value"), std::string("0.500000")));
    EXPECT_EQ(writer.elements[2].attributes[0].second, "0.125000");

    VsEffectPreset back;
    std::vector<Element> elements = writer.elements;
    restoreAll(back, elements);
    EXPECT_TRUE(back.equals(preset));
}

TEST(VsEffectPresetFormsTest, RecordRoundTripsAndRefusesOtherTags)
{
    VsEffectPreset preset("Chorus", 3);
    preset.values[2] = 0.75f;
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(preset.writeRecord(&stream));
    // Four bytes of tag, "Chorus" with its terminator (7), four bytes of count and three floats:
    // 27 bytes.
    EXPECT_EQ(stream.getDataSize(), 4 + 7 + 4 + 3 * 4);
    // Writing leaves the position at the end of the record, so each read needs a rewind first; a
    // refused read may have moved it too.
    stream.seek(0, 0);
    VsEffectPreset back;
    ASSERT_TRUE(back.readRecord(&stream));
    EXPECT_TRUE(back.equals(preset));

    // Changes the last byte of the tag while the rest of the record stays intact, so the tag alone
    // causes the refusal.
    stream.getBuffer()[3] = 'x';
    stream.seek(0, 0);
    EXPECT_FALSE(back.readRecord(&stream));
    // Cut short: the end falls inside the values.
    stream.getBuffer()[3] = 't';
    stream.seek(0, 0);
    // The tag is whole again, so only the limit of 26 bytes, one short of the third value's end,
    // can make this read fail.
    EXPECT_FALSE(back.readRecord(&stream, stream.getDataSize() - 1));
}

}  // namespace
