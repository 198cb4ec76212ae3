// The component wrapper CmDelegatingUnknown: delegation of queries, the
// module lock, equality, its stored forms with instances of the test
// module, and the places that wrap interfaces that are not CmObjects:
// attribute trees, attribute lists, attribute values in archives and
// variants.

#include <gtest/gtest.h>

#include "io/components/modules/fmodule.h"
#include "io/tests/components/test_component_helpers.h"
#include "base/components/cmdelegatingunknown.h"
#include "base/values/cmuid.h"
#include "base/values/cmvariant.h"
#include "base/values/ipersistent.h"
#include "io/archives/fnewarchive.h"
#include "base/attributes/fattributelistimp.h"
#include "base/attributes/fattributes.h"
#include "base/attributes/fattributevalue.h"
#include "base/attributes/iattributes.h"
#include "base/streams/fmemorystream.h"

namespace
{

using componenttest::ScopedRegistry;
using componenttest::TestClass;
using componenttest::TestModuleSpec;

// An interface that is not a CmObject and counts its references.
class Foreign : public FUnknown
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // This object answers to FUnknown::iid alone and clears the output for any other
        // identifier. A wrapper's forwarded answer can therefore be told apart by the address and
        // the count it leaves behind.
        if (iid == FUnknown::iid)
        {
            addRef();
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    // Reaching zero deletes nothing, so instances can live on the stack and the count can still be
    // read after a wrapper has let go.
    int32_t release() override { return --count; }
    // Starts at 1 for the test's own reference. A test that ends at 1 has shown that its wrappers
    // gave back exactly what they held.
    int32_t count = 1;
};

TEST(CmDelegatingUnknown, QueriesGoToTheInnerObject)
{
    Foreign foreign;
    foreign.addRef();  // the wrapper takes this one over
    // The constructor adds no reference of its own: 1 from the test plus the addRef above stays at
    // 2. The wrapper is on the heap because its last release has to destroy it.
    auto* wrapper = new CmDelegatingUnknown(&foreign, nullptr);
    EXPECT_EQ(foreign.count, 2);

    void* object = nullptr;
    EXPECT_EQ(wrapper->queryInterface(FUnknown::iid, &object), kResultOk);
    EXPECT_EQ(object, &foreign);
    // A successful query counts on the inner object, not on the wrapper, so the matching release
    // is made on foreign and brings it back to 2.
    EXPECT_EQ(foreign.count, 3);
    foreign.release();
    // Every identifier goes to the inner object, the all-zero one too.
    EXPECT_EQ(wrapper->queryInterface(FUID(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    EXPECT_STREQ(wrapper->getClassName(), "CmDelegatingUnknown");
    EXPECT_TRUE(wrapper->isKindOf("CmObject"));
    // The wrapper's only reference goes, and with it the one it took over: 2 becomes 1.
    wrapper->release();
    EXPECT_EQ(foreign.count, 1);

    CmDelegatingUnknown empty;
    // Preset to a non-null address, so the null check below proves that an empty wrapper writes
    // the output even though it has nobody to ask.
    object = &empty;
    EXPECT_EQ(empty.queryInterface(FUnknown::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST(CmDelegatingUnknown, TheModuleIsLockedByTheWrapperNotByItsClones)
{
    // Both modules and foreign are declared before the stack wrapper withOther. Locals are
    // destroyed in reverse order, so what that wrapper refers to outlives it.
    FModule module;
    FModule other;
    Foreign foreign;
    foreign.addRef();
    auto* withModule = new CmDelegatingUnknown(&foreign, &module);
    EXPECT_EQ(module.getUseCount(), 1);
    CmObject* clone = withModule->clone();
    EXPECT_EQ(foreign.count, 3);  // wrapper, clone and ours
    // The clone takes a reference on the inner object but no use of the module, so the use count
    // stays at 1 while two wrappers share one inner object.
    EXPECT_EQ(module.getUseCount(), 1);

    // One more reference for withOther to take over, which raises the count from 3 to 4.
    foreign.addRef();
    CmDelegatingUnknown withOther(&foreign, &other);
    CmDelegatingUnknown bare;
    CmDelegatingUnknown bareToo;
    struct Case
    {
        const char* what;
        // Held by reference, so the objects are compared themselves and not copied. The clone and
        // withModule may be released only after the loop.
        const CmObject& left;
        const CmObject& right;
        bool equal;
    };
    // The expected results follow the module and not the inner object. The clone equals an empty
    // wrapper because neither has a module, yet differs from the wrapper it was cloned from, with
    // which it shares foreign.
    const Case cases[] = {
        {"two without module", bare, bareToo, true},
        {"wrapper with module and its clone", *withModule, *clone, false},
        {"clone and a wrapper without module", *clone, bare, true},
        {"different modules", *withModule, withOther, false},
        {"same wrapper", *withModule, *withModule, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.left.isEqual(c.right), c.equal) << c.what;
    CmObject plain;
    // An object of another class is unequal even to a wrapper that holds nothing.
    EXPECT_FALSE(bare.isEqual(plain));

    clone->release();
    // Releasing the clone must not unlock a module it never locked; the count falls to 0 only with
    // the wrapper that was given the module.
    EXPECT_EQ(module.getUseCount(), 1);
    withModule->release();
    EXPECT_EQ(module.getUseCount(), 0);
}

TEST(CmDelegatingUnknown, RestoringAnUnknownClassFailsAndLeavesNoInstance)
{
    // No module is added to this registry, so the identifier below belongs to no class it could
    // make an instance of.
    ScopedRegistry registry;
    const FUID unknownId(0xDEADBEEF, 1, 2, 3);
    // The archive form: the class id, then a state tree.
    FMemoryStream stream;
    {
        // The writer's block ends before the rewind, so the archive is finished with the stream
        // before reading starts at its beginning.
        FNewArchive writer(&stream, true);
        CmUID id(unknownId);
        ASSERT_TRUE(id.writeToArchive(writer));
        FAttributes state;
        ASSERT_TRUE(state.writeToArchive(writer));
    }
    stream.rewind();
    Foreign foreign;
    foreign.addRef();
    // The wrapper starts with an instance on purpose: a failed restore has to drop it and not keep
    // the old object under the new data. The count goes from 2 to 1.
    CmDelegatingUnknown wrapper(&foreign, nullptr);
    FNewArchive reader(&stream, false);
    EXPECT_FALSE(wrapper.readFromArchive(reader));
    EXPECT_EQ(wrapper.getInner(), nullptr);
    EXPECT_EQ(foreign.count, 1);  // the old instance was released

    FAttributes tree;
    char hex[FUID::kHexStringSize];
    unknownId.toHexString(hex);
    // The tree form names the class by its hex text under "GUID". The wrapper is already empty by
    // now, so this call checks the result and that it stays empty.
    tree.setCString("GUID", hex, true);
    EXPECT_FALSE(wrapper.readFromAttributes(tree));
    EXPECT_EQ(wrapper.getInner(), nullptr);
    // Without a class id nothing changes.
    FAttributes noId;
    EXPECT_FALSE(wrapper.readFromAttributes(noId));
    // Nothing to save without IPersistent.
    EXPECT_FALSE(wrapper.writeToAttributes(tree));
}

// A registry that knows the test module's class, with one instance of it.
class PersistentInstance : public ::testing::Test
{
protected:
    // Used to build the module, to create the instance and to compare the stored "GUID" text, so
    // it has to be in the same upper-case form that the tree holds.
    static constexpr const char* kClassId = "00112233445566778899AABBCCDDEEFF";

    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and the test body is not run, but TearDown still
        // is. Both pointers start as null so that it can tell how far the set-up came.
        ASSERT_TRUE(scratch.isValid());
        TestModuleSpec spec;
        spec.classes.push_back(TestClass{kClassId, 1, "Test Category", "Stateful", "", ""});
        const std::string bundle = componenttest::makeTestBundle(scratch.path(), "Stateful", spec);
        ASSERT_TRUE(registry->addModule(componenttest::bundlePath(bundle)));
        instance = registry->createPluginComponentById(componenttest::uidFromHex(kClassId), false);
        ASSERT_NE(instance, nullptr);
        void* face = nullptr;
        // The query hands out a reference of its own, so the fixture now owes two releases, one
        // for each pointer.
        ASSERT_EQ(instance->queryInterface(IPersistent::iid, &face), kResultOk);
        persistent = static_cast<IPersistent*>(face);
    }
    void TearDown() override
    {
        // Both references go back here, while the registry member still exists; members are
        // destroyed only after TearDown.
        if (persistent)
            persistent->release();
        if (instance)
            instance->release();
    }

    // The instance's value as its saved state says.
    static int32_t valueOf(FUnknown* object)
    {
        void* face = nullptr;
        // Gives -1 for null and for an object without IPersistent. The tests store 4242 and 77, so
        // neither can be mistaken for a failure.
        if (!object || object->queryInterface(IPersistent::iid, &face) != kResultOk)
            return -1;
        auto* state = new FAttributes;
        // Stays at -1 if the saved state yields no "value" entry, which makes a missing entry look
        // like the other failures.
        int32_t value = -1;
        static_cast<IPersistent*>(face)->saveAttributes(state->getInterface());
        state->getInterface()->copyBinaryData("value", &value, sizeof value);
        state->release();
        static_cast<IPersistent*>(face)->release();
        return value;
    }
    // Sets the instance's value through its load operation.
    void setValue(int32_t value)
    {
        auto* state = new FAttributes;
        // The same key and the same four raw bytes that valueOf reads back, so the two helpers
        // have to change together.
        state->getInterface()->setBinaryData("value", &value, sizeof value, true);
        persistent->loadAttributes(state->getInterface());
        state->release();
    }

    // Declared before the registry and so destroyed after it: the folder with the module's files
    // outlasts the registry that uses them.
    nativetest::ScratchFolder scratch;
    ScopedRegistry registry;
    FUnknown* instance = nullptr;
    IPersistent* persistent = nullptr;
};

TEST_F(PersistentInstance, WrapperStoredFormsCarryClassAndState)
{
    setValue(4242);
    // The wrapper takes over the reference it is given. Without this one it would use up the
    // fixture's, and TearDown would release once too often.
    instance->addRef();
    CmDelegatingUnknown wrapper(instance, nullptr);

    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(wrapper.writeToArchive(writer));
    }
    stream.rewind();
    // Starts empty, so reading has to create an instance from the stored class id and load the
    // state into it. A different address with the same 4242 shows a new object and not a shared
    // pointer.
    CmDelegatingUnknown fromArchive;
    FNewArchive reader(&stream, false);
    ASSERT_TRUE(fromArchive.readFromArchive(reader));
    ASSERT_NE(fromArchive.getInner(), nullptr);
    EXPECT_NE(fromArchive.getInner(), instance);
    EXPECT_EQ(valueOf(fromArchive.getInner()), 4242);

    FAttributes tree;
    ASSERT_TRUE(wrapper.writeToAttributes(tree));
    FTypes::String guid;
    ASSERT_TRUE(tree.getString("GUID", guid));
    EXPECT_STREQ(guid.text(), kClassId);
    // The state sits in a subtree of its own next to the class id, so the instance's keys cannot
    // collide with "GUID".
    ASSERT_NE(tree.getSubAttributes("ObjData"), nullptr);
    CmDelegatingUnknown fromTree;
    ASSERT_TRUE(fromTree.readFromAttributes(tree));
    EXPECT_EQ(valueOf(fromTree.getInner()), 4242);
}

TEST_F(PersistentInstance, AnInterfaceValueReadsBackFromAnArchiveWithAReference)
{
    setValue(77);
    FAttributeValue value;
    value.setInterface(instance, FAttributeValue::kShared);
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(value.writeToArchive(writer));
    }
    stream.rewind();
    FAttributeValue back;
    FNewArchive reader(&stream, false);
    ASSERT_TRUE(back.readFromArchive(reader));
    EXPECT_EQ(back.getKind(), FAttributeValue::kInterface);
    EXPECT_TRUE(back.getFlags() & FAttributeValue::kShared);
    // The pointer is lent by the value: the test does not release it, and it is valid only while
    // back holds it.
    FUnknown* restored = back.getInterfaceValue();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(valueOf(restored), 77);
    // The value holds the one reference: one more and one less give 2 and 1.
    EXPECT_EQ(restored->addRef(), 2);
    EXPECT_EQ(restored->release(), 1);
}

TEST(ComponentWrapperInAttributes, TreesAndListsWrapInterfacesThatAreNoObjects)
{
    Foreign foreign;
    FAttributes tree;
    IAttributes* face = tree.getInterface();

    // Borrowed record: the wrapper takes a reference of its own.
    FTaggedValue borrowed;
    borrowed.type = FTaggedValue::kObject;
    borrowed.value.object = &foreign;
    EXPECT_EQ(face->set("borrowed", &borrowed), kResultOk);
    // The record lives on to the end of the test, so its type is emptied to stop it naming
    // foreign. The count of 2 is the test's reference and the wrapper's.
    borrowed.type = FTaggedValue::kEmpty;
    EXPECT_EQ(foreign.count, 2);
    // Owned record: the wrapper takes the record's reference over.
    foreign.addRef();
    FTaggedValue owned;
    owned.type = FTaggedValue::kObject | FTaggedValue::kOwned;
    owned.value.object = &foreign;
    EXPECT_EQ(face->set("owned", &owned), kResultOk);
    // The call clears kOwned in the caller's record, which shows that the reference has moved. The
    // addRef made 3, and the wrapper adds nothing to it.
    EXPECT_EQ(owned.type, FTaggedValue::kObject);
    owned.type = FTaggedValue::kEmpty;
    EXPECT_EQ(foreign.count, 3);

    for (const char* name : {"borrowed", "owned"})
    {
        auto* wrapper = static_cast<CmDelegatingUnknown*>(tree.getObject(name, "CmDelegatingUnknown"));
        ASSERT_NE(wrapper, nullptr) << name;
        EXPECT_EQ(wrapper->getInner(), &foreign);
        // Both attributes end up alike, whichever way the record came in: the tree owns the
        // wrapper it made, even for a borrowed interface.
        EXPECT_EQ(tree.findAttribute(name)->getFlags(), FAttributeValue::kObject | FAttributeValue::kOwned);
        wrapper->release();  // getObject's reference
    }

    auto* list = new FAttributeListImp;
    EXPECT_TRUE(list->setObject("face", &foreign));
    EXPECT_EQ(foreign.count, 4);
    // The list lends its pointer, unlike the tree's getObject above, so there is no release here.
    auto* held = static_cast<CmDelegatingUnknown*>(list->getObject("face"));
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isClass("CmDelegatingUnknown"));
    EXPECT_EQ(held->getInner(), &foreign);
    // A CmObject stays a plain pointer.
    CmObject plain;
    EXPECT_TRUE(list->setObject("plain", &plain));
    EXPECT_EQ(list->getObject("plain"), &plain);
    // The list takes no reference to a CmObject set this way, so plain has to outlive the list,
    // which is released below while plain still exists.
    EXPECT_EQ(plain.getRefCount(), 1);
    list->release();
    EXPECT_EQ(foreign.count, 3);
    tree.removeAll();
    // Two wrappers go with the two attributes, each with one reference: 3 becomes 1.
    EXPECT_EQ(foreign.count, 1);
}

TEST(ComponentWrapperInVariants, AForeignInterfaceIsHeldInAnOwnedWrapper)
{
    Foreign foreign;
    {
        CmVariant variant;
        EXPECT_TRUE(variant.setObject(&foreign));
        EXPECT_EQ(variant.getType(), CmVariant::kObject | CmVariant::kOwned);
        auto* wrapper = static_cast<CmDelegatingUnknown*>(variant.getObject("CmDelegatingUnknown"));
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->getInner(), &foreign);
        // The variant's wrapper adds its own reference to the test's. The wrapper pointer is only
        // lent, and leaving the block is enough to bring the count back to 1.
        EXPECT_EQ(foreign.count, 2);
    }
    EXPECT_EQ(foreign.count, 1);

    FTaggedValue tagged;
    // Without kOwned the record only lends foreign, so the variant's wrapper has to take a
    // reference of its own, 1 to 2, which clear gives back.
    tagged.type = FTaggedValue::kObject;
    tagged.value.object = &foreign;
    CmVariant fromTagged;
    fromTagged.fromTaggedValue(tagged);
    tagged.type = FTaggedValue::kEmpty;
    EXPECT_EQ(fromTagged.getType(), CmVariant::kObject | CmVariant::kOwned);
    EXPECT_EQ(foreign.count, 2);
    fromTagged.clear();
    EXPECT_EQ(foreign.count, 1);
}

}  // namespace
