/*
 * Checks the placeholders that stand for objects in an attribute tree until someone asks for them.
 * An FXmlInstance holds an ID, a class name and a tree, and turns them into an object on the first
 * getObject(); an FXmlReference forwards to the instance set as its target. The two helper classes
 * count their constructions, so each test that uses a counter resets it first and can then tell a
 * shared object from a second one.
 */
#include <gtest/gtest.h>

#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmorderedarray.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"

// Reads "x"; refuses a tree without it. Counts instances so that the tests
// see how many objects the placeholders create.
class PlaceholderPoint : public CmObject
{
    CM_DECLARE_CLASS(PlaceholderPoint, CmObject)
public:
    PlaceholderPoint() { created++; }
    PlaceholderPoint(const PlaceholderPoint& other) : CmObject(other), x(other.x) { created++; }

    // The result matters: false for a missing "x" makes the instance's getObject() answer null.
    bool readFromAttributes(FAttributes& attributes) override { return attributes.findInt64("x", &x); }

    int64_t x = 0;
    static int created;
};

int PlaceholderPoint::created = 0;
CM_DEFINE_CLASS(PlaceholderPoint, CmObject)

// Reads "self", the placeholder of the very object being read.
class PlaceholderNode : public CmObject
{
    CM_DECLARE_CLASS(PlaceholderNode, CmObject)
public:
    PlaceholderNode() { created++; }
    PlaceholderNode(const PlaceholderNode& other) : CmObject(other) { created++; }

    bool readFromAttributes(FAttributes& attributes) override
    {
        // This runs while the instance is still creating this node, so the lookup has to answer
        // with the unfinished node instead of starting another one.
        CmObject* object = attributes.getObject("self");
        self = object;
        // The node does not keep a reference to itself.
        if (object)
            object->decrementRefCount();
        return true;
    }

    CmObject* self = nullptr;
    static int created;
};

int PlaceholderNode::created = 0;
CM_DEFINE_CLASS(PlaceholderNode, CmObject)

namespace
{

// The caller gets the tree with one reference, which the FXmlInstance constructor takes over.
FAttributes* pointTree(int64_t x)
{
    FAttributes* tree = new FAttributes;
    tree->setInt64("x", x);
    return tree;
}

TEST(Placeholders, EqualHashedAndOrderedByID)
{
    FXmlInstance instance(0x100000040LL, "A", nullptr);
    FXmlReference reference(0x100000040LL);
    // Shares its low 32 bits with 0x100000040, so a comparison of the low words alone cannot tell
    // the two apart.
    FXmlReference other(0x40);
    CmObject plain;
    EXPECT_TRUE(instance.isEqual(reference));
    EXPECT_TRUE(reference.isEqual(instance));
    EXPECT_FALSE(instance.isEqual(other));  // all 64 bits count
    EXPECT_FALSE(instance.isEqual(plain));
    for (uint32_t size : {50u, 1000u, 7u})
        EXPECT_EQ(instance.hash(size), reference.hash(size)) << size;
    // The shift gives 0x10000004, which is 268435460, and the remainder by 50 is 10. Hashing the
    // low word alone would give 4.
    EXPECT_EQ(instance.hash(50), (0x100000040ULL >> 4) % 50);
    // A size of zero has to answer 0 instead of dividing by it.
    EXPECT_EQ(instance.hash(0), 0u);
    EXPECT_EQ(instance.compare(other), 0);  // the low 32 bits only
    // Subtraction of the low words wraps around instead of overflowing.
    FXmlReference low(INT32_MIN), high(INT32_MAX);
    // INT32_MIN - INT32_MAX is -4294967295, which wraps to 1 in 32 bits; the reverse wraps to -1.
    // So the order is not numeric for IDs this far apart.
    EXPECT_EQ(low.compare(high), 1);
    EXPECT_EQ(high.compare(low), -1);
    EXPECT_EQ(FXmlReference(5).compare(FXmlReference(3)), 2);

    // A sorted container finds placeholders by ID.
    CmOrderedArray array;
    // Added out of order, so that the search relies on the array's sorting by compare().
    for (int64_t id : {30, 10, 20})
        array.add(new FXmlReference(id));
    array.setOwnership(CmContainer::kOwned);
    FXmlReference probe(20);
    EXPECT_EQ(static_cast<FXmlObject*>(array.findEqual(&probe))->getID(), 20);
}

TEST(Placeholders, InstanceCreatesItsObjectOnce)
{
    PlaceholderPoint::created = 0;
    FXmlInstance* instance = new FXmlInstance(1, "PlaceholderPoint", pointTree(7));
    FAttributes* tree = instance->getAttributes();
    ASSERT_NE(tree, nullptr);
    // Keeps the tree alive past the instance's release of it, so that its count can still be read
    // below.
    tree->incrementRefCount();
    CmObject* object = instance->getObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<PlaceholderPoint*>(object)->x, 7);
    EXPECT_EQ(instance->getObject(), object);
    EXPECT_EQ(PlaceholderPoint::created, 1);
    EXPECT_EQ(instance->getAttributes(), nullptr);
    EXPECT_EQ(tree->getRefCount(), 1);  // the instance let go of it
    tree->decrementRefCount();

