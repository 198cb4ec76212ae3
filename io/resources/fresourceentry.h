#pragma once
// FResourceEntry: one folder or file of a resource file, as its directory
// record describes it.
//
// Record layout (least significant byte first), versions 1 and 2 / 3:
//   flags          int32 / int32     0x1 folder, 0x2 file, 0x4 packed
//   offset         int32 / int64     absolute position of the stored bytes
//   stored size    int32 / int64
//   unpacked size  int32 / int64     only when packed; else the stored size
//   name           bytes and a 0     at most 255 bytes, no line feed
// Thirty-two-bit values are sign-extended when read. A folder record named
// ".." (offset and sizes 0) closes the folder opened before it.

#include <cstdint>

#include "base/text/ftypesstring.h"
#include "io/resources/ffilearchivenode.h"

class FStream;

class FResourceEntry : public FFileArchiveNode
{
    CM_DECLARE_CLASS(FResourceEntry, FFileArchiveNode)
public:
    enum RecordFlag : int32_t
    {
        kFolder = 0x1,
        kFile = 0x2,
        kPacked = 0x4,
    };
    // Longest name a record holds, in bytes.
    static constexpr int32_t kMaxNameLength = 255;
    // The name of the record that closes a folder.
    static constexpr const char* kClosingName = "..";

    // A file entry.
    FResourceEntry() = default;
    explicit FResourceEntry(bool folder) : recordFlags(folder ? kFolder : kFile) {}
    FResourceEntry(const FResourceEntry& other) = default;
    FResourceEntry& operator=(const FResourceEntry&) = delete;

    // ----- FFileArchiveNode -------------------------------------------------------------
    bool isFolder() const override { return (recordFlags & kFolder) != 0; }
    void getDisplayName(FTypes::String& out) const override { out = name; }
    void getName(FTypes::String& out) const override { out = name; }
    void setName(const char* text) override { name.assignCString(text); }
    int64_t getOffset() const override { return offset; }
    int64_t getSize() const override { return storedSize; }
    int64_t getUnpackedSize() const override { return unpackedSize; }

    // ----- records ---------------------------------------------------------------------------
    // Reads one record in the layout of version; false when any field is cut
    // short or the name is not terminated within 255 bytes or holds a line
    // feed (the entry is then undefined).
    bool readRecord(FStream& stream, int32_t version);
    // Writes the record; false when the name cannot be stored (longer than
    // 255 bytes or holding a line feed) or a write is short.
    bool writeRecord(FStream& stream, int32_t version) const;
    // The record of a folder's end: flags 0x1, offset and sizes 0, "..".
    static bool writeClosingRecord(FStream& stream, int32_t version);
    // A name a record can carry and read back.
    static bool isStorableName(const char* text);
    // True for a folder, and for a file whose stored bytes (offset and stored
    // size, neither negative) lie inside a file of fileSize bytes.
    bool fitsInFile(int64_t fileSize) const;

    int32_t getRecordFlags() const { return recordFlags; }
    void setRecordFlags(int32_t flags) { recordFlags = flags; }
    bool isPacked() const { return (recordFlags & kPacked) != 0; }
    void setOffset(int64_t value) { offset = value; }
    void setSize(int64_t value) { storedSize = value; }
    void setUnpackedSize(int64_t value) { unpackedSize = value; }
    const FTypes::String& getNameText() const { return name; }

private:
    int32_t recordFlags = kFile;
    int64_t offset = 0;
    int64_t storedSize = 0;
    int64_t unpackedSize = 0;
    FTypes::String name;
};
