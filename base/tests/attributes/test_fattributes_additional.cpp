/*
 * Checks how attribute lists are carried inside an FAttributes tree and how values are found there
 * by path. The first tests store a list as a named sub-tree, then restore it into a second list,
 * with names or packed ids as keys. The stored sub-tree borrows texts and objects from its source
 * list, so that list has to stay alive until the restore has made its own copies and references.
 * The path tests walk nested trees, sub-tree lists and placeholder objects, including a
 * placeholder that refers back to itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/text/cmstring.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"

namespace
{

// Keeps the list's index order, so comparing the result with a literal vector checks the order of
// the names as well as which ones are there.
std::vector<std::string> namesOf(const FAttributes& tree)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < tree.getList().getCount(); i++)
        names.push_back(tree.getList().at(i)->getName());
    return names;
}

TEST(AdditionalAttributes, StoreCarriesValuesAndRestoreCopiesThem)
{
    CmString* object = new CmString("object");
    FNameAttributeList list;
    list.setInt64("int", 1);
    list.setFloat("float", 2.5);
    list.setString("text", "three", false);
    // The last argument, 1, hands the creating reference to the list, so the test never releases
    // the object itself.
    list.setObject("object", object, 1);
    list.setInt64("hidden", 4, 1);  // not carried
    list.setInt64("pointer", 0);
    // Turns the integer into a raw pointer attribute, a kind that is left out of the stored names
    // below.
    list.findAttribute("pointer")->setPointer(&list);

    FAttributes tree;
    EXPECT_TRUE(tree.storeAdditionalAttributes(list));
    FAttributes* stored = tree.getSubAttributes("Additional Attributes");
    ASSERT_NE(stored, nullptr);
    // Four of the six attributes arrive, sorted by name and not in the order they were set.
    EXPECT_EQ(namesOf(*stored), (std::vector<std::string>{"float", "int", "object", "text"}));
    // Texts point into the list, objects are plain pointers.
    EXPECT_EQ(stored->getCString("text"), list.findAttribute("text")->getString());
    // The flag is kObject alone, without ownership, which is why the count stays at 1: that
    // reference belongs to the source list.
    EXPECT_EQ(stored->findAttribute("object")->getFlags(), FAttributeValue::kObject);
    EXPECT_EQ(object->getRefCount(), 1);

    FNameAttributeList restored;
    // A null name selects the same default sub-tree that the store used when it was given no name.
    EXPECT_TRUE(tree.restoreAdditionalAttributes(restored, nullptr, false));
    EXPECT_EQ(restored.getCount(), 4);
    EXPECT_EQ(restored.findAttribute("int")->getInt64(), 1);
    EXPECT_EQ(restored.findAttribute("float")->getDouble(), 2.5);
    // The restored text lies at another address with the same content, so the restored list does
    // not depend on the source list's buffer.
    EXPECT_NE(restored.findAttribute("text")->getString(), list.findAttribute("text")->getString());
    EXPECT_STREQ(restored.findAttribute("text")->getString(), "three");
    EXPECT_EQ(restored.getObject("object"), object);
    // One reference belongs to the source list and one to the restored list.
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_FALSE(tree.restoreAdditionalAttributes(restored, "Other", false));
}

TEST(AdditionalAttributes, NothingCarriedAndEmptyValues)
{
    CmObject* unknown = new CmObject;
    FNameAttributeList interfaceOnly;
    interfaceOnly.setInt64("face", 0);
    interfaceOnly.findAttribute("face")->setInterface(unknown, 0);
    FAttributes tree;
    // Having nothing to carry still counts as success, but no sub-tree is created, so the tree
    // stays empty.
    EXPECT_TRUE(tree.storeAdditionalAttributes(interfaceOnly, "Values"));
    EXPECT_EQ(tree.getList().getCount(), 0);

    // An empty value still makes the sub-tree, which stays empty.
    FTreeAttributeList emptyValue;
    emptyValue.getArray()->add(new FStringIDAttribute("empty"));
    FAttributes withEmpty;
    EXPECT_TRUE(withEmpty.storeAdditionalAttributes(emptyValue, "Values"));
    ASSERT_NE(withEmpty.getSubAttributes("Values"), nullptr);
    EXPECT_EQ(withEmpty.getSubAttributes("Values")->getList().getCount(), 0);
    // The interface attribute was set with flags 0 and did not take over the creating reference,
    // so the test gives it up here.
    unknown->decrementRefCount();
}

TEST(AdditionalAttributes, OnlyMissingKeepsExistingValues)
{
    FAttributes tree;
    FNameAttributeList source;
    source.setInt64("a", 1);
    source.setInt64("b", 2);
    tree.storeAdditionalAttributes(source);

    FNameAttributeList target;
    target.setInt64("a", 10);
    // With true as the last argument a name already in the target wins: a stays 10, while the
    // missing b is added as 2. With false, further down, the stored 1 replaces the 10.
    EXPECT_TRUE(tree.restoreAdditionalAttributes(target, nullptr, true));
    EXPECT_EQ(target.findAttribute("a")->getInt64(), 10);
    EXPECT_EQ(target.findAttribute("b")->getInt64(), 2);
    EXPECT_TRUE(tree.restoreAdditionalAttributes(target, nullptr, false));
    EXPECT_EQ(target.findAttribute("a")->getInt64(), 1);
}

TEST(AdditionalAttributes, IdsTravelAsFourCharacterNames)
{
    // The first character goes into the lowest byte, so "abcd" packs to 0x64636261 and "ab" to
    // 0x6261. The zero upper bytes of the short id end its name after two characters.
    const uint32_t abcd = 'a' | ('b' << 8) | ('c' << 16) | (uint32_t('d') << 24);
    const uint32_t ab = 'a' | ('b' << 8);
    FIDAttributeList ids;
    ids.setInt64(abcd, 1);
    ids.setString(ab, "short", false);
    FAttributes tree;
    EXPECT_TRUE(tree.storeAdditionalIdAttributes(ids));
    FAttributes* stored = tree.getSubAttributes("Additional Attributes");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(namesOf(*stored), (std::vector<std::string>{"ab", "abcd"}));

    FIDAttributeList restored;
    restored.setInt64(ab, 7);
    EXPECT_TRUE(tree.restoreAdditionalIdAttributes(restored, nullptr, true));
    // The list already had ab, so restoring adds just abcd and the count goes from 1 to 2.
    EXPECT_EQ(restored.getCount(), 2);
    EXPECT_EQ(restored.findAttribute(abcd)->getInt64(), 1);
    EXPECT_EQ(restored.findAttribute(ab)->getInt64(), 7);  // kept: only missing ones
    EXPECT_TRUE(tree.restoreAdditionalIdAttributes(restored, nullptr, false));
    // Overwriting replaces the type along with the value: the integer 7 becomes the string
    // "short".
    EXPECT_STREQ(restored.findAttribute(ab)->getString(), "short");

    // A longer name counts only its first four bytes.
    FAttributes longNames;
    FAttributes* values = new FAttributes;
    // Packing stops after the d, so this name yields the same id as "abcd", and the e and f have
    // no effect.
    values->setInt64("abcdef", 3);
    longNames.setObject("Additional Attributes", values, 1);
    FIDAttributeList fromLong;
    EXPECT_TRUE(longNames.restoreAdditionalIdAttributes(fromLong, nullptr, false));
    EXPECT_EQ(fromLong.findAttribute(abcd)->getInt64(), 3);
}

TEST(AdditionalAttributes, RestoreResolvesPlaceholders)
{
    FAttributes tree;
    FAttributes* values = new FAttributes;
    FAttributes* read = new FAttributes;
    read->setInt64("inner", 5);
    // The placeholder pairs a class name with the tree read for it. FAttributes can be created
    // from that name, so the restored list receives the real object and not the placeholder.
    values->setObject("tree", new FXmlInstance(1, "FAttributes", read), 1);
    values->setObject("lost", new FXmlInstance(2, "NoSuchClass", new FAttributes), 1);
    tree.setObject("Additional Attributes", values, 1);
    FNameAttributeList list;
    EXPECT_TRUE(tree.restoreAdditionalAttributes(list, nullptr, false));
    // The entry whose class cannot be created is dropped without making the whole restore fail.
    EXPECT_EQ(list.getCount(), 1);
    CmObject* restored = list.getObject("tree", "FAttributes");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(static_cast<FAttributes*>(restored)->getInt64("inner"), 5);
}

TEST(PathLookups, FindSubTreesAndValues)
{
    // root: a { b { v = 1 } }, c { a { b { deep = 2 } } }, list [ { x { y = 3 } } ]
    FAttributes root;
    FAttributes* a = new FAttributes;
    FAttributes* b = new FAttributes;
    b->setInt64("v", 1);
    a->setObject("b", b, 1);
    root.setObject("a", a, 1);
    FAttributes* c = new FAttributes;
    FAttributes* ca = new FAttributes;
    FAttributes* cab = new FAttributes;
    cab->setInt64("deep", 2);
    ca->setObject("b", cab, 1);
    c->setObject("a", ca, 1);
    root.setObject("c", c, 1);
    FAttributes* element = new FAttributes;
    FAttributes* x = new FAttributes;
    x->setCString("y", "three", true);
    element->setObject("x", x, 1);
    root.appendSubAttributes("list", element);
    root.appendSubAttributes("list", new FAttributes);

    EXPECT_EQ(root.findSubAttributesByPath("a"), a);
    // The a directly under the root wins over the a nested in c, so the result is b and not cab.
    // Reaching cab takes the full path below.
    EXPECT_EQ(root.findSubAttributesByPath("a|b"), b);
    EXPECT_EQ(root.findSubAttributesByPath("x"), x);  // inside the sub-tree list
    EXPECT_EQ(root.findSubAttributesByPath("c|a|b"), cab);
    EXPECT_EQ(root.findSubAttributesByPath("nothing"), nullptr);
    EXPECT_EQ(root.findSubAttributesByPath("a|nothing"), nullptr);
    EXPECT_EQ(root.findSubAttributesByPath(nullptr), nullptr);

    FTaggedValue out;
    EXPECT_TRUE(root.getValueByPath("a|b|v", &out));
    EXPECT_EQ(out.type, FTaggedValue::kInteger);
    EXPECT_EQ(out.value.integer, 1);
    EXPECT_TRUE(root.getValueByPath("c|a|b|deep", &out));
    EXPECT_EQ(out.value.integer, 2);
    // The last part names the value and the parts before it name the tree. The x is found inside a
    // list element although the path does not mention the list.
    EXPECT_TRUE(root.getValueByPath("x|y", &out));
    EXPECT_EQ(out.type, FTaggedValue::kString);
    // The record points at the text held by x, so it is usable just as long as x keeps that value.
    EXPECT_EQ(out.value.string, x->getCString("y"));
    EXPECT_FALSE(root.getValueByPath("a|b|w", &out));

    // The searched sub-tree lists end with their cursors at 0.
    FAttributes* taken = root.getNextSubAttributes("list");
    taken->decrementRefCount();
    EXPECT_EQ(root.findSubAttributesByPath("nothing"), nullptr);
    taken = root.getNextSubAttributes("list");
    EXPECT_EQ(taken, element);
    taken->decrementRefCount();
    root.getValueByPath("x|y", &out);
    taken = root.getNextSubAttributes("list");
    EXPECT_EQ(taken, element);
    taken->decrementRefCount();
}

TEST(PathLookups, SearchPlaceholderTreesWithoutLooping)
{
    // An instance whose tree refers back to the instance itself.
    FAttributes* read = new FAttributes;
    FXmlInstance* instance = new FXmlInstance(1, "NoSuchClass", read);
    FXmlReference* back = new FXmlReference(1);
    back->setTarget(instance);
    // Closes the cycle: the instance holds read, read holds back, and back targets the instance.
    read->setObject("back", back, 1);
    read->setInt64("value", 4);
    FAttributes root;
    root.setObject("object", instance, 1);
    // The lookup sees through the placeholder and returns the tree read for it, without trying to
    // create the object.
    EXPECT_EQ(root.findSubAttributesByPath("object"), read);
    EXPECT_EQ(root.getPlaceholderAttributes("object"), read);
    // A name that exists nowhere forces the search through the whole cycle, so this call returns
    // only if the search notices where it has already been.
    EXPECT_EQ(root.findSubAttributesByPath("missing"), nullptr);
    FTaggedValue out;
    EXPECT_TRUE(root.getValueByPath("object|value", &out));
    EXPECT_EQ(out.value.integer, 4);
    EXPECT_FALSE(root.getValueByPath("object|missing", &out));
    // Resolving drops the tree; the cycle goes with it.
    EXPECT_EQ(root.getObject("object"), nullptr);
    EXPECT_EQ(root.getPlaceholderAttributes("object"), nullptr);
}

}  // namespace
