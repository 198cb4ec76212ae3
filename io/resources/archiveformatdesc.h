#pragma once
// ArchiveFormatDesc: one registered resource-file format: a trailer tag, the
// format version it stands for and whether files are written with it. The
// process-wide list of formats (registration order, owning) and the write
// version decide how resource files are tagged:
//   - reading, the tags "KBWF", "KBW2" and "KBW3" give versions 1, 2 and 3,
//     any other tag the version of its registered format;
//   - writing, the version is resourceFileFormatVersion when that is 3 or
//     more, else 2 when an engine packs entries and 1 when not; the tag is
//     that of the first writable registered format of the version, else the
//     standard tag of the version.
// Tags are 32-bit values stored in the files' byte order (least significant
// byte first), so a tag's characters appear in the file in reading order;
// makeArchiveTag builds one from its four characters.
//
// Formats are registered and the write version set at start-up, before any
// resource file is read or written; nothing is locked.

#include <cstdint>

#include "base/object/cmobject.h"

class ArchiveFormatDesc : public CmObject
{
    CM_DECLARE_CLASS(ArchiveFormatDesc, CmObject)
public:
    ArchiveFormatDesc() = default;
    ArchiveFormatDesc(int32_t tag, int16_t version, bool writable) : tag(tag), version(version), writable(writable) {}
    ArchiveFormatDesc(const ArchiveFormatDesc& other) = default;

    int32_t getTag() const { return tag; }
    int16_t getVersion() const { return version; }
    bool isWritable() const { return writable != 0; }

private:
    int32_t tag = 0;
    int16_t version = 0;
    int16_t writable = 0;
};

// The tag whose bytes, least significant first, are the four characters.
constexpr int32_t makeArchiveTag(const char* text)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
}

constexpr int32_t kResourceTagVersion1 = makeArchiveTag("KBWF");
constexpr int32_t kResourceTagVersion2 = makeArchiveTag("KBW2");
constexpr int32_t kResourceTagVersion3 = makeArchiveTag("KBW3");

// The resource-file writer's format version; 0 until the program sets it.
extern int16_t resourceFileFormatVersion;

// Appends a format to the process-wide list.
void registerArchiveFormat(int32_t tag, int16_t version, bool writable);
// Empties the list (at unload, and for tests that registered formats).
void unregisterArchiveFormats();
// The version a tag stands for; 0 when it is not a resource-file tag.
int16_t getArchiveFormatVersion(int32_t tag);
// The tag files of this version are written with.
int32_t getArchiveFormatTag(int16_t version);
// The version a new file is written with.
int16_t getArchiveWriteVersion(bool withEngine);
