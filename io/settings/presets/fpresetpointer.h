#pragma once
// FPresetPointer: a reference from an editor (the owner) to a live object a
// preset applies to (the target). The pointer holds one reference to its
// target and none to its owner; the owner is told about the target's
// changes through the program-wide FPresetPointerList, where the pointer
// stands exactly while it has a target.

#include "base/object/cmobject.h"

class FPresetPointer : public CmObject
{
    CM_DECLARE_CLASS(FPresetPointer, CmObject)
public:
    FPresetPointer() = default;
    // Sets the owner, then setTarget (target).
    FPresetPointer(CmObject* target, CmObject* owner);
    // The same target and owner, registered and holding its own reference
    // like any new pointer.
    FPresetPointer(const FPresetPointer& other);
    FPresetPointer& operator=(const FPresetPointer&) = delete;
    // Clears the target.
    ~FPresetPointer() override;

    CmObject* getTarget() const { return target; }
    CmObject* getOwner() const { return owner; }

    // A first target enters the program-wide list; another target replaces
    // it there; null leaves the list. The list depends on every object that
    // at least one pointer targets, exactly once per object.
    void setTarget(CmObject* object);
    // Replaces the owner, then setTarget.
    void set(CmObject* newTarget, CmObject* newOwner);
    // Applies newObject to the live object: an FMultiPreset target applies
    // it element by element; any other target is exchanged for newObject in
    // every pointer (FPresetPointerList::replaceTarget).
    void applyValue(CmObject* newObject, CmObject* exceptOwner);

    // For owners that store their pointers themselves: the target as a
    // class-tagged object, or one of className read and made the target.
    // True while the archive reports no error.
    bool writeTarget(FArchive& archive);
    bool readTarget(FArchive& archive, const char* className);

    // The target as the object "Preset" (when there is one). True.
    bool writeToAttributes(FAttributes& attributes) override;
    // The object "Preset" becomes the target. True.
    bool readFromAttributes(FAttributes& attributes) override;

private:
    friend class FPresetPointerList;

    CmObject* target = nullptr;
    CmObject* owner = nullptr;
};
