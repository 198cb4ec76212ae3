/*
 * Implements the container operations that need nothing but an iterator, add() and remove(), so
 * that a kind gets searching, copying, selection and both stored forms from them. Queries walk a
 * fresh iterator and stop at the first answer. Copying goes through addCopyOf(), where the
 * ownership mode decides between a clone and the element itself. Both readers add their elements
 * in mode 0, set the stored mode afterwards and then let keepReadReferences() settle who holds the
 * references that came with the elements; that order must be kept.
 */
#include "base/containers/cmcontainer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_ABSTRACT_CLASS(CmContainer, CmObject)

namespace
{
using IteratorPtr = std::unique_ptr<CmIterator>;

// The most elements a reader prepares for when the stream cannot tell how
// many bytes it holds.
constexpr int64_t kUnvouchedCount = 4096;
}  // namespace

CmObject* CmContainer::at(int32_t index) const
{
    // Bounded by getCount() and not by the size field, which some kinds use for their capacity or
    // bucket count.
    if (index < 0 || index >= getCount())
        return nullptr;
    IteratorPtr it(newIterator());
    for (int32_t k = 0; !it->isDone(); k++)
    {
        if (k == index)
            return it->current();
        it->next();
    }
    return nullptr;
}

CmObject* CmContainer::findEqual(const CmObject* object) const
{
    if (!object)
        return nullptr;
    IteratorPtr it(newIterator());
    while (!it->isDone())
    {
        CmObject* element = it->next();
        if (object->isEqual(*element))
            return element;
    }
    return nullptr;
}

bool CmContainer::containsEqual(const CmObject* object) const
{
    // The qualified call bypasses a kind's override of findEqual(), so this walks the iterator and
    // asks object.isEqual(element) unless containsEqual() itself is overridden.
    return CmContainer::findEqual(object) != nullptr;
}

bool CmContainer::contains(const CmObject* object) const
{
    if (!object)
        return false;
    IteratorPtr it(newIterator());
    while (!it->isDone())
        if (it->next() == object)
            return true;
    return false;
}

int32_t CmContainer::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    int32_t n = 0;
    IteratorPtr it(newIterator());
    while (!it->isDone())
        if (object->isEqual(*it->next()))
            n++;
    return n;
}

int32_t CmContainer::indexOfEqual(const CmObject* object) const
{
    if (!object)
        return -1;
    IteratorPtr it(newIterator());
    for (int32_t index = 0; !it->isDone(); index++)
        if (object->isEqual(*it->next()))
            return index;
    return -1;
}

void CmContainer::addCopyOf(CmObject* element)
{
    if (ownership != kOwned)
    {
        add(element);
        return;
    }
    // The clone's reference passes to the container when add() accepts it. After a refusal nobody
    // else holds the clone, so its reference is dropped here; a null clone is skipped.
    CmObject* copy = element->clone();
    if (copy && !add(copy))
        copy->decrementRefCount();
}

void CmContainer::copyElements(const CmContainer& other)
{
    if (&other == this)
    {
        // Adding to the container being walked would never reach the end.
        std::vector<CmObject*> elements;
        IteratorPtr it(newIterator());
        while (!it->isDone())
            elements.push_back(it->next());
        // The iterator goes before the first insertion, so no cursor is left on a container that
        // is changing. A container of A and B gets exactly two additions.
        it.reset();
        for (CmObject* element : elements)
            addCopyOf(element);
        return;
    }
    IteratorPtr it(other.newIterator());
    while (!it->isDone())
        addCopyOf(it->next());
}

bool CmContainer::writeToAttributes(FAttributes& attributes)
{
    if (ownership != kNotOwned)
        attributes.setInt64("ownership", ownership);
    IteratorPtr it(newIterator());
    while (!it->isDone())
    {
        if (!attributes.appendListObject("obj", it->next(), false))
            return false;
    }
    return true;
}

