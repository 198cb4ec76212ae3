#include <gtest/gtest.h>

#include <cstring>

#include "base/object/cmobject.h"
#include "base/object/ftaggedvalue.h"

namespace
{

TEST(FTaggedValue, CopiesOwnTheirStringAndFreeOnlyTheirOwn)
{
    char text[] = "abc";
    FTaggedValue borrowed;
    borrowed.type = FTaggedValue::kString;
    borrowed.value.string = text;

    FTaggedValue copy(borrowed);
    EXPECT_EQ(copy.type, FTaggedValue::kString | FTaggedValue::kOwned);
    EXPECT_NE(copy.value.string, text);
    EXPECT_STREQ(copy.value.string, "abc");
    copy.clear();
    EXPECT_EQ(copy.type, FTaggedValue::kEmpty);
    EXPECT_EQ(copy.value.string, nullptr);
    EXPECT_STREQ(text, "abc");  // the borrowed text is untouched

    FTaggedValue second;
    second = borrowed;
    FTaggedValue third(second);  // copy of an owned string: another copy
    EXPECT_NE(third.value.string, second.value.string);
    second = second;  // self-assignment keeps the value
    EXPECT_STREQ(second.value.string, "abc");
    borrowed.clear();  // not owned: nothing freed
    EXPECT_STREQ(text, "abc");
}

TEST(FTaggedValue, CopiesHoldTheirOwnReferenceToAnObject)
{
    CmObject* object = new CmObject;
    {
        FTaggedValue held;
        held.type = FTaggedValue::kObject | FTaggedValue::kOwned;
        held.value.object = object;  // hands over the creator's reference
        object->addRef();            // keep one for the test
        FTaggedValue copy(held);
        EXPECT_EQ(object->getRefCount(), 3);
        EXPECT_EQ(copy.type, FTaggedValue::kObject | FTaggedValue::kOwned);
        EXPECT_EQ(copy.value.object, static_cast<FUnknown*>(object));
        copy.clear();
        EXPECT_EQ(object->getRefCount(), 2);
        copy = held;
        EXPECT_EQ(object->getRefCount(), 3);
    }  // both holders release what they own
    EXPECT_EQ(object->getRefCount(), 1);

    // The holder owns the only reference; assigning it a borrowed pointer to
    // the same object must take the new reference before dropping the old.
    FTaggedValue owner;
    owner.type = FTaggedValue::kObject | FTaggedValue::kOwned;
    owner.value.object = object;
    FTaggedValue borrowed;
    borrowed.type = FTaggedValue::kObject;
    borrowed.value.object = object;
    owner = borrowed;
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(owner.type, FTaggedValue::kObject | FTaggedValue::kOwned);
    owner = owner;
    EXPECT_EQ(object->getRefCount(), 1);
}

TEST(FTaggedValue, ScalarsAndNullPointersAreCopiedAsTheyAre)
{
    struct Case
    {
        const char* name;
        FTaggedValue value;
    };
    Case cases[4];
    cases[0].name = "integer";
    cases[0].value.type = FTaggedValue::kInteger;
    cases[0].value.value.integer = INT64_C(-0x123456789ABCDEF);
    cases[1].name = "double";
    cases[1].value.type = FTaggedValue::kFloat;
    cases[1].value.value.floatValue = 0.1;
    cases[2].name = "null string";
    cases[2].value.type = FTaggedValue::kString;
    cases[2].value.value.string = nullptr;
    cases[3].name = "empty";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FTaggedValue copy(c.value);
        EXPECT_EQ(copy.type, c.value.type);
        EXPECT_EQ(std::memcmp(&copy.value, &c.value.value, sizeof(copy.value)), 0);
    }
    static_assert(sizeof(FTaggedValue::Value) == 8);
}

}  // namespace
