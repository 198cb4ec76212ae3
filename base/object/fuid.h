#pragma once

#include <cstdint>

// A 16-byte class or interface identifier. All zero means "no identifier".
//
// Identifiers are written down as four 32-bit words; each word is stored most
// significant byte first, word 1 in bytes 0..3 up to word 4 in bytes 12..15, so
// the words round-trip on any processor. The raw byte forms (fromBytes,
// toBytes, generate) copy bytes in order without reinterpretation.
//
// The word constructor is constexpr, so a global identifier can be declared
// `constinit` and is valid before any dynamic initialiser runs.
class FUID
{
public:
    // Buffer sizes (including the terminator) of the text forms.
    static constexpr int kHexStringSize = 33;       // 32 digits
    static constexpr int kRegistryStringSize = 39;  // {8-4-4-4-12}
    static constexpr int kPrintStringSize = 80;     // longest print() style

    constexpr FUID() : data{} {}
    // Copies 16 bytes; null gives all zero.
    explicit FUID(const uint8_t* bytes);
    constexpr FUID(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4)
        : data{byteOf(l1, 24), byteOf(l1, 16), byteOf(l1, 8),  byteOf(l1, 0),  byteOf(l2, 24), byteOf(l2, 16),
               byteOf(l2, 8),  byteOf(l2, 0),  byteOf(l3, 24), byteOf(l3, 16), byteOf(l3, 8),  byteOf(l3, 0),
               byteOf(l4, 24), byteOf(l4, 16), byteOf(l4, 8),  byteOf(l4, 0)}
    {
    }
    constexpr FUID(const FUID& other) = default;
    virtual ~FUID() = default;

    FUID& operator=(const FUID& other) { return assign(other); }
    FUID& assign(const FUID& other);

    void fromBytes(const uint8_t* bytes);
    void toBytes(uint8_t* bytes) const;
    const uint8_t* getBytes() const { return data; }

    uint32_t getLong1() const { return wordAt(0); }
    uint32_t getLong2() const { return wordAt(4); }
    uint32_t getLong3() const { return wordAt(8); }
    uint32_t getLong4() const { return wordAt(12); }

    bool isSet() const;

    // Fills the identifier with a new random (version 4) UUID from the kernel's
    // random source; false, identifier unchanged, when no random bytes can be had.
    bool generate();

    // 32 upper-case hex digits, two per byte in byte order; `string` holds at
    // least kHexStringSize characters. A null buffer is ignored.
    void toHexString(char* string) const;
    // Parses the 32-digit form. False, identifier unchanged, for null or any
    // length but 32. A pair is read as far as it holds hex digits (either case):
    // "A?" reads as 0x0A, a pair not starting with a digit as 0.
    bool fromHexString(const char* string);

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with the bytes in stored order;
    // `string` holds at least kRegistryStringSize characters.
    void toRegistryString(char* string) const;
    // Parses the 38-character registry form; the braces and hyphens are not
    // checked. False, identifier unchanged, for null or any length but 38.
    bool fromRegistryString(const char* string);

    // Source text of the four words: style 0 "INLINE_UID (...)", 1 "DECLARE_UID
    // (...)", 2 "FUID (...)", any other "DECLARE_CLASS_IID (Interface, ...)".
    // `string` holds at least kPrintStringSize characters; null writes nothing.
    void print(char* string, int32_t style) const;

    bool operator==(const FUID& other) const;
    bool operator!=(const FUID& other) const { return !(*this == other); }

private:
    static constexpr uint8_t byteOf(uint32_t word, int shift) { return static_cast<uint8_t>((word >> shift) & 0xFF); }
    uint32_t wordAt(int offset) const;
    bool parsePairs(const char* string, const int* positions);

    uint8_t data[16];
};