bool CmContainer::readFromAttributes(FAttributes& attributes)
{
    // As in the archive form: no mode while reading, so the container keeps
    // the one reference each element comes with.
    ownership = kNotOwned;
    int64_t mode = attributes.getInt64("ownership");
    // Checked while still 64 bits wide: a stored 65537 would narrow to 1 and pass for the owned
    // mode. A bad mode falls back to 0 here, whereas the archive form rejects it.
    if (mode < kNotOwned || mode > kShared)
        mode = kNotOwned;
    std::vector<CmObject*> added;
    while (CmObject* element = attributes.getNextListObject("obj"))
    {
        // Only accepted elements are listed, because a refused one gives its reference back at
        // once and must not be released a second time later.
        if (add(element))
            added.push_back(element);
        else
            element->release();
    }
    // Set before keepReadReferences(), which decides by the mode now in force.
    ownership = static_cast<int16_t>(mode);
    keepReadReferences(added);
    return true;
}

void CmContainer::copyFrom(const CmContainer& other)
{
    // The mode comes first because addCopyOf() reads it for each element to choose between cloning
    // and sharing.
    ownership = other.ownership;
    copyElements(other);
}

bool CmContainer::addAll(const CmContainer& other)
{
    // This container's mode decides, not the other's: a mode 1 container clones the elements of a
    // mode 0 source.
    copyElements(other);
    return true;
}

bool CmContainer::removeAllOf(const CmContainer& other)
{
    // Handled apart, since the walk below would otherwise remove elements from under its own
    // iterator.
    if (&other == this)
    {
        // Every element matches itself.
        removeAll();
        return true;
    }
    IteratorPtr it(other.newIterator());
    // One remove() per element of the other container: if it holds X twice, up to two matches go
    // from this one.
    while (!it->isDone())
        remove(it->next());
    return true;
}

void CmContainer::forEach(ElementFunction function, void* argument) const
{
    if (!function)
        return;
    IteratorPtr it(newIterator());
    while (!it->isDone())
        if (!function(it->next(), argument))
            break;
}

void CmContainer::forEach(ElementMember member, void* argument) const
{
    if (!member)
        return;
    IteratorPtr it(newIterator());
    while (!it->isDone())
        if (!(it->next()->*member)(argument))
            break;
}

template<class Test>
CmObject* CmContainer::findFirst(Test test) const
{
    IteratorPtr it(newIterator());
    while (!it->isDone())
    {
        CmObject* element = it->next();
        if (test(element))
            return element;
    }
    return nullptr;
}

template<class Test>
CmObject* CmContainer::findLast(Test test) const
{
    IteratorPtr it(newIterator());
    // The walk starts at the far end and previous() moves it back until the position holds no
    // element, so the first hit is the last match in iteration order.
    it->last();
    while (!it->isDone())
    {
        CmObject* element = it->previous();
        if (test(element))
            return element;
    }
    return nullptr;
}

template<class Test>
CmLinkedList* CmContainer::collect(Test test) const
{
    // The list is in mode 0 and adds no references, so it does not keep the selected elements
    // alive.
    CmLinkedList* result = new CmLinkedList;
    IteratorPtr it(newIterator());
    while (!it->isDone())
    {
        CmObject* element = it->next();
        if (test(element))
            result->append(element);
    }
    return result;
}

CmObject* CmContainer::firstThat(ElementFunction test, void* argument) const
{
    if (!test)
        return nullptr;
    // The lambda brings the function form and the member form to one callable shape, so each walk
    // is written once as a template.
    return findFirst([&](CmObject* e) { return test(e, argument); });
}

CmObject* CmContainer::firstThat(ElementMember test, void* argument) const
{
    if (!test)
        return nullptr;
    return findFirst([&](CmObject* e) { return (e->*test)(argument); });
}

CmObject* CmContainer::lastThat(ElementFunction test, void* argument) const
{
    if (!test)
        return nullptr;
    return findLast([&](CmObject* e) { return test(e, argument); });
}

