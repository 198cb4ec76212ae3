/*
 * Registers the archive test classes and gives them their stored forms. TArcDerived and TArcMore
 * call their base class before handling their own field, in both directions, so a TArcMore is
 * stored as a, b, c. Plain numbers go straight to the archive's stream, while a node's child goes
 * through the archive, which can store it as shared or null.
 */
#include "io/tests/archives/test_newarchive_classes.h"

#include "base/streams/fstream.h"

CM_DEFINE_CLASS(TArcPoint, CmObject)
CM_DEFINE_CLASS_VERSION(TArcBase, CmObject, 3)
CM_DEFINE_CLASS_VERSION(TArcDerived, TArcBase, 5)
CM_DEFINE_CLASS_VERSION(TArcMore, TArcDerived, 2)
CM_DEFINE_CLASS(TArcFlaky, CmObject)
CM_DEFINE_CLASS(TArcNode, CmObject)
// No registration: only writers know this class. Its record names CmObject as
// its base, so its tag carries no entry for TArcNode.
constinit FClassRecord TArcUnlisted::classRecord(FClassRecord::kDeferred, "TArcUnlisted", &CmObject::classRecord,
                                                 nullptr, 0, 0);

bool TArcPoint::writeToArchive(FArchive& archive)
{
    return archive.getStream()->writeInt32(x) && archive.getStream()->writeInt32(y);
}

bool TArcPoint::readFromArchive(FArchive& archive)
{
    return archive.getStream()->readInt32(x) && archive.getStream()->readInt32(y);
}

bool TArcBase::writeToArchive(FArchive& archive)
{
    return archive.getStream()->writeInt32(a);
}

bool TArcBase::readFromArchive(FArchive& archive)
{
    // For a TArcMore this runs innermost, yet getVersion() still belongs to the object's own
    // class: the simple archive test expects 2 here, not 3.
    readVersion = archive.getVersion();
    baseClassVersion = archive.getClassVersion("TArcBase");
    return archive.getStream()->readInt32(a);
}

bool TArcDerived::writeToArchive(FArchive& archive)
{
    return TArcBase::writeToArchive(archive) && archive.getStream()->writeInt32(b);
}

bool TArcDerived::readFromArchive(FArchive& archive)
{
    derivedClassVersion = archive.getClassVersion("TArcDerived");
    return TArcBase::readFromArchive(archive) && archive.getStream()->readInt32(b);
}

bool TArcMore::writeToArchive(FArchive& archive)
{
    return TArcDerived::writeToArchive(archive) && archive.getStream()->writeInt32(c);
}

bool TArcMore::readFromArchive(FArchive& archive)
{
    return TArcDerived::readFromArchive(archive) && archive.getStream()->readInt32(c);
}

bool TArcFlaky::writeToArchive(FArchive& archive)
{
    // A value of -1 stops the chain before this method puts out a byte. Otherwise it writes eight
    // bytes, of which readFromArchive() takes four.
    return value != -1 && archive.getStream()->writeInt32(value) && archive.getStream()->writeUInt32(0x55555555u);
}

bool TArcFlaky::readFromArchive(FArchive& archive)
{
    return archive.getStream()->readInt32(value) && value != 13;
}

TArcNode::TArcNode(int32_t number, CmObject* child) : number(number), child(child)
{
    if (child)
        child->incrementRefCount();
}

TArcNode::TArcNode(const TArcNode& other) : CmObject(other), number(other.number), child(other.child)
{
    if (child)
        child->incrementRefCount();
}

TArcNode::~TArcNode()
{
    if (child)
        child->decrementRefCount();
}

bool TArcNode::writeToArchive(FArchive& archive)
{
    return archive.getStream()->writeInt32(number) && archive.writeObject(child);
}

bool TArcNode::readFromArchive(FArchive& archive)
{
    if (!archive.getStream()->readInt32(number))
        return false;
    // The node owns a reference to its child, so the old one is given back before the pointer is
    // overwritten.
    if (child)
        child->decrementRefCount();
    child = archive.readObject("CmObject");
    // A null child is legal. readObject() also answers null on failure, so a reader has to look at
    // the archive's status to tell the two apart.
    return true;
}
