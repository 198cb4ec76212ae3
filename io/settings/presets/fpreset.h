#pragma once
// FPreset: one named, stored object that the user picks from a preset list,
// applies, renames and deletes. The content is any CmObject (a parameter
// set, an envelope, a key-command set, ...); in a folder-backed list it is
// the native path of the preset's file and the content is read on request.
//
// Flags: bit 0 (kModifiable) marks a user preset that may be renamed,
// deleted and saved; presets without it are supplied, read-only ones. Bit 1
// (kRenamed) is set by a rename and cleared by the list's clearRenamed.
//
// Registered as "FPreset", which it writes, and as "PPreset", the name older
// archives carry, which creates an FPreset when read.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class FPreset : public CmObject
{
    CM_DECLARE_CLASS(FPreset, CmObject)
public:
    enum Flags : uint32_t
    {
        kModifiable = 0x1,
        kRenamed = 0x2,
    };

    // Empty name, no object, flags 0.
    FPreset();
    // Takes over the caller's reference to object; flags = kModifiable.
    FPreset(CmObject* object, const char* name);
    // Same name and flags; the object is shared with a reference of its own.
    FPreset(const FPreset& other);
    FPreset& operator=(const FPreset&) = delete;
    ~FPreset() override;

    // The preset's object, no reference added.
    CmObject* getObject() const { return object; }
    // Takes over the caller's reference; the old object is released.
    void setObject(CmObject* newObject);

    const FString& getName() const { return name; }
    void setName(const char* text) { name = text; }
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t newFlags) { flags = newFlags; }
    bool isModifiable() const { return (flags & kModifiable) != 0; }
    bool isRenamed() const { return (flags & kRenamed) != 0; }
    void clearRenamed() { flags &= ~uint32_t(kRenamed); }

    // Only a modifiable preset: the name is set and the renamed flag with it.
    // False for a read-only one.
    bool rename(const char* newName);

    // Names in the program-wide default case mode; this orders sorted lists.
    // Any other object: CmObject's order.
    int32_t compare(const CmObject& other) const override;

    // "Name" (a copy), "Object" (when there is one), "No Modify" = 1 for a
    // read-only preset, "Unrenamed" = 1 for one not renamed. True.
    bool writeToAttributes(FAttributes& attributes) override;
    // The same names: modifiable unless "No Modify" is present and not 0,
    // renamed unless "Unrenamed" is present and not 0. True.
    bool readFromAttributes(FAttributes& attributes) override;
    // The name (FString stream form), the object as a class-tagged object,
    // the flags as an unsigned 32-bit integer. True while the archive
    // reports no error.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

private:
    FString name;
    CmObject* object = nullptr;
    uint32_t flags = 0;
};
