// Placeholders that mention each other: an object that refers to itself or to
// an object containing it must not keep its placeholders alive in a ring
// once the tree that holds them is dropped unresolved. The sanitizer build's
// leak check fails these cases when a ring survives.

#include <gtest/gtest.h>

#include <string>

#include "base/attributes/fattributes.h"
#include "base/streams/fmemorystream.h"
#include "io/archives/fbinarchive.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/archives/fxmlarchiveparser.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"
#include "io/tests/archives/test_attributearchive_helpers.h"

// Keeps the object stored under "peer" (a reference of its own) and writes it
// back there, so two of them can hold each other.
class CyclePeer : public CmObject
{
    CM_DECLARE_CLASS(CyclePeer, CmObject)
public:
    CyclePeer() = default;
    CyclePeer(const CyclePeer& other) : CmObject(other) {}
    ~CyclePeer() override { setPeer(nullptr); }

    void setPeer(CmObject* object)
    {
        if (object)
            object->incrementRefCount();
        if (peer)
            peer->decrementRefCount();
        peer = object;
    }
    bool writeToAttributes(FAttributes& attributes) override
    {
        if (peer)
            attributes.setObject("peer", peer, 0);
        return true;
    }
    bool readFromAttributes(FAttributes& attributes) override
    {
        CmObject* object = attributes.getObject("peer");
        // The peer may be this very object: it keeps no reference to itself.
        if (object && object != this)
            setPeer(object);
        if (object)
            object->decrementRefCount();
        return true;
    }

    CmObject* peer = nullptr;
};
CM_DEFINE_CLASS(CyclePeer, CmObject)

namespace
{

bool readXml(const std::string& text, FAttributes* tree)
{
    FMemoryStream* stream = archivetest::streamOf(text);
    FXmlArchive archive(stream, false);
    FXmlArchiveParser parser(stream, &archive, nullptr, nullptr, tree, "Doc");
    const bool ok = parser.read();
    stream->decrementRefCount();
    return ok;
}

FAttributes* binaryRoundTrip(FAttributes& tree)
{
    FMemoryStream stream;
    FNewArchive writer(&stream, true);
    EXPECT_TRUE(tree.writeToArchive(writer));
    stream.rewind();
    FAttributes* copy = new FAttributes;
    FNewArchive reader(&stream, false);
    EXPECT_TRUE(copy->readFromArchive(reader));
    return copy;
}

FXmlReference* referenceIn(FAttributes* tree, const char* name)
{
    CmObject* value = tree ? tree->getList().getObject(name) : nullptr;
    return value && value->isClass("FXmlReference") ? static_cast<FXmlReference*>(value) : nullptr;
}

}  // namespace

TEST(PlaceholderCycles, XmlMentionsOfEnclosingObjectsDoNotHoldThem)
{
    // Self, parent and a sibling mentioned before it: each mention of an
    // instance begun earlier only points at it.
    const std::string text = "<Doc>"
                             "<obj class=\"CyclePeer\" name=\"self\" ID=\"1\"><obj name=\"peer\" ID=\"1\"/></obj>"
                             "<obj class=\"CyclePeer\" name=\"parent\" ID=\"2\">"
                             "<obj class=\"CyclePeer\" name=\"peer\" ID=\"3\"><obj name=\"peer\" ID=\"2\"/></obj>"
                             "</obj>"
                             "<obj name=\"again\" ID=\"3\"/>"
                             "</Doc>";
    FAttributes* tree = new FAttributes;
    ASSERT_TRUE(readXml(text, tree));
    FXmlReference* self = referenceIn(tree->getPlaceholderAttributes("self"), "peer");
    ASSERT_NE(self, nullptr);
    EXPECT_FALSE(self->holdsTarget());
    EXPECT_NE(self->getTarget(), nullptr);
    // A mention from the document itself holds its instance.
    ASSERT_NE(referenceIn(tree, "again"), nullptr);
    EXPECT_TRUE(referenceIn(tree, "again")->holdsTarget());

    // Dropped unresolved: nothing may survive (the leak check watches).
    tree->decrementRefCount();

    // Read and resolved, the rings are objects now, answered once each.
    tree = new FAttributes;
    ASSERT_TRUE(readXml(text, tree));
    CmObject* selfObject = tree->getObject("self", "CyclePeer");
    CmObject* parent = tree->getObject("parent", "CyclePeer");
    CmObject* again = tree->getObject("again", "CyclePeer");
    ASSERT_NE(selfObject, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(static_cast<CyclePeer*>(selfObject)->peer, nullptr);  // itself, not kept
    CyclePeer* child = static_cast<CyclePeer*>(static_cast<CyclePeer*>(parent)->peer);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, again);
    EXPECT_EQ(child->peer, parent);
    // Break the objects' own ring before letting go.
    child->setPeer(nullptr);
    for (CmObject* object : {selfObject, parent, again})
        object->decrementRefCount();
    tree->decrementRefCount();
}

