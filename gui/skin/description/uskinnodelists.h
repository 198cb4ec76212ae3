#pragma once
// USkinNodeLists: the compiled form of a description, as the compiled-skin
// cache stores it. Every value is little-endian; a string is an int32
// length counting the terminating zero (0 for an empty string) and the bytes.
//
// Node record: "NODE", the element id, the class's own fields (writeBinary,
// then writeCompiledTail), the child count, the children's records.
//
// Compiled lists: "UIDC", version 4108, the language code, then "SHDR" and
// the header's record, "RSRC" with a count and the resources' records,
// "SCHM" and the scheme section's record, "TMPL" with a count and the
// templates' records; a section without children is an int32 0 instead.
// Scripts and definitions are not part of it. Lists of version 4106, whose
// records end with each class's own fields (no tails), read too, the
// tails' fields keeping their defaults; lists of any other version do not.
//
// The records are outside input: nesting is capped at kMaxNesting levels,
// a string above 50000 bytes, a negative length, or a count beyond what the
// stream holds fails the read, and a failed read frees every node made.

#include <cstdint>

class FStream;
class FTagNode;
class UIDescription;

class USkinNodeLists
{
public:
    static constexpr int32_t kVersion = 4108;
    // The earlier lists without record tails, still read.
    static constexpr int32_t kTaillessVersion = 4106;
    static constexpr int32_t kMaxNesting = 64;
    // The tags as the int32 whose little-endian bytes spell them.
    static constexpr int32_t tag(const char (&letters)[5])
    {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(letters[0])) |
                                    static_cast<uint32_t>(static_cast<uint8_t>(letters[1])) << 8 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(letters[2])) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(letters[3])) << 24);
    }

    // One node and its subtree; false at the first write that fails.
    static bool writeNode(FStream& stream, const FTagNode& node);
    // One node record; null (nothing left behind) when it does not read.
    static FTagNode* readNode(FStream& stream);

    // The compiled lists of description, tagged with language.
    static bool writeDescription(FStream& stream, UIDescription& description, const char* language);
    // A new description (one reference for the caller), or null when the
    // magic, version or language differ or any record fails. With headerOnly
    // only the header is read. Reading a scheme section resets the default
    // scheme and applies the section to it.
    static UIDescription* readDescription(FStream& stream, const char* language, bool headerOnly);
};
