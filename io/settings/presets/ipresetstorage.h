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
    // subject is what the preset is made for: the preset list value's
    // subject, or, when the value makes its preset only once the name is
    // known, the entered name as a CmString. Implementations that keep one
    // object's state may ignore it.
    virtual FAttributes* createPresetData(CmObject* subject) = 0;
    // Restores the state from a tree that createPresetData wrote; owner is
    // the object the preset is recalled for. False, nothing changed, when
    // the tree is missing or of another kind.
    virtual bool applyPresetData(CmObject* owner, CmObject* attributes) = 0;
};
