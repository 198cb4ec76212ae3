#pragma once
// FMultiPreset: a composite preset made of several objects, so that a preset
// list can store and apply a set of objects together.
//
// A live multi preset (not a copy) holds one FPresetPointer per object, with
// itself as the owner: the objects stay the live ones the editors show, and
// their changes reach the multi preset, which collects them and announces a
// deferred change of its own. A copy (made by copy construction or clone)
// owns detached clones of the objects; it is what a preset list stores and
// what applyFrom applies to a live multi preset.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class CmContainer;

class FMultiPreset : public CmObject
{
    CM_DECLARE_CLASS(FMultiPreset, CmObject)
public:
    // Empty, not a copy.
    FMultiPreset();
    // A copy: clones of other's elements when other is a copy, else clones
    // of the objects it refers to.
    FMultiPreset(const FMultiPreset& other);
    FMultiPreset& operator=(const FMultiPreset&) = delete;
    ~FMultiPreset() override;

    bool isCopy() const { return copy; }
    int32_t getCount() const { return elements.getCount(); }
    // The element itself (a copy's object, or a live one's FPresetPointer).
    CmObject* getElement(int32_t index) const { return elements.at(index); }

    // Appends a pointer to object owned by this multi preset; the caller's
    // reference is released (the pointer holds its own).
    void addReference(CmObject* object);
    // The target of the pointer at index, or null.
    CmObject* getReferencedObject(int32_t index) const;
    // Adds the objects changed since the last notification to container;
    // false when there are none.
    bool getChangedObjects(CmContainer& container) const;
    void removeChanged(CmObject* object);

    // Applies a copy (or another live multi preset) of the same class and
    // element count to the live objects: each is exchanged for the source's
    // element everywhere it is shown (nested multi presets element by
    // element); then the owners of pointers on this multi preset, but
    // exceptOwner, receive update (this, 1). Nothing for a copy, a null
    // source, or a source of another class or count.
    void applyFrom(CmObject* source, CmObject* exceptOwner);
    // The element at index gets newObject (the caller's reference goes) and
    // this multi preset announces a change (1); answers the element. Null,
    // nothing changed and the reference left with the caller, for an index
    // out of range or a copy.
    CmObject* replaceAt(int32_t index, CmObject* newObject);

    // Same class and count, and pairwise equal elements (the target standing
    // for a pointer).
    bool isEqual(const CmObject& other) const override;
    // A referenced object changed: it is recorded once, and this multi
    // preset defers a change (1).
    void update(CmObject* subject, int32_t message) override;
    // The deferred change was delivered: the record starts afresh.
    void onChanged() override;

    // "IsCopy" (0 or 1) and the object list "Objects" (the elements of a
    // copy, the targets otherwise). True.
    bool writeToAttributes(FAttributes& attributes) override;
    // False without "IsCopy"; the objects are appended (a copy) or
    // referenced (addReference).
    bool readFromAttributes(FAttributes& attributes) override;
    // isCopy as a 2-byte boolean, int32 count, the elements (or targets) as
    // class-tagged objects.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

private:
    // The object an element stands for: itself in a copy, the target of a
    // pointer otherwise.
    CmObject* valueOf(CmObject* element) const;
    // Takes over the caller's reference to object as a new element.
    void takeElement(CmObject* object);

    CmLinkedList elements;
    CmLinkedList changedObjects;
    bool copy = false;
};