CmObject* CmContainer::lastThat(ElementMember test, void* argument) const
{
    if (!test)
        return nullptr;
    return findLast([&](CmObject* e) { return (e->*test)(argument); });
}

CmLinkedList* CmContainer::select(ElementFunction test, void* argument) const
{
    // Without a test the answer is an empty list and not null, so the caller has a list to delete
    // either way.
    if (!test)
        return new CmLinkedList;
    return collect([&](CmObject* e) { return test(e, argument); });
}

CmLinkedList* CmContainer::select(ElementMember test, void* argument) const
{
    if (!test)
        return new CmLinkedList;
    return collect([&](CmObject* e) { return (e->*test)(argument); });
}

CmLinkedList* CmContainer::selectEqual(const CmObject* object) const
{
    if (!object)
        return new CmLinkedList;
    // Here the element is asked, while countEqual() and findEqual() ask the object. With a
    // one-sided isEqual() the length of this list can differ from countEqual().
    return collect([&](CmObject* e) { return e->isEqual(*object); });
}

bool CmContainer::writeOwnership(FStreamer& stream) const
{
    return stream.writeInt16(ownership);
}

bool CmContainer::readOwnership(FStreamer& stream)
{
    int16_t mode = 0;
    if (!stream.readInt16(mode))
        return false;
    ownership = mode;
    return true;
}

bool CmContainer::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    writeOwnership(*stream);
    // The count goes ahead of the elements, so the iterator must yield exactly getCount() of them
    // for a reader to stay in step.
    stream->writeInt32(getCount());
    IteratorPtr it(newIterator());
    while (!it->isDone())
        if (!archive.writeObject(it->next(), true))
            return false;
    return true;
}

// Nothing to size at this level; a kind that reserves storage can override it.
void CmContainer::prepareToRead(int32_t) {}

bool CmContainer::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    int16_t mode = 0;
    int32_t count = 0;
    // The whole header is checked before any member changes, so a bad one leaves the mode and the
    // elements as they were.
    if (!stream->readInt16(mode) || !stream->readInt32(count) || mode < kNotOwned || mode > kShared)
        return false;

    // No mode while reading: each object comes with the reference the archive
    // hands out, and the container keeps exactly that one.
    ownership = kNotOwned;
    if (count > 0)
    {
        // Every stored element takes at least 4 bytes, which bounds a forged
        // count before anything is sized from it; a stream that cannot tell
        // its size vouches for a modest count only.
        const int64_t remaining = stream->getRemainingBytes();
        // For a stored count of 1000000, a stream with 400 bytes left gives 100, and one of
        // unknown size gives 4096.
        int64_t expected = count;
        if (remaining != FStream::kUnknownRemaining)
            expected = std::min<int64_t>(expected, remaining / 4);
        else
            expected = std::min<int64_t>(expected, kUnvouchedCount);
        // Only a sizing hint: the loop below still runs to the stored count and ends early when an
        // element cannot be read.
        prepareToRead(int32_t(expected));
    }
    std::vector<CmObject*> added;
    bool complete = true;
    for (int32_t i = 0; i < count && complete; i++)
    {
        CmObject* element = archive.readObject("CmObject", true);
        if (!element)
            complete = false;
        else if (add(element))
            added.push_back(element);
        else
            element->release();
    }
    // Also reached after a failed read, so the elements already added are held under the stored
    // mode.
    ownership = mode;
    keepReadReferences(added);
    return complete;
}

void CmContainer::keepReadReferences(const std::vector<CmObject*>& added)
{
    // In modes 1 and 2 removal drops the reference through releaseIfHeld(). In mode 0 nothing
    // would, so the references are collected below.
    if (ownership != kNotOwned)
        return;
    readReferences.reserve(readReferences.size() + added.size());
    for (CmObject* element : added)
        readReferences.push_back(CmRef<CmObject>::adopt(element));
}
