#pragma once
// CmUID: a 16-byte identifier that is also a CmObject, so that identifiers sit
// in containers and travel through object archives. It adds two text forms:
//
// - hexadecimal: 32 upper-case digits, two per byte, byte 0 first;
// - base 32: 26 characters '0'-'9', 'A'-'V'. The bytes form one 128-bit
//   number with byte 0 least significant; character k is bits 5k..5k+4, so
//   the last character carries only the top 3 bits.
//
// Equality compares the bytes; order and hash stay CmObject's (identity).

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/fuid.h"
#include "base/text/fstring.h"

class CmUID : public CmObject, public FUID
{
    CM_DECLARE_CLASS(CmUID, CmObject)
public:
    static constexpr int kHexSize = 33;     // 32 digits and a NUL
    static constexpr int kBase32Size = 27;  // 26 characters and a NUL

    // Every constructor gives count 1. All bytes 0.
    CmUID() = default;
    // 16 bytes; null gives all 0.
    explicit CmUID(const uint8_t* bytes) : FUID(bytes) {}
    CmUID(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) : FUID(l1, l2, l3, l4) {}
    explicit CmUID(const FUID& uid) : FUID(uid) {}
    CmUID(const CmUID& other) : CmObject(other), FUID(other) {}

    CmUID& operator=(const CmUID& other)
    {
        FUID::assign(other);
        return *this;
    }

    // True only for another identifier object with the same 16 bytes; there
    // is no identity fallback.
    bool isEqual(const CmObject& other) const override;

    // Archive form: the hexadecimal form as an FString (length 33, the 32
    // digits and a NUL). Both answer what the stream did; a failed read
    // leaves the identifier unchanged, a text read is parsed as fromHex does.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // Attribute form: the text "GUID", the hexadecimal form (copied). True.
    bool writeToAttributes(FAttributes& attributes) override;
    // Parses "GUID" (missing: the empty text), which must hold exactly 32
    // digits; false, identifier unchanged, otherwise.
    bool readFromAttributes(FAttributes& attributes) override;

    // The hexadecimal form and a NUL into buffer (at least kHexSize bytes);
    // the number of digits.
    int32_t toHex(char* buffer) const;
    // Lenient parse of the hexadecimal form, always true:
    // - an empty (or null) text changes nothing, and of a longer text only the
    //   first 32 characters count;
    // - each pair of characters sets one byte, byte i / 2 for the pair at i;
    //   a first character that is no hex digit counts as 0, a second one that
    //   is none adds nothing (an odd length ends with such a pair);
    // - bytes behind the last pair keep their value.
    bool fromHex(const char* text);
    // Assigns the hexadecimal form; returns out.
    FTypes::String& toString(FTypes::String& out) const;

    // The base-32 form and a NUL into buffer (at least kBase32Size bytes).
    void toBase32(char* buffer) const;
    // Parses 26 characters; each counts as (code - 48) below 'A' and (code -
    // 55) from 'A' on, of which only the low 5 bits are kept, so lower-case
    // letters read like upper-case ones and other characters wrap around.
    // False, identifier unchanged, for null or a text of fewer than 26
    // characters.
    bool fromBase32(const char* text);
};
