#pragma once

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class CmContainer;
class CmLinkedList;
class FStreamer;

// Cursor over an untyped container. Each container kind hands out its own
// iterator class through CmContainer::newIterator(); the caller deletes it.
//
// next() and previous() return the element at the position and then move;
// when the position holds no element they return null and do not move.
// Iterators are not told when their container changes: an index iterator then
// designates whatever element moved to its index, and a node or link iterator
// must not stay on a node that was removed.
class CmIterator
{
public:
    explicit CmIterator(const CmContainer* container) : container(container) {}
    CmIterator(const CmIterator&) = delete;
    CmIterator& operator=(const CmIterator&) = delete;
    virtual ~CmIterator() = default;

    // True when the position holds no element (past either end, or empty).
    virtual bool isDone() const = 0;
    virtual CmObject* next() = 0;
    virtual CmObject* previous() = 0;
    virtual CmObject* current() const = 0;
    virtual CmIterator* first() = 0;
    virtual CmIterator* last() = 0;

    // The container walked; not a counted reference.
    const CmContainer* getContainer() const { return container; }

protected:
    const CmContainer* container;
};

// Abstract root of the untyped containers of CmObject pointers.
//
// One ownership mode governs every element:
//   0  not owned: reference counts are never touched;
//   1  owned: an inserted object's reference passes to the container, removal
//      releases it, copying clones it;
//   2  shared: insertion adds a reference, removal releases it.
// Changing the mode does not touch the elements already held. No container
// stores null: every insertion rejects it.
//
// The size field is the element count unless a kind gives it another meaning
// (the arrays keep their capacity there, the hash tables their bucket count).
//
// The queries of this base walk a fresh iterator; kinds override them where
// they can do better. "Equal" is CmObject::isEqual, asked on the side each
// operation names, since a class's equality need not be symmetric.
class CmContainer : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(CmContainer, CmObject)
public:
    enum : int16_t
    {
        kNotOwned = 0,
        kOwned = 1,
        kShared = 2
    };

    // Called with an element and the caller's argument; false stops a walk
    // (forEach) or rejects the element (firstThat, lastThat, select).
    using ElementFunction = bool (*)(CmObject* element, void* argument);
    // The same as a member function of the elements; a virtual member is
    // dispatched on each element. Members of derived classes are passed with
    // static_cast<CmContainer::ElementMember>.
    using ElementMember = bool (CmObject::*)(void* argument);

    CmContainer() = default;
    // The copy starts empty in mode 0; the kinds copy the elements.
    CmContainer(const CmContainer& other) : CmObject(other) {}
    CmContainer& operator=(const CmContainer&) = delete;
    ~CmContainer() override = default;

    int16_t getOwnership() const { return ownership; }
    void setOwnership(int16_t mode) { ownership = mode; }

    // The size field.
    virtual int32_t getSize() const { return size; }
    virtual int32_t getCount() const { return size; }
    virtual bool isEmpty() const { return size == 0; }

    // Inserts; false for null.
    virtual bool add(CmObject* object) = 0;
    // Removes one element matching the object (by identity or by equality, as
    // each kind says) and releases it per the mode; false when none matches.
    virtual bool remove(const CmObject* object) = 0;
    // Removes the element the iterator's current() returns.
    virtual bool removeAtIterator(CmIterator& iterator) = 0;
    virtual bool removeAt(int32_t index) = 0;
    // Empties the container, releasing every element per the mode.
    virtual void removeAll() = 0;

    // The element reached after `index` steps of iteration; null outside
    // 0 ... getCount() - 1.
    virtual CmObject* at(int32_t index) const;
    // The first element e with object.isEqual(e), or null.
    virtual CmObject* findEqual(const CmObject* object) const;
    virtual bool containsEqual(const CmObject* object) const;
    // True when some element is this very pointer.
    virtual bool contains(const CmObject* object) const;
    virtual int32_t countEqual(const CmObject* object) const;
    // The iteration index of the first e with object.isEqual(e); -1 for none.
    virtual int32_t indexOfEqual(const CmObject* object) const;
    // A new iterator on the first element; the caller deletes it.
    virtual CmIterator* newIterator() const = 0;
    // Takes the other's mode, then adds each of its elements (a clone in mode
    // 1, the element itself otherwise). Does not empty this container first;
    // an element the container refuses is not reported (a refused clone is
    // released).
    virtual void copyFrom(const CmContainer& other);

    // Attribute form: "ownership" (the mode, only when not 0) and the
    // elements in iteration order in the non-owning object list "obj". False
    // as soon as an element cannot be appended.
    bool writeToAttributes(FAttributes& attributes) override;
    // Adds the elements of "obj" (each with a reference of its own, which the
    // container keeps), then sets the mode read ("ownership"; 0 when absent
    // or not a mode). In mode 0 those references become read references (see
    // readFromArchive). Always true.
    bool readFromAttributes(FAttributes& attributes) override;

    // Like copyFrom() but keeps this container's own mode; true.
    bool addAll(const CmContainer& other);
    // remove(element) for each element of the other container; true.
    bool removeAllOf(const CmContainer& other);

    // Calls the function on each element in iteration order and stops after
    // the first call that returns false.
    void forEach(ElementFunction function, void* argument) const;
    void forEach(ElementMember member, void* argument) const;
    // The first element (iteration order) passing the test, or null.
    CmObject* firstThat(ElementFunction test, void* argument) const;
    CmObject* firstThat(ElementMember test, void* argument) const;
    // The first element passing the test when walking back from the last.
    CmObject* lastThat(ElementFunction test, void* argument) const;
    CmObject* lastThat(ElementMember test, void* argument) const;
    // A new mode-0 list, owned by the caller, of every element passing the
    // test, in iteration order.
    CmLinkedList* select(ElementFunction test, void* argument) const;
    CmLinkedList* select(ElementMember test, void* argument) const;
    // A new mode-0 list of every element e with e.isEqual(object).
    CmLinkedList* selectEqual(const CmObject* object) const;

    // Archive form: the mode (int16), the element count (int32), then each
    // element through FArchive::writeObject in its shared form. Writing stops
    // at the first element that cannot be written.
    bool writeToArchive(FArchive& archive) override;
    // Reads that form and adds the elements to what the container holds,
    // each with the one reference the archive hands out (no mode is in force
    // while reading). False for a truncated header, a mode other than 0, 1 or
    // 2, or at the first element that cannot be read; the elements added
    // before it stay. An element the container refuses is released.
    // In mode 0 the container does not own its elements, so the references
    // that came with them are not the elements' own: they become read
    // references, given back when the container is destroyed (never on
    // removal), so that an element nothing else holds neither leaks nor
    // leaves a dangling slot.
    bool readFromArchive(FArchive& archive) override;
    // The mode as a signed 16-bit integer through the typed streamer.
    bool writeOwnership(FStreamer& stream) const;
    // Reads that integer into the mode; false on a short read (mode kept).
    bool readOwnership(FStreamer& stream);

    // Ownership rules shared by every kind: a reference is taken on insertion
    // only in mode 2 and dropped on removal in modes 1 and 2.
    void retainIfShared(CmObject* element) const
    {
        if (element && ownership == kShared)
            element->incrementRefCount();
    }
    void releaseIfHeld(CmObject* element) const
    {
        if (element && (ownership == kOwned || ownership == kShared))
            element->decrementRefCount();
    }

protected:
    // One step of copyFrom() and addAll(): a clone of the element in mode 1,
    // the element itself otherwise. A clone the container refuses is released.
    virtual void addCopyOf(CmObject* element);
    // Called by readFromArchive() before the elements are read, with the
    // stored element count bounded by what the stream can hold (at most 4096
    // where the stream cannot tell its size).
    virtual void prepareToRead(int32_t count);

    int32_t size = 0;
    int16_t ownership = kNotOwned;

private:
    // Takes over the reference each element came with when the mode read is
    // 0; in modes 1 and 2 the container keeps it as its own.
    void keepReadReferences(const std::vector<CmObject*>& added);

    template<class Test>
    CmObject* findFirst(Test test) const;
    template<class Test>
    CmObject* findLast(Test test) const;
    template<class Test>
    CmLinkedList* collect(Test test) const;
    void copyElements(const CmContainer& other);

    // One reference per element read in mode 0; released with the container.
    std::vector<CmRef<CmObject>> readReferences;
};
