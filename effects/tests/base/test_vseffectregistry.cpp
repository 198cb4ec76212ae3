/*
 * Checks the effect registry: its capacity, its answers to bad indexes, and creation by index or
 * by name. The creators below note the entry they are called with and return effects of different
 * parameter counts, so a case can tell which of two entries with the same name was used. One
 * creator returns null to stand for a failed creation.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectregistry.h"
#include "effects/tests/base/test_effect_helpers.h"

// Every case fills a registry of its own; the process-wide one is never
// touched.

namespace
{

using effecttest::createTestEffect;
using effecttest::TestEffect;

// Written by the creators and shared by the whole file; a case has to clear both before it can
// read a null as "not called".
const VsEffectRegistry::Entry* firstCreatorEntry = nullptr;
const VsEffectRegistry::Entry* secondCreatorEntry = nullptr;

VsEffect* firstCreator(const VsEffectRegistry::Entry* entry)
{
    firstCreatorEntry = entry;
    return new TestEffect(1);
}

VsEffect* secondCreator(const VsEffectRegistry::Entry* entry)
{
    secondCreatorEntry = entry;
    return new TestEffect(2);
}

VsEffect* failingCreator(const VsEffectRegistry::Entry*)
{
    return nullptr;
}

TEST(VsEffectRegistry, HoldsAHundredEntriesAndAnswersOutOfRangeWithDefaults)
{
    VsEffectRegistry registry;
    EXPECT_EQ(registry.getPresetTable(), nullptr);
    EXPECT_EQ(registry.getPresetCategory(), -1);
    // The index serves as id and, divided by ten, as group, so entry 57 is expected in group 5.
    for (int32_t index = 0; index < VsEffectRegistry::kCapacity; ++index)
        ASSERT_TRUE(
            registry.registerEffect(("Effect " + std::to_string(index)).c_str(), createTestEffect, index, index / 10));
    EXPECT_FALSE(registry.registerEffect("One more", createTestEffect, 0, 0));
    EXPECT_EQ(registry.getCount(), 100);

    VsEffectRegistry empty;
    EXPECT_FALSE(empty.registerEffect("No creator", nullptr, 0, 0));
    EXPECT_EQ(empty.getCount(), 0);

    EXPECT_STREQ(registry.getName(99), "Effect 99");
    EXPECT_EQ(registry.getGroup(57), 5);
    // The nearest indexes outside the range, one on each side of 0 to 99.
    for (int32_t index : {-1, 100})
    {
        EXPECT_STREQ(registry.getName(index), "");
        EXPECT_EQ(registry.getGroup(index), -1);
        EXPECT_EQ(registry.createEffect(index), nullptr);
    }
}

TEST(VsEffectRegistry, CreatesByIndexAndByFirstEntryOfAName)
{
    VsEffectRegistry registry;
    ASSERT_TRUE(registry.registerEffect("Delay", firstCreator, 3, 1));
    ASSERT_TRUE(registry.registerEffect("Delay", secondCreator, 4, 1));
    ASSERT_TRUE(registry.registerEffect("Broken", failingCreator, 0, 2));
    // A name of 200 characters is accepted and cut to 127 instead of being refused.
    ASSERT_TRUE(registry.registerEffect(std::string(200, 'n').c_str(), createTestEffect, 0, 2));
    EXPECT_EQ(registry.getCount(), 4);
    EXPECT_EQ(std::string(registry.getName(3)), std::string(127, 'n'));

    firstCreatorEntry = secondCreatorEntry = nullptr;
    CmRef<VsEffect> delay = CmRef<VsEffect>::adopt(registry.createEffectByName("Delay"));
    ASSERT_TRUE(delay);
    ASSERT_NE(firstCreatorEntry, nullptr);
    EXPECT_EQ(secondCreatorEntry, nullptr);
    // firstCreator returns its effect without storing the entry in it, so the registry must attach
    // the entry after the creator returns.
    EXPECT_EQ(delay->registryEntry, firstCreatorEntry);
    EXPECT_EQ(firstCreatorEntry->id, 3);
    EXPECT_STREQ(delay->getName(), "Delay");

    CmRef<VsEffect> second = CmRef<VsEffect>::adopt(registry.createEffect(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->registryEntry, secondCreatorEntry);
    // Two parameters mark the effect as secondCreator's: creation by index reaches an entry that
    // the name lookup passes over.
    EXPECT_EQ(second->getParameterCount(), 2);

    // "Broken" is found but its creator returns null; the other names match no entry. The cast
    // gives the list a single element type, and the message replaces null because streaming a null
    // char pointer is undefined.
    for (const char* name : {static_cast<const char*>(nullptr), "", "delay", "Unknown", "Broken"})
        EXPECT_EQ(registry.createEffectByName(name), nullptr) << (name ? name : "(null)");
    EXPECT_EQ(VsEffectRegistry().createEffectByName("Delay"), nullptr);
}

}  // namespace
