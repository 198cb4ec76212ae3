/*
 * Drives the reference-counted string result through its interfaces: which identifiers a query
 * answers, how queries, addRef and release move one count, and how the global object count follows
 * its lifetime. Both tests create the object with new and end it with the release that answers 0,
 * so there is no delete.
 */
#include <gtest/gtest.h>

#include "base/object/objectcount.h"
#include "base/text/ftypesstringresult.h"

using FTypes::StringResult;

namespace
{

TEST(StringResult, AnswersItsTwoIdentifiersAndNothingElse)
{
    auto* result = new StringResult;
    struct
    {
        FUID iid;
        int32_t code;
        bool found;
    } cases[] = {
        {FUnknown::iid, 0, true},
        {IStringResult::iid, 0, true},
        {FUID(0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A9), -1, false},
        {FUID(), -1, false},
    };
    // Starts with the creator's reference. Two queries succeed and make it 3, so addRef answers 4
    // and the releases answer 3, 2, 1 and then 0.
    int32_t references = 1;
    for (const auto& c : cases)
    {
        // Non-null at the start, so a null after a refused query must have been written by the
        // call.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(result->queryInterface(c.iid, &object), c.code);
        if (c.found)
        {
            EXPECT_EQ(object, static_cast<IStringResult*>(result));
            ++references;
        }
        else
        {
            EXPECT_EQ(object, nullptr);
        }
    }
    // Each successful query took one reference: the count shows it.
    EXPECT_EQ(result->addRef(), references + 1);
    for (int32_t left = references + 1; left > 1; --left)
        EXPECT_EQ(result->release(), left - 1);
    EXPECT_EQ(result->release(), 0);  // the sanitizer reports a leak otherwise
}

TEST(StringResult, CountsAsALiveInterfaceObjectUntilTheLastRelease)
{
    const int32_t before = getObjectCount();
    auto* result = new StringResult;
    EXPECT_EQ(getObjectCount(), before + 1);
    IStringResult* face = result;
    face->setText("handed back");
    EXPECT_STREQ(result->getText().text(), "handed back");
    face->setText(result->getText().text());  // own buffer: nothing
    EXPECT_STREQ(result->getText().text(), "handed back");
    face->setText(nullptr);
    EXPECT_EQ(result->getText().text(), nullptr);
    EXPECT_EQ(face->release(), 0);
    EXPECT_EQ(getObjectCount(), before);
}

}  // namespace
