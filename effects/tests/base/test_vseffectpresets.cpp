/*
 * Exercises the exchange of parameter values between effects and presets: applying, storing,
 * searching a table for a match, walking one effect's presets and comparing two presets. The
 * fixture registers two effects and gives its registry a pointer to a fake table. Entries that a
 * case adds afterwards are therefore seen by searches and iterators that go through the registry.
 * The fake table may hold entries without a preset object, which the search and the iterator treat
 * differently: one stops there, the other counts the entry as a match.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "effects/base/ivseffecteditor.h"
#include "effects/base/ivspresettable.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectpresetiterator.h"
#include "effects/base/vseffectregistry.h"
#include "effects/tests/base/test_effect_helpers.h"

// The product's preset table and the editor page are fakes; each case uses a
// registry of its own.

namespace
{

using effecttest::createTestEffect;
using effecttest::TestEffect;

constexpr int32_t kEffectsCategory = 4;

class FakeEntry final : public IVsPresetEntry
{
public:
    // Inside the parentheses the names mean the parameters, outside them the members, so each
    // argument moves into the member of the same name.
    FakeEntry(std::string displayName, std::unique_ptr<VsEffectPreset> preset)
        : displayName(std::move(displayName)), preset(std::move(preset))
    {
    }
    // The pointer leads into the entry's own string and is good for as long as the entry lives.
    const char* getDisplayName() const override { return displayName.c_str(); }
    const VsEffectPreset* getEffectPreset() const override { return preset.get(); }

private:
    std::string displayName;
    std::unique_ptr<VsEffectPreset> preset;
};

// Plays the product's table for a single category. Entries stay in the order of the add calls, and
// that order is what the expected positions in the cases count on.
class FakeTable : public IVsPresetTable
{
public:
    // A preset of effectName with values; no effect name: an entry without a
    // preset object.
    void add(const char* displayName, const char* effectName, std::vector<float> values = {})
    {
        std::unique_ptr<VsEffectPreset> preset;
        if (effectName)
        {
            // The count comes from the list, but the loop below copies without a limit, so a list
            // must not be longer than VsEffectPreset::kMaxValues.
            preset = std::make_unique<VsEffectPreset>(effectName, static_cast<int32_t>(values.size()));
            for (size_t i = 0; i < values.size(); ++i)
                preset->values[i] = values[i];
        }
        // Entries sit behind unique_ptr, so growing the vector moves the pointers and not the
        // entries; what getEntry handed out earlier remains valid.
        entries.push_back(std::make_unique<FakeEntry>(displayName, std::move(preset)));
    }
    int32_t getEntryCount(int32_t category) const override
    {
        return category == kEffectsCategory ? static_cast<int32_t>(entries.size()) : 0;
    }
    const IVsPresetEntry* getEntry(int32_t category, int32_t index) const override
    {
        // Asking getEntryCount for the upper limit keeps the two methods in agreement about what
        // exists.
        if (category != kEffectsCategory || index < 0 || index >= getEntryCount(category))
            return nullptr;
        return entries[static_cast<size_t>(index)].get();
    }

private:
    std::vector<std::unique_ptr<FakeEntry>> entries;
};

class RecordingEditor : public IVsEffectEditor
{
public:
    // Keeps the plain pointer for comparison; the recorder doesn't own the effect.
    void onEffectChanged(VsEffect* effect, int32_t code) override { calls.push_back({effect, code}); }
    std::vector<std::pair<VsEffect*, int32_t>> calls;
};

class EffectPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.registerEffect("Chorus", createTestEffect, 3, 0);
        registry.registerEffect("Delay", createTestEffect, 2, 0);
        registry.setPresetPool(&table, kEffectsCategory);
    }
    // A "Chorus" (three parameters) from the registry.
    CmRef<TestEffect> makeChorus()
    {
        // The cast relies on createTestEffect, the creator registered for "Chorus", building a
        // TestEffect.
        return CmRef<TestEffect>::adopt(static_cast<TestEffect*>(registry.createEffectByName("Chorus")));
    }

    // Declared before the registry and so destroyed after it: the pointer set in SetUp outlives
    // its user.
    FakeTable table;
    VsEffectRegistry registry;
};

TEST_F(EffectPresets, ApplyingNeedsTheEffectsNameAndCount)
{
    auto chorus = makeChorus();
    RecordingEditor editor;
    chorus->editor = &editor;
    // Each preset is wrong in one respect for a three-parameter "Chorus": one value too few, one
    // too many, another effect's name with a fitting count, and a name that differs in case.
    const VsEffectPreset refused[] = {VsEffectPreset("Chorus", 2), VsEffectPreset("Chorus", 4),
                                      VsEffectPreset("Delay", 3), VsEffectPreset("chorus", 3)};
    for (const VsEffectPreset& preset : refused)
        EXPECT_FALSE(chorus->applyPreset(preset)) << preset.name << " " << preset.count;
    // A refusal must leave no trace, so the check has to come before the first value is written or
    // the editor is told.
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_EQ(chorus->parameterSets, 0);

    VsEffectPreset preset("Chorus", 3);
    // These three fractions are exact in binary, so the comparisons below can ask for equality.
    preset.values[0] = 0.25f;
    preset.values[1] = 0.5f;
    preset.values[2] = 1.0f;
    ASSERT_TRUE(chorus->applyPreset(preset));
    EXPECT_EQ(chorus->values[0], 0.25f);
    EXPECT_EQ(chorus->values[1], 0.5f);
    EXPECT_EQ(chorus->values[2], 1.0f);
    // The editor hears once about the whole preset, not once per parameter.
    ASSERT_EQ(editor.calls.size(), 1u);
    EXPECT_EQ(editor.calls[0].first, chorus.get());
    EXPECT_EQ(editor.calls[0].second, 100);

    // The way back: an empty preset takes its name, count and values from the effect.
    VsEffectPreset stored;
    EXPECT_TRUE(chorus->storePreset(stored));
    EXPECT_TRUE(stored.equals(preset));
}

TEST_F(EffectPresets, StoringKeepsWithinThePresetsCapacity)
{
    VsEffectRegistry wide;
    wide.registerEffect("Wide", createTestEffect, 40, 0);
    CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(wide.createEffect(0));
    VsEffectPreset preset;
    // False reports that not all 40 values fitted, yet the preset is filled: it carries the name
    // and a count cut to kMaxValues.
    EXPECT_FALSE(effect->storePreset(preset));
    EXPECT_STREQ(preset.name, "Wide");
    EXPECT_EQ(preset.count, VsEffectPreset::kMaxValues);
    // The cut count no longer equals the effect's 40 parameters, so a partly stored preset can't
    // be applied again.
    EXPECT_FALSE(effect->applyPreset(preset));

    // A count set from outside beyond the capacity is refused, never read
    // past the values.
    preset.count = 40;
    EXPECT_FALSE(effect->applyPreset(preset));
    EXPECT_EQ(VsEffectPreset(nullptr, 99).count, VsEffectPreset::kMaxValues);
    // The constructor limits the count at both ends: 99 becomes kMaxValues and -3 becomes 0.
    EXPECT_EQ(VsEffectPreset("x", -3).count, 0);
}

TEST_F(EffectPresets, FindsTheFirstPresetEqualToTheCurrentValues)
{
    auto chorus = makeChorus();
    EXPECT_EQ(chorus->findMatchingPreset(registry), -1);  // no presets at all

    table.add("Delay preset", "Delay", {0.0f, 0.0f});
    table.add("Other chorus", "Chorus", {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(chorus->findMatchingPreset(registry), -1);
    table.add("Chorus zero", "Chorus", {0.0f, 0.0f, 0.0f});
    table.add("Chorus zero again", "Chorus", {0.0f, 0.0f, 0.0f});
    // The result is a position among the "Chorus" presets, not a table row: "Chorus zero" is in
    // row 2, but the "Delay" row before it isn't counted. Of the two equal presets the earlier one
    // wins.
    EXPECT_EQ(chorus->findMatchingPreset(registry), 1);
    chorus->setParameter(2, 0.5f);
    EXPECT_EQ(chorus->findMatchingPreset(registry), -1);
    chorus->setParameter(0, 0.5f);
    chorus->setParameter(1, 0.5f);
    // The values are now 0.5 throughout and fit "Other chorus", which is row 1 of the table and
    // position 0 among the "Chorus" presets.
    EXPECT_EQ(chorus->findMatchingPreset(registry), 0);

    // An entry without a preset object ends the search.
    FakeTable leading;
    leading.add("Empty", nullptr);
    leading.add("Chorus half", "Chorus", {0.5f, 0.5f, 0.5f});
    registry.setPresetPool(&leading, kEffectsCategory);
    // "Chorus half" does equal the current values, so -1 can come only from stopping at the blank
    // entry ahead of it.
    EXPECT_EQ(chorus->findMatchingPreset(registry), -1);
}

TEST_F(EffectPresets, IteratorWalksTheEffectsPresetsAndRestoresItsPosition)
{
    table.add("A1", "Chorus", {0.1f, 0.2f, 0.3f});  // 0
    table.add("D1", "Delay", {0.1f, 0.2f});         // 1
    table.add("Blank", nullptr);                    // 2: no preset object, a match
    table.add("D2", "Delay", {0.3f, 0.4f});         // 3
    table.add("A2", "Chorus", {0.4f, 0.5f, 0.6f});  // 4

    VsEffectPresetIterator iterator("Chorus", registry);
    EXPECT_EQ(iterator.count(), 3);
    // Positions 0 to 2 map to the table rows of the matches; position 3 is one past the last and
    // gives -1.
    const int32_t expectedIndexes[] = {0, 2, 4, -1};
    for (int32_t n = 0; n < 4; ++n)
        EXPECT_EQ(iterator.indexOfPosition(n), expectedIndexes[n]) << n;
    EXPECT_EQ(iterator.indexOfPosition(-1), -1);

    // The walk now stands after A1. The lookups by position, the count and the index query that
    // follow must leave it there, which shows when the next call to next() yields "Blank".
    ASSERT_NE(iterator.next(), nullptr);  // A1
    EXPECT_STREQ(iterator.entryAt(2)->getDisplayName(), "A2");
    EXPECT_EQ(iterator.presetAt(1), nullptr);  // the blank entry
    EXPECT_EQ(iterator.presetAt(2)->values[0], 0.4f);
    EXPECT_EQ(iterator.entryAt(3), nullptr);
    EXPECT_EQ(iterator.count(), 3);
    EXPECT_EQ(iterator.indexOfPosition(2), 4);

    const IVsPresetEntry* blank = iterator.next();
    ASSERT_NE(blank, nullptr);
    EXPECT_STREQ(blank->getDisplayName(), "Blank");
    // Advances like next() but hands out the preset itself, here that of A2 in row 4.
    const VsEffectPreset* last = iterator.nextPreset();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->values[2], 0.6f);
    EXPECT_EQ(iterator.next(), nullptr);
    // The end is stable: asking again neither wraps round nor starts over.
    EXPECT_EQ(iterator.next(), nullptr);

    iterator.reset();
    EXPECT_STREQ(iterator.next()->getDisplayName(), "A1");

    // Without a preset table there is nothing to walk.
    VsEffectRegistry bare;
    VsEffectPresetIterator none("Chorus", bare);
    EXPECT_EQ(none.next(), nullptr);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.indexOfPosition(0), -1);
}

TEST(VsEffectPreset, EqualityComparesNameCountAndTheUsedValues)
{
    VsEffectPreset a("Chorus", 2);
    a.values[0] = 0.5f;
    VsEffectPreset b = a;
    // With a count of 2 the used values are 0 and 1, so a difference at index 5 must not matter,
    // while the change at index 1 below must.
    b.values[5] = 1.0f;  // beyond the count
    EXPECT_TRUE(a.equals(b));
    b.values[1] = 0.25f;
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(a.equals(VsEffectPreset("Chorus", 3)));
    // Without values to compare, the name alone decides.
    EXPECT_FALSE(VsEffectPreset("Chorus", 0).equals(VsEffectPreset("Delay", 0)));
    EXPECT_TRUE(VsEffectPreset("Chorus", 0).equals(VsEffectPreset("Chorus", 0)));

    // The unique_ptr takes over the object that create() returns and deletes it at the end of the
    // case.
    std::unique_ptr<VsEffectPreset> created(VsEffectPreset::create());
    EXPECT_EQ(created->count, 0);
    EXPECT_STREQ(created->name, "");
    // Comparing with a std::string compares characters, so this also needs the cut name to be
    // terminated after its 127th character.
    EXPECT_EQ(VsEffectPreset(std::string(150, 'x').c_str(), 1).name, std::string(127, 'x'));
}

}  // namespace
