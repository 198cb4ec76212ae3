#pragma once
// IPresetStorage: an object whose state can be kept as a preset of a preset
// list. The preset is an attribute tree that the object writes and later
// reads back; the list only stores it.

class CmObject;
class FAttributes;

class IPresetStorage
{
public:
    virtual ~IPresetStorage() = default;
    // A new tree holding the object's state (the caller owns it), or null.
    virtual FAttributes* createPresetData() = 0;
    // Restores the state from a tree that createPresetData wrote; owner is
    // the object the preset is recalled for. False, nothing changed, when
    // the tree is missing or of another kind.
    virtual bool applyPresetData(CmObject* owner, CmObject* attributes) = 0;
};
