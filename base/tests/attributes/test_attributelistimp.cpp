/*
 * Drives the attribute list component through the interface pointer its factory hands out, going
 * from interface queries over value conversion and binary blocks to objects and copying. The
 * fixture gives each of its tests a new list holding one reference and takes that reference back
 * afterwards, so entries from one test never reach the next. The last test works without the
 * fixture: it puts the component around a name list it holds itself and reads that list after the
 * component is gone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/attributes/fattributelistimp.h"
#include "base/attributes/fattributes.h"
#include "base/components/cmdelegatingunknown.h"

namespace
{

// TearDown gives back only the reference that came from the factory. A test that gains further
// references, as through queryInterface, has to release them itself.
class AttributeListComponent : public ::testing::Test
{
protected:
    void SetUp() override { list = createAttributeList(); }
    void TearDown() override { list->release(); }

    IAttributeList2* list = nullptr;
};

TEST_F(AttributeListComponent, FactoryFacesAndIdentity)
{
    EXPECT_TRUE(list->isEmpty());
    // Both ids lead to the same address, so the untyped result may be cast to IAttributeList2
    // whichever id was asked for. Each of these queries adds a reference; without the release in
    // the loop the count of 1 checked below would not hold.
    for (const FUID* iid : {&IAttributeList::iid, &IAttributeList2::iid})
    {
        void* face = nullptr;
        ASSERT_EQ(list->queryInterface(*iid, &face), kResultOk);
        EXPECT_EQ(face, list);
        static_cast<IAttributeList2*>(face)->release();
    }
    void* self = nullptr;
    // This query answers with a CmObject pointer and adds no reference: the count is still 1
    // afterwards, so the pointer is not released here.
    ASSERT_EQ(list->queryInterface(FUID(), &self), kResultOk);
    CmObject* object = static_cast<CmObject*>(self);
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_STREQ(object->getClassName(), "CmObject");  // class questions as CmObject
    const uint8_t first[16] = {0xED, 0xBE, 0x02, 0x4B, 0x94, 0xEB, 0x41, 0x91,
                               0x9A, 0x0C, 0xE1, 0xE3, 0x9E, 0x98, 0x01, 0x8F};
    const uint8_t second[16] = {0x7E, 0xB1, 0x75, 0xD7, 0x6C, 0x6D, 0x43, 0xB4,
                                0xAD, 0x94, 0x64, 0x75, 0x74, 0x64, 0x84, 0xDC};
    EXPECT_EQ(std::memcmp(IAttributeList::iid.getBytes(), first, 16), 0);
    EXPECT_EQ(std::memcmp(IAttributeList2::iid.getBytes(), second, 16), 0);
}

TEST_F(AttributeListComponent, ValuesConvertAndGoAway)
{
    EXPECT_TRUE(list->setInt("int", 7));
    EXPECT_TRUE(list->setFloat("float", 0.5));
    EXPECT_TRUE(list->setString("digits", "123abc"));
    EXPECT_FALSE(list->isEmpty());
    // The two number kinds do not convert into each other: the integer 7 read as a float gives 0,
    // not 7. Text is parsed as far as it is a number, so "123abc" gives 123.
    EXPECT_EQ(list->getFloat("int"), 0);
    EXPECT_EQ(list->getInt("float"), 0);
    EXPECT_EQ(list->getInt("digits"), 123);
    EXPECT_STREQ(list->getString("digits"), "123abc");
    EXPECT_EQ(list->getString("int"), nullptr);
    int64_t integer = -1;
    double real = -1;
    // A failed find leaves the output alone. The -1 set beforehand survives, which lets a caller
    // preset its default.
    EXPECT_FALSE(list->findInt("missing", &integer));
    EXPECT_EQ(integer, -1);
    EXPECT_FALSE(list->findFloat("missing", &real));
    EXPECT_EQ(real, -1);
    EXPECT_TRUE(list->findInt("int", &integer));
    EXPECT_EQ(integer, 7);
    EXPECT_TRUE(list->findFloat("float", &real));
    EXPECT_EQ(real, 0.5);
    EXPECT_TRUE(list->hasAttribute("int"));
    EXPECT_FALSE(list->hasAttribute("Int"));
    EXPECT_FALSE(list->removeAttribute("missing"));
    EXPECT_TRUE(list->removeAttribute("int"));
    EXPECT_FALSE(list->hasAttribute("int"));
    EXPECT_TRUE(list->hasAttribute("digits"));
}

TEST_F(AttributeListComponent, BinaryBlocksReportTheirFillPosition)
{
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_FALSE(list->setBinary(nullptr, bytes, 16));
    EXPECT_FALSE(list->setBinary("b", nullptr, 16));
    EXPECT_FALSE(list->setBinary("b", bytes, 0));
    EXPECT_TRUE(list->setBinary("b", bytes, 16));
    const void* data = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(list->findBinary("b", &data, &size));
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(std::memcmp(data, bytes, 16), 0);
    // Asking for 16 of the 16 stored bytes gives the pointer findBinary gave; asking for 17 gives
    // null, not a shorter block.
    EXPECT_EQ(list->getBinary("b", 16), data);
    EXPECT_EQ(list->getBinary("b", 17), nullptr);
    EXPECT_FALSE(list->findBinary("b", nullptr, &size));
    list->setInt("n", 1);
    EXPECT_FALSE(list->findBinary("n", &data, &size));
}

TEST_F(AttributeListComponent, ObjectsAndCopies)
{
    CmObject* object = new CmObject;
    EXPECT_TRUE(list->setObject("o", object));
    EXPECT_EQ(object->getRefCount(), 1);  // a plain pointer
    EXPECT_EQ(list->getObject("o"), object);
    // Null, as any interface that is no CmObject, is held in a wrapper the
    // list owns: here one without instance.
    EXPECT_TRUE(list->setObject("null", nullptr));
    ASSERT_TRUE(list->hasAttribute("null"));
    CmObject* wrapper = list->getObject("null");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->isClass("CmDelegatingUnknown"));
    EXPECT_EQ(static_cast<CmDelegatingUnknown*>(wrapper)->getInner(), nullptr);

    list->setInt("i", 1);
    list->setFloat("f", 2);
    list->setString("s", "three");
    const uint8_t bytes[2] = {1, 2};
    list->setBinary("b", bytes, 2);

    IAttributeList2* target = createAttributeList();
    // The target already holds an integer under "s", so the copy also has to replace an entry of
    // another kind.
    target->setInt("s", 99);
    list->copyTo(target);
    EXPECT_EQ(target->getInt("i"), 1);
    EXPECT_EQ(target->getFloat("f"), 2);
    EXPECT_STREQ(target->getString("s"), "three");
    EXPECT_FALSE(target->hasAttribute("o"));
    EXPECT_FALSE(target->hasAttribute("b"));
    target->release();

    // A new component copies from nothing into an empty target.
    IAttributeList2* empty = createAttributeList();
    IAttributeList2* other = createAttributeList();
    empty->copyTo(other);
    EXPECT_TRUE(other->isEmpty());
    EXPECT_TRUE(empty->isEmpty());
    other->release();
    empty->release();
    // The list still holds this pointer when TearDown releases it. It never took a reference, so
    // the object may go first.
    object->decrementRefCount();
}

TEST(AttributeListComponentWrapping, LeavesAWrappedListAlone)
{
    FNameAttributeList outside;
    outside.setInt64("kept", 4);
    {
        // The wrapper ends with its release inside this scope, while the list it was given lives
        // on the stack and is read afterwards.
        FAttributeListImp* wrapper = new FAttributeListImp(&outside);
        EXPECT_EQ(wrapper->getInt("kept"), 4);
        wrapper->setString("added", "yes");
        wrapper->release();
    }
    EXPECT_STREQ(outside.findAttribute("added")->getString(), "yes");
}

}  // namespace
