#pragma once
// The process-wide edit-modifier groups as the toolkit sees them. Controls
// register their groups at start-up and read the flags of a variant when a
// gesture begins; the groups themselves live in the application layer's
// pool, which registers itself here when it starts (static
// initialisation, before the start-up hooks run). Without a registered
// lookup no group is kept and every variant reads 0 (nothing assigned).
// Main thread only.

#include <cstdint>

class GEditModifiers;

class IEditModifierLookup
{
public:
    // The first group of that name, or null.
    virtual GEditModifiers* findEditModifiers(const char* group) const = 0;
    // Appends the group, taking over the caller's reference.
    virtual void addEditModifiers(GEditModifiers* group) = 0;

protected:
    ~IEditModifierLookup() = default;
};

namespace EditModifierLookup
{

// The registered lookup, or null.
IEditModifierLookup* get();
// Registers the lookup (null: none) and returns the one it replaces.
IEditModifierLookup* set(IEditModifierLookup* lookup);

// The flags of a variant of a group; 0 when either or the lookup is missing.
int32_t getModifiers(const char* group, const char* variant);

}  // namespace EditModifierLookup
