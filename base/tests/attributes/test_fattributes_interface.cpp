/*
 * Drives an attribute tree through its IAttributes interface, passing values in and out as
 * FTaggedValue records. A record's type tells which member of its value is in use and whether the
 * record owns it. The fixture creates one tree per test and releases it afterwards, while tree()
 * reaches the object behind the interface to check what was really stored. Much of the checking is
 * about reference counts: who holds an object after set, get, queue and unqueue, and when a record
 * gives up its reference.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/text/cmstring.h"
#include "io/archives/fxmlinstance.h"

namespace
{

// A tree reached only through its IAttributes face, as a component sees it.
class AttributesFace : public ::testing::Test
{
protected:
    // The factory returns the tree with one reference, which TearDown gives back. A test that
    // queries for a further interface must release that one itself.
    void SetUp() override { face = createAttributes(); }
    void TearDown() override { face->release(); }

    FAttributes& tree()
    {
        // A query with a default-constructed FUID yields the object as a CmObject and adds no
        // reference, so nothing is released here. The void pointer must first be cast back to
        // CmObject, the type it was made from, and only then down to FAttributes, because base
        // classes may lie at different addresses.
        void* object = nullptr;
        face->queryInterface(FUID(), &object);
        return *static_cast<FAttributes*>(static_cast<CmObject*>(object));
    }

    static FTaggedValue integer(int64_t v)
    {
        FTaggedValue value;
        value.type = FTaggedValue::kInteger;
        value.value.integer = v;
        return value;
    }

    IAttributes* face = nullptr;
};

TEST_F(AttributesFace, FactoryAndQueries)
{
    FAttributes& attributes = tree();
    EXPECT_EQ(attributes.getRefCount(), 1);
    void* again = nullptr;
    EXPECT_EQ(attributes.queryInterface(IAttributes::iid, &again), kResultOk);
    EXPECT_EQ(again, face);
    // Unlike the query in tree(), asking for a real interface id adds a reference, so the count
    // goes from 1 to 2 until the release.
    EXPECT_EQ(attributes.getRefCount(), 2);
    static_cast<IAttributes*>(again)->release();
    void* unknown = nullptr;
    EXPECT_EQ(face->queryInterface(FUnknown::iid, &unknown), kResultOk);
    // The FUnknown handed out is the one reached through the CmObject base, so the expected
    // pointer is cast along that route.
    EXPECT_EQ(unknown, static_cast<FUnknown*>(static_cast<CmObject*>(&attributes)));
    static_cast<FUnknown*>(unknown)->release();
    EXPECT_EQ(face->queryInterface(FUID(1, 2, 3, 4), &unknown), kNoInterface);
    // Compares the id byte by byte as it lies in memory, so a change in byte order would show as
    // well as a changed value.
    const uint8_t expected[16] = {0xFA, 0x1E, 0x32, 0xF9, 0xCA, 0x6D, 0x46, 0xF5,
                                  0xA9, 0x82, 0xF9, 0x56, 0xB1, 0x19, 0x1B, 0x58};
    EXPECT_EQ(std::memcmp(IAttributes::iid.getBytes(), expected, 16), 0);
}

TEST_F(AttributesFace, SetAndGetSingleValues)
{
    FTaggedValue value = integer(42);
    EXPECT_EQ(face->set("i", &value), kResultOk);
    value.type = FTaggedValue::kFloat;
    value.value.floatValue = 0.5;
    EXPECT_EQ(face->set("d", &value), kResultOk);
    value.type = FTaggedValue::kString;
    value.value.string = const_cast<char*>("text");
    EXPECT_EQ(face->set("s", &value), kResultOk);
    // A record must carry one value type; two combined are refused.
    value.type = FTaggedValue::kInteger | FTaggedValue::kFloat;
    EXPECT_EQ(face->set("bad", &value), kResultFalse);
    value.type = FTaggedValue::kObject;
    value.value.object = nullptr;
    EXPECT_EQ(face->set("null", &value), kResultFalse);

    FTaggedValue out;
    EXPECT_EQ(face->get("i", &out), kResultOk);
    EXPECT_EQ(out.type, FTaggedValue::kInteger);
    EXPECT_EQ(out.value.integer, 42);
    EXPECT_EQ(face->get("d", &out), kResultOk);
    EXPECT_EQ(out.type, FTaggedValue::kFloat);
    EXPECT_EQ(out.value.floatValue, 0.5);
    EXPECT_EQ(face->get("s", &out), kResultOk);
    EXPECT_EQ(out.type, FTaggedValue::kString);
    EXPECT_EQ(out.value.string, tree().getCString("s"));  // points into the tree
    EXPECT_EQ(face->get("missing", &out), kResultFalse);
    EXPECT_EQ(out.type, FTaggedValue::kString);  // untouched

    // An owned object record hands its object over and is left with type 8.
    CmString* owned = new CmString("o");
    value.type = FTaggedValue::kObject | FTaggedValue::kOwned;
    value.value.object = owned;
    EXPECT_EQ(face->set("o", &value), kResultOk);
    EXPECT_EQ(value.type, FTaggedValue::kObject);
    // The tree took over the record's reference instead of adding one. Clearing kOwned in the
    // record keeps it from releasing the same reference again.
    EXPECT_EQ(owned->getRefCount(), 1);
    EXPECT_EQ(face->get("o", &out), kResultOk);
    EXPECT_EQ(out.type, FTaggedValue::kObject);
    EXPECT_EQ(out.value.object, static_cast<FUnknown*>(owned));
    // The object returned by get is borrowed: the count does not change and the caller must not
    // release it.
    EXPECT_EQ(owned->getRefCount(), 1);

    // A borrowed record stores a plain pointer.
    CmObject* kept = new CmObject;
    value.value.object = kept;
    EXPECT_EQ(face->set("plain", &value), kResultOk);
    EXPECT_EQ(kept->getRefCount(), 1);
    EXPECT_EQ(tree().findAttribute("plain")->getFlags(), FAttributeValue::kObject);
    // Overwrites the attribute before the object is released, since the tree holds just a plain
    // pointer that would otherwise be left dangling.
    face->set("plain", &(value = integer(0)));
    kept->decrementRefCount();

    // A placeholder is answered with its object; one without object fails.
    FXmlInstance* placeholder = new FXmlInstance(1, "NoSuchClass", new FAttributes);
    tree().setObject("p", placeholder, 1);
    EXPECT_EQ(face->get("p", &out), kResultFalse);
}

TEST_F(AttributesFace, QueuesUnqueueInOrderAndWrap)
{
    for (int64_t v : {1, 2, 3})
    {
        FTaggedValue value = integer(v);
        EXPECT_EQ(face->queue("q", &value), kResultOk);
    }
    FTaggedValue out;
    for (int64_t expected : {1, 2, 3})
    {
        ASSERT_EQ(face->unqueue("q", &out), kResultOk);
        EXPECT_EQ(out.type, FTaggedValue::kInteger);
        EXPECT_EQ(out.value.integer, expected);
    }
    // Reaching the end is reported once and also rewinds the queue, so the sequence of results is
    // 1, 2, 3, failure, 1.
    EXPECT_EQ(face->unqueue("q", &out), kResultFalse);
    EXPECT_EQ(face->unqueue("q", &out), kResultOk);
    EXPECT_EQ(out.value.integer, 1);
    // Unqueuing moves a read position and removes nothing, so all three values are still counted.
    EXPECT_EQ(face->getQueueItemCount("q"), 3);
    // One value has been read since the wrap, so without the reset the next result would be 2.
    EXPECT_EQ(face->resetQueue("q"), kResultOk);
    EXPECT_EQ(face->unqueue("q", &out), kResultOk);
    EXPECT_EQ(out.value.integer, 1);

    // A plain integer is no queue.
    FTaggedValue single = integer(7);
    face->set("single", &single);
    EXPECT_EQ(face->getQueueItemCount("single"), 0);
    EXPECT_EQ(face->resetQueue("single"), kResultFalse);
    EXPECT_EQ(face->unqueue("single", &out), kResultFalse);

    FTaggedValue real;
    real.type = FTaggedValue::kFloat;
    real.value.floatValue = 2.5;
    face->queue("f", &real);
    EXPECT_EQ(face->unqueue("f", &out), kResultOk);
    EXPECT_EQ(out.type, FTaggedValue::kFloat);
    EXPECT_EQ(out.value.floatValue, 2.5);

    FTaggedValue text;
    text.type = FTaggedValue::kString;
    text.value.string = const_cast<char*>("abc");
    face->queue("t", &text);
    EXPECT_EQ(face->unqueue("t", &out), kResultOk);
    EXPECT_EQ(out.type, FTaggedValue::kString);
    EXPECT_STREQ(out.value.string, "abc");
    EXPECT_NE(out.value.string, text.value.string);  // the list's copy

    // The queue t holds a single text that has been read already. Without the reset the next call
    // would report the end.
    EXPECT_EQ(face->resetAllQueues(), kResultOk);
    EXPECT_EQ(face->unqueue("t", &out), kResultOk);
}

TEST_F(AttributesFace, QueuedObjectsAndTrees)
{
    // Trees go to a sub-tree list; unqueue hands each out owned.
    FAttributes* first = new FAttributes;
    FAttributes* second = new FAttributes;  // the test keeps its reference
    FTaggedValue value;
    value.type = FTaggedValue::kObject | FTaggedValue::kOwned;
    value.value.object = static_cast<CmObject*>(first);
    EXPECT_EQ(face->queue("trees", &value), kResultOk);
    // The list has taken the reference, and the cleared kOwned turns the record into a borrowing
    // one for the next queue call.
    EXPECT_EQ(value.type, FTaggedValue::kObject);
    value.value.object = static_cast<CmObject*>(second);  // borrowed (type 8)
    EXPECT_EQ(face->queue("trees", &value), kResultOk);
    EXPECT_EQ(second->getRefCount(), 2);  // the list's own reference
    {
        FTaggedValue out;
        EXPECT_EQ(face->unqueue("trees", &out), kResultOk);
        EXPECT_EQ(out.type, FTaggedValue::kObject | FTaggedValue::kOwned);
        EXPECT_EQ(out.value.object, static_cast<FUnknown*>(static_cast<CmObject*>(first)));
        // One reference is the list's and one belongs to out.
        EXPECT_EQ(first->getRefCount(), 2);
        EXPECT_EQ(face->unqueue("trees", &out), kResultOk);
        // The test, the list and out hold one reference each. The first tree's extra reference
        // went when out was reused.
        EXPECT_EQ(second->getRefCount(), 3);
        EXPECT_EQ(face->unqueue("trees", &out), kResultFalse);
        EXPECT_EQ(face->unqueue("trees", &out), kResultOk);  // restarts
    }
    EXPECT_EQ(first->getRefCount(), 1);
    second->decrementRefCount();

    // Other objects go to an object list; a string comes back as an owned
    // copy and stays in the tree as it was.
    CmString* word = new CmString("word");
    value.type = FTaggedValue::kObject | FTaggedValue::kOwned;
    value.value.object = word;
    EXPECT_EQ(face->queue("objects", &value), kResultOk);
    CmObject* plain = new CmObject;
    // The previous queue call cleared kOwned, so the type has to be set again before another
    // object is handed over.
    value.type = FTaggedValue::kObject | FTaggedValue::kOwned;
    value.value.object = plain;
    EXPECT_EQ(face->queue("objects", &value), kResultOk);
    FTaggedValue out;
    EXPECT_EQ(face->unqueue("objects", &out), kResultOk);
    EXPECT_EQ(out.type, FTaggedValue::kString | FTaggedValue::kOwned);
    EXPECT_STREQ(out.value.string, "word");
    EXPECT_STREQ(word->text(), "word");
    // The record owns a copy of the characters, not a reference to the CmString, so the count
    // stays at 1.
    EXPECT_EQ(word->getRefCount(), 1);
    EXPECT_EQ(face->unqueue("objects", &out), kResultOk);
    // An object that is no string comes back borrowed, whereas a tree from a sub-tree list comes
    // back owned. Callers have to look at the type to know whether they hold a reference.
    EXPECT_EQ(out.type, FTaggedValue::kObject);
    EXPECT_EQ(out.value.object, static_cast<FUnknown*>(plain));
    EXPECT_EQ(plain->getRefCount(), 1);

    // Queuing a borrowed object onto the owning list fails; the record and the
    // object are left as they were.
    CmObject* borrowed = new CmObject;
    value.type = FTaggedValue::kObject;
    value.value.object = borrowed;
    EXPECT_EQ(face->queue("objects", &value), kResultFalse);
    EXPECT_EQ(face->getQueueItemCount("objects"), 2);
    // The failed call took no reference, so the test still has to release its own.
    borrowed->decrementRefCount();
    value.value.object = nullptr;
    EXPECT_EQ(face->queue("objects", &value), kResultFalse);
}

TEST_F(AttributesFace, BinaryData)
{
    uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(face->setBinaryData("b", bytes, 4, true), kResultOk);
    EXPECT_EQ(face->getBinaryDataSize("b"), 4u);
    // The fifth byte is a marker that shows whether a copy of four bytes writes too far.
    uint8_t out[5] = {0, 0, 0, 0, 0xEE};
    // The requested size must match the stored one: asking for 5 when 4 are stored fails before
    // anything is written, so out[0] is still 0.
    EXPECT_EQ(face->copyBinaryData("b", out, 5), kResultFalse);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(face->copyBinaryData("b", out, 4), kResultOk);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(out[4], 0xEE);
    // A missing name fails even for a size of 0, so it is not mistaken for an empty block.
    EXPECT_EQ(face->copyBinaryData("missing", out, 0), kResultFalse);
}

}  // namespace
