// Edit-modifier groups and the pool: entries in name order, exact matching,
// and the attribute form that only registered variants read back from.

#include <gtest/gtest.h>

#include "appframework/preferences/geditmodifierpool.h"
#include "base/object/cmref.h"
#include "io/attributes/fattributes.h"

namespace
{

TEST(EditModifiers, EntriesInNameOrderAndExactMatching)
{
    GEditModifiers group("Size Objects");
    EXPECT_TRUE(group.setModifiers("Disable Snapping", 4));
    EXPECT_TRUE(group.setModifiers("Common Position", 1));
    EXPECT_TRUE(group.setModifiers("Disable Snapping", 8));
    ASSERT_EQ(group.getEntryCount(), 2);
    EXPECT_STREQ(group.getEntryName(0), "Common Position");
    EXPECT_EQ(group.getEntryModifiers(1), 8);
    EXPECT_EQ(group.getModifiers("Missing"), 0);
    EXPECT_EQ(group.getEntryName(2), nullptr);
    EXPECT_EQ(group.getEntryModifiers(-1), 0);
    EXPECT_FALSE(group.setEntryModifiers(2, 1));

    // Shift and command held do not select a variant of command alone.
    group.setModifiers("Disable Snapping", 4);
    EXPECT_FALSE(group.isActive("Disable Snapping", 5));
    EXPECT_TRUE(group.isActive("Disable Snapping", 4));
    group.setModifiers("Disable Snapping", 0);
    EXPECT_FALSE(group.isActive("Disable Snapping", 0));
}

TEST(EditModifiers, StoredTextsReadBackOnlyIntoRegisteredVariants)
{
    GEditModifierPool pool;
    GEditModifiers* controls = new GEditModifiers("Controls");
    controls->setModifiers("Reset to Default Value", 4);
    controls->setModifiers("Fine", 5);
    controls->setModifiers("Off", 0);
    pool.add(controls);

    FAttributes stored;
    ASSERT_TRUE(pool.writeToAttributes(stored));
    FAttributes* tree = stored.getSubAttributes("Controls");
    ASSERT_NE(tree, nullptr);
    FTypes::String text;
    ASSERT_TRUE(tree->getString("Reset to Default Value", text));
    EXPECT_STREQ(text.text(), "Command");
    ASSERT_TRUE(tree->getString("Fine", text));
    EXPECT_STREQ(text.text(), "Shift+Command");
    ASSERT_TRUE(tree->getString("Off", text));
    EXPECT_STREQ(text.text(), "none");

    // Edited texts: word order does not matter, "none" and unknown words
    // read as 0, a variant nobody registered and a group nobody registered
    // are ignored.
    tree->setCString("Reset to Default Value", "Option+Shift", true);
    tree->setCString("Fine", "none", true);
    tree->setCString("Off", "Hyper", true);
    tree->setCString("Unregistered", "Command", true);
    GEditModifiers stranger("Stranger");
    stranger.setModifiers("Any", 2);
    stored.storeObject("Stranger", &stranger);

    CmRef<GEditModifierPool> copy = CmRef<GEditModifierPool>::adopt(new GEditModifierPool(pool));
    ASSERT_TRUE(copy->readFromAttributes(stored));
    EXPECT_EQ(copy->getModifiers("Controls", "Reset to Default Value"), 3);
    EXPECT_EQ(copy->getModifiers("Controls", "Fine"), 0);
    EXPECT_EQ(copy->getModifiers("Controls", "Off"), 0);
    EXPECT_EQ(copy->find("Controls")->getEntryCount(), 3);
    EXPECT_EQ(copy->getGroupCount(), 1);
    EXPECT_EQ(copy->find("Stranger"), nullptr);
    // The copy owns clones: the original is untouched.
    EXPECT_EQ(pool.getModifiers("Controls", "Reset to Default Value"), 4);
    EXPECT_EQ(pool.getGroup(1), nullptr);
}

}  // namespace