    // Clones share the object, each with a reference of its own.
    CmObject* clone = instance->clone();
    EXPECT_EQ(static_cast<FXmlInstance*>(clone)->getObject(), object);
    // One reference belongs to the instance and one to the clone. The getObject() calls on
    // placeholders added none, so their results are not released here, unlike objects taken from
    // an FAttributes.
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_EQ(static_cast<FXmlObject*>(clone)->getID(), 1);
    clone->decrementRefCount();
    instance->decrementRefCount();
}

TEST(Placeholders, FailedCreationIsTriedOnce)
{
    PlaceholderPoint::created = 0;
    struct
    {
        const char* className;
        FAttributes* tree;
    } cases[] = {
        {"NoSuchClass", pointTree(1)},
        {nullptr, pointTree(1)},
        {"PlaceholderPoint", new FAttributes},  // the object refuses the tree
        {"PlaceholderPoint", nullptr},
    };
    for (const auto& c : cases)
    {
        FXmlInstance instance(2, c.className, c.tree);
        // The first call also drops the tree, although no object came of it. The call after it
        // must answer null again without another attempt.
        EXPECT_EQ(instance.getObject(), nullptr);
        EXPECT_EQ(instance.getAttributes(), nullptr);
        EXPECT_EQ(instance.getObject(), nullptr);
    }
    // Of the four cases, the one with an empty tree gets as far as the constructor. The unknown
    // class, the null name and the null tree create nothing, and neither do the repeated calls.
    EXPECT_EQ(PlaceholderPoint::created, 1);

    FXmlReference dangling(3);
    EXPECT_EQ(dangling.getObject(), nullptr);
    EXPECT_EQ(dangling.getAttributes(), nullptr);
}

TEST(Placeholders, ReferencesForwardToTheirTarget)
{
    FXmlInstance* instance = new FXmlInstance(4, "PlaceholderPoint", pointTree(9));
    FXmlReference* reference = new FXmlReference(4);
    reference->setTarget(instance);
    // One reference is the test's own, the other was added by setTarget().
    EXPECT_EQ(instance->getRefCount(), 2);
    EXPECT_EQ(reference->getAttributes(), instance->getAttributes());
    CmObject* clone = reference->clone();
    // Cloning a reference copies the link to the target and not the target itself, so the same
    // instance gains a third holder.
    EXPECT_EQ(instance->getRefCount(), 3);
    EXPECT_EQ(static_cast<FXmlReference*>(clone)->getTarget(), instance);
    clone->decrementRefCount();
    instance->decrementRefCount();  // the reference keeps it alive
    CmObject* object = reference->getObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<PlaceholderPoint*>(object)->x, 9);
    reference->decrementRefCount();
}

TEST(Placeholders, SelfReferringInstanceResolvesToOneObject)
{
    PlaceholderNode::created = 0;
    FAttributes* tree = new FAttributes;
    FXmlInstance* instance = new FXmlInstance(5, "PlaceholderNode", tree);
    FXmlReference* self = new FXmlReference(5);
    self->setTarget(instance);
    // Closes a ring: the tree holds the reference, the reference holds the instance and the
    // instance holds the tree. Resolving opens it, because the instance lets go of its tree.
    tree->setObject("self", self, 1);

    FAttributes root;
    root.setObject("node", instance, 1);
    CmObject* node = root.getObject("node", "PlaceholderNode");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(PlaceholderNode::created, 1);
    EXPECT_EQ(static_cast<PlaceholderNode*>(node)->self, node);
    // Once resolved, the placeholder has no attributes left to show.
    EXPECT_EQ(root.getPlaceholderAttributes("node"), nullptr);
    EXPECT_EQ(node->getRefCount(), 2);  // the instance's and the caller's
    node->decrementRefCount();
}

TEST(Placeholders, TreesAnswerWithTheObjectsInLists)
{
    FAttributes root;
    FXmlInstance* instance = new FXmlInstance(6, "PlaceholderPoint", pointTree(11));
    root.appendListObject("points", instance, true);
    FXmlReference* reference = new FXmlReference(6);
    reference->setTarget(instance);
    root.appendListObject("points", reference, true);
    // Each call moves on to the next list entry: first the instance, then the reference to it.
    // Both results carry a reference of their own, so the one object is released twice below.
    CmObject* first = root.getNextListObject("points", "PlaceholderPoint");
    CmObject* second = root.getNextListObject("points", "PlaceholderPoint");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(static_cast<PlaceholderPoint*>(first)->x, 11);
    first->decrementRefCount();
    second->decrementRefCount();
}

}  // namespace
