#pragma once
// UFontDesc: one entry of the font table: a font (id, name, size 12, plain)
// with the name the platform gave it. Entries compare and sort by name, byte
// for byte (upper-case letters before lower-case ones).

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/fonts/ufont.h"

class UFontDesc : public UFont
{
    CM_DECLARE_CLASS(UFontDesc, UFont)
public:
    // A default font with an empty display name.
    UFontDesc() = default;
    UFontDesc(const UFontDesc& other) = default;
    // Size 12, plain, transparent, scale 1, black; the font name is the
    // display name.
    UFontDesc(uint32_t fontId, const char* displayName);

    const char* getDisplayName() const;
    // Sets the display name and the font name from it.
    void setDisplayName(const char* text);

    // True for a font (any UFont) of the same name, byte for byte.
    bool isEqual(const CmObject& other) const override;
    // strcmp of the names; -1 when other is not a font.
    int32_t compare(const CmObject& other) const override;

    // The font id (uint32) and the display name as a length-prefixed text.
    // Reading renames "Morvalden Notation" to "Morvalden Notat Legacy" and
    // sets the font name from the display name. True when both parts were
    // read or written.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

private:
    FString displayName;
};
