#pragma once
// FPresetPointerList: the program-wide list of every preset pointer that has
// a target. The list depends on each targeted object (once per object) and
// forwards the object's change notices to the owners of its pointers; it
// also exchanges a targeted object for another in every pointer at once,
// which is how applying a preset reaches every editor that shows it.
//
// The list holds its pointers without references; a pointer leaves it when
// its target is cleared. Used from the main thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"

class FPresetPointer;

class FPresetPointerList : public CmLinkedList
{
    CM_DECLARE_CLASS(FPresetPointerList, CmLinkedList)
public:
    FPresetPointerList() = default;
    FPresetPointerList(const FPresetPointerList& other) : CmLinkedList(other) {}
    ~FPresetPointerList() override;

    // The program-wide list; null once it has gone at program exit.
    static FPresetPointerList* instance();

    // Registers the pointer's target, then appends the pointer.
    void addPointer(FPresetPointer* pointer);
    // Removes the pointer (by identity); when it was listed, its target is
    // unregistered.
    void removePointer(FPresetPointer* pointer);
    // Every pointer on oldObject now targets newObject (with a reference of
    // its own); the owners of those pointers, but exceptOwner, then receive
    // update (newObject, 1). Pointers whose target becomes null leave the
    // list.
    void replaceTarget(CmObject* oldObject, CmObject* newObject, CmObject* exceptOwner);
    // A targeted object changed: every owner of a pointer on it receives the
    // same subject and message.
    void update(CmObject* subject, int32_t message) override;

    // Makes the list a dependent of object unless a pointer other than
    // `except` targets it already; removes it when no pointer other than
    // `except` targets it any more.
    void registerTarget(CmObject* object, const FPresetPointer* except);
    void unregisterTarget(CmObject* object, const FPresetPointer* except);
    // Pointers other than `except` that target object.
    int32_t countTargeting(const CmObject* object, const FPresetPointer* except) const;
};
