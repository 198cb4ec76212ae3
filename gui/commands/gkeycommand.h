#pragma once
// GKeyCommand: one key binding, a normalised key code naming a command by
// (category, name). It does not point at the command, so it survives the
// command being removed and registered again. Equality and order look at the
// category and name only; the command manager keeps its bindings sorted by
// that order.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "gui/keys/ukeycode.h"

class FStream;

class GKeyCommand : public CmObject
{
    CM_DECLARE_CLASS(GKeyCommand, CmObject)
public:
    // Longest category or name text a stored record may hold.
    static constexpr int32_t kMaxStoredText = 50000;

    GKeyCommand() = default;
    // An upper-case letter key is stored lower-cased; the code is that of
    // the key as given.
    GKeyCommand(const char* category, const char* name, const UKeyCode& key);
    GKeyCommand(const GKeyCommand& other) = default;
    GKeyCommand& operator=(const GKeyCommand&) = delete;

    // The code every binding lookup compares: the key normalised,
    // modifiers x 2^24 + virtual key x 2^16 + character.
    static int32_t normalizedCode(const UKeyCode& key);

    const UKeyCode& getKey() const { return key; }
    int32_t getCode() const { return code; }
    const FString& getCategory() const { return category; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }
    // True when the binding names (category, name).
    bool names(const char* category, const char* name) const;

    bool isEqual(const CmObject& other) const override;
    int32_t compare(const CmObject& other) const override;
    // Category text, name text, character, virtual key, modifier bits; a text
    // is its 32-bit little-endian length counting the terminating zero (0 for
    // the empty text), then its bytes. Reading recomputes the code and keeps
    // the character as read; false, the binding unchanged, when a length is
    // below 0 or above kMaxStoredText, a text has no zero inside its length,
    // the record is cut short or the archive reports an error.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;

    // The integers of stored records: 32-bit little-endian (the byte order of
    // the machines that wrote the legacy files), whatever the stream's swap
    // flag says. False on a short read or write.
    static bool readStoredInt32(FStream& stream, int32_t& value);
    static bool writeStoredInt32(FStream& stream, int32_t value);

private:
    UKeyCode key;
    int32_t code = 0;
    FString category;
    FString name;
};