TEST(PlaceholderCycles, XmlObjectsWrittenAfterTheRootMayReferBack)
{
    // "x" mentions an object written after the root element, which mentions
    // "x" again: the later object is held, the mention back is not.
    const std::string text =
        "<Doc><obj class=\"CyclePeer\" name=\"x\" ID=\"1\"><obj name=\"peer\" ID=\"2\"/></obj></Doc>"
        "<obj class=\"CyclePeer\" ID=\"2\"><obj name=\"peer\" ID=\"1\"/></obj>";
    FAttributes* tree = new FAttributes;
    ASSERT_TRUE(readXml(text, tree));
    FXmlReference* forward = referenceIn(tree->getPlaceholderAttributes("x"), "peer");
    ASSERT_NE(forward, nullptr);
    EXPECT_TRUE(forward->holdsTarget());
    FXmlReference* back = referenceIn(forward->getAttributes(), "peer");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->holdsTarget());
    tree->decrementRefCount();

    tree = new FAttributes;
    ASSERT_TRUE(readXml(text, tree));
    CmObject* x = tree->getObject("x", "CyclePeer");
    ASSERT_NE(x, nullptr);
    CyclePeer* later = static_cast<CyclePeer*>(static_cast<CyclePeer*>(x)->peer);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->peer, x);
    later->setPeer(nullptr);
    x->decrementRefCount();
    tree->decrementRefCount();
}

TEST(PlaceholderCycles, AMentionOutlivingItsInstanceAnswersNull)
{
    FAttributes* tree = new FAttributes;
    ASSERT_TRUE(readXml(
        "<Doc><obj class=\"CyclePeer\" name=\"self\" ID=\"1\"><obj name=\"peer\" ID=\"1\"/></obj></Doc>", tree));
    FAttributes* inner = tree->getPlaceholderAttributes("self");
    ASSERT_NE(inner, nullptr);
    inner->incrementRefCount();
    FXmlReference* self = referenceIn(inner, "peer");
    ASSERT_NE(self, nullptr);
    CmObject* copy = self->clone();
    EXPECT_FALSE(static_cast<FXmlReference*>(copy)->holdsTarget());
    tree->decrementRefCount();  // the instance goes with the document
    EXPECT_EQ(self->getTarget(), nullptr);
    EXPECT_EQ(self->getObject(), nullptr);
    EXPECT_EQ(static_cast<FXmlReference*>(copy)->getTarget(), nullptr);
    copy->decrementRefCount();
    inner->decrementRefCount();
}

TEST(PlaceholderCycles, BinarySnapshotsOfRingsAreFreedAndResolve)
{
    CyclePeer* a = new CyclePeer;
    CyclePeer* b = new CyclePeer;
    a->setPeer(b);
    b->setPeer(a);
    CyclePeer* lone = new CyclePeer;
    lone->setPeer(lone);
    FAttributes tree;
    tree.setObject("a", a, 2);
    tree.setObject("lone", lone, 2);

    // The snapshot of a ring and of an object holding itself.
    FAttributes* snapshot = binaryRoundTrip(tree);
    FAttributes* taken = new FAttributes;
    taken->setObject("a", a, 2);
    taken->setObject("lone", lone, 2);
    ASSERT_TRUE(FBinArchive::replaceObjectsByPlaceholders(taken, nullptr));
    taken->decrementRefCount();

    // Read back and dropped unresolved, then read back and resolved.
    snapshot->decrementRefCount();
    snapshot = binaryRoundTrip(tree);
    CmObject* ra = snapshot->getObject("a", "CyclePeer");
    ASSERT_NE(ra, nullptr);
    EXPECT_NE(ra, a);
    CyclePeer* rb = static_cast<CyclePeer*>(static_cast<CyclePeer*>(ra)->peer);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->peer, ra);
    rb->setPeer(nullptr);
    ra->decrementRefCount();
    snapshot->decrementRefCount();

    tree.removeAll();
    a->setPeer(nullptr);
    lone->setPeer(nullptr);
    for (CmObject* object : {static_cast<CmObject*>(a), static_cast<CmObject*>(b), static_cast<CmObject*>(lone)})
        object->decrementRefCount();
}
