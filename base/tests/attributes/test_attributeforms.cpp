#include <gtest/gtest.h>

#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/text/cmstring.h"
#include "base/values/cmuid.h"

// The attribute forms of the object library's classes, written into a tree
// and read back.

namespace
{

TEST(AttributeForms, OwningArrayOfStrings)
{
    CmArray source;
    source.setOwnership(CmContainer::kOwned);
    source.add(new CmString("one"));
    source.add(new CmString("two"));
    FAttributes tree;
    ASSERT_TRUE(tree.storeObject("array", &source));
    FAttributes* form = tree.getSubAttributes("array");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->getInt64("ownership"), CmContainer::kOwned);
    EXPECT_EQ(form->getListCount("obj"), 2);

    CmArray restored;
    ASSERT_TRUE(tree.restoreObject("array", &restored));
    EXPECT_EQ(restored.getOwnership(), CmContainer::kOwned);
    ASSERT_EQ(restored.getCount(), 2);
    EXPECT_STREQ(static_cast<CmString*>(restored.at(0))->text(), "one");
    EXPECT_STREQ(static_cast<CmString*>(restored.at(1))->text(), "two");
    // The restored array holds one reference of its own to each element.
    EXPECT_EQ(restored.at(0)->getRefCount(), 2);
    // Reading ran the list to its end, which put its cursor back at 0: a
    // second read gives the same elements.
    CmLinkedList again;
    again.setOwnership(CmContainer::kShared);
    ASSERT_TRUE(again.readFromAttributes(*form));
    EXPECT_EQ(again.getCount(), 2);
    EXPECT_EQ(again.getOwnership(), CmContainer::kOwned);
}

TEST(AttributeForms, PlainContainerHasNoOwnershipKey)
{
    CmArray empty;
    FAttributes tree;
    EXPECT_TRUE(empty.writeToAttributes(tree));
    EXPECT_EQ(tree.findAttribute("ownership"), nullptr);
    EXPECT_EQ(tree.findAttribute("obj"), nullptr);
    CmArray restored;
    restored.setOwnership(CmContainer::kShared);
    EXPECT_TRUE(restored.readFromAttributes(tree));
    EXPECT_EQ(restored.getOwnership(), CmContainer::kNotOwned);
    EXPECT_EQ(restored.getCount(), 0);

    // An "obj" list that owns its objects refuses the container's elements.
    CmString element("e");
    CmArray one;
    one.add(&element);
    FAttributes clash;
    clash.appendListObject("obj", new CmString("owned"), true);
    EXPECT_FALSE(one.writeToAttributes(clash));
}

TEST(AttributeForms, ANotOwningArrayKeepsItsElementsForItsOwnLifeOnly)
{
    // Read in mode 0, the array does not own the strings; it holds the
    // references they came with until it goes (the test process checks for
    // leaks at its end).
    CmString* one = new CmString("one");
    CmString* two = new CmString("two");
    CmArray source;
    source.add(one);
    source.add(two);
    FAttributes* tree = new FAttributes;
    ASSERT_TRUE(tree->storeObject("array", &source));
    source.removeAll();
    CmArray* restored = new CmArray;
    ASSERT_TRUE(tree->restoreObject("array", restored));
    tree->release();
    one->release();
    two->release();
    EXPECT_EQ(restored->getOwnership(), CmContainer::kNotOwned);
    ASSERT_EQ(restored->getCount(), 2);
    EXPECT_EQ(restored->at(1), two);
    EXPECT_TRUE(restored->removeAt(0));  // not owned: removal releases nothing
    EXPECT_EQ(one->getRefCount(), 1);
    EXPECT_STREQ(two->text(), "two");
    restored->release();
}

TEST(AttributeForms, StringStoresACopy)
{
    CmString text("written");
    FAttributes tree;
    ASSERT_TRUE(text.writeToAttributes(tree));
    text.assignCString("changed afterwards");
    EXPECT_STREQ(tree.getCString("s"), "written");

    CmString restored("old");
    ASSERT_TRUE(restored.readFromAttributes(tree));
    EXPECT_STREQ(restored.text(), "written");

    FAttributes wrong;
    wrong.setInt64("s", 5);
    EXPECT_FALSE(restored.readFromAttributes(wrong));
    FAttributes none;
    EXPECT_FALSE(restored.readFromAttributes(none));
    EXPECT_STREQ(restored.text(), "written");
}

TEST(AttributeForms, IdentifierAsHexText)
{
    CmUID id(0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF);
    FAttributes tree;
    ASSERT_TRUE(id.writeToAttributes(tree));
    EXPECT_STREQ(tree.getCString("GUID"), "00112233445566778899AABBCCDDEEFF");
    CmUID restored;
    ASSERT_TRUE(restored.readFromAttributes(tree));
    EXPECT_TRUE(restored.isEqual(id));

    FAttributes shortForm;
    shortForm.setCString("GUID", "00112233445566778899AABBCCDDEEF", true);
    CmUID unchanged(1, 2, 3, 4);
    EXPECT_FALSE(unchanged.readFromAttributes(shortForm));
    EXPECT_TRUE(unchanged.isEqual(CmUID(1, 2, 3, 4)));
    FAttributes none;
    EXPECT_FALSE(unchanged.readFromAttributes(none));
}

}  // namespace
