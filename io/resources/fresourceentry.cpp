/*
 * Reads and writes the directory records of a resource file and checks the values they carry.
 * Numbers go through readNumber() and writeNumber(), which pick the 32-bit or 64-bit form from the
 * version, so a record must be read with the version it was written with. writeRecord() refuses a
 * name that readRecord() could not read back. fitsInFile() is a separate test, meant for a record
 * that has already been read.
 */
#include "io/resources/fresourceentry.h"

#include <cstdint>
#include <cstring>

#include "base/streams/fstream.h"

CM_DEFINE_CLASS(FResourceEntry, FFileArchiveNode)

namespace
{

// A version-3 record carries 64-bit positions and sizes; 1 and 2 carry
// 32-bit ones.
bool isWide(int32_t version)
{
    return version >= 3;
}

bool readNumber(FStream& stream, int32_t version, int64_t& value)
{
    if (isWide(version))
        return stream.readInt64(value);
    int32_t narrow = 0;
    if (!stream.readInt32(narrow))
        return false;
    // Sign-extended: four bytes FF become -1, which fitsInFile() rejects for a file, not
    // 4294967295.
    value = narrow;
    return true;
}

bool writeNumber(FStream& stream, int32_t version, int64_t value)
{
    if (isWide(version))
        return stream.writeInt64(value);
    // A narrow record cannot hold the value: writing it cut would point the
    // entry at the wrong bytes.
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    return stream.writeInt32(static_cast<int32_t>(value));
}

bool writeName(FStream& stream, const char* text)
{
    // The terminating 0 is written too, because readRecord() finds the end of a name by it: "abc"
    // takes 4 bytes.
    const int64_t length = static_cast<int64_t>(std::strlen(text)) + 1;
    return stream.write(text, length) == length;
}

}  // namespace

bool FResourceEntry::isStorableName(const char* text)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    return length <= static_cast<size_t>(kMaxNameLength) && !std::memchr(text, '\n', length);
}

bool FResourceEntry::fitsInFile(int64_t fileSize) const
{
    if (isFolder())
        return true;
    // Compared as a difference: offset + size can pass the 64-bit limit.
    return offset >= 0 && storedSize >= 0 && offset <= fileSize && storedSize <= fileSize - offset;
}

bool FResourceEntry::readRecord(FStream& stream, int32_t version)
{
    int32_t flags = 0;
    if (!stream.readInt32(flags) || !readNumber(stream, version, offset) || !readNumber(stream, version, storedSize))
        return false;
    recordFlags = flags;
    unpackedSize = storedSize;
    if ((flags & kPacked) && !readNumber(stream, version, unpackedSize))
        return false;

    // Read byte by byte, so that the stream stops right behind the terminator, where the next
    // record begins. The 256 passes leave room for 255 name bytes and the 0.
    char text[kMaxNameLength + 1];
    for (int32_t i = 0; i <= kMaxNameLength; ++i)
    {
        char c = 0;
        if (stream.read(&c, 1) != 1 || c == '\n')
            return false;
        text[i] = c;
        if (c == '\0')
        {
            name.assignCString(text);
            return true;
        }
    }
    return false;
}

bool FResourceEntry::writeRecord(FStream& stream, int32_t version) const
{
    const char* text = name.text() ? name.text() : "";
    // Tested before the first write, so a refused name leaves nothing in the stream. A number too
    // large for a narrow record is noticed only after the flags are written.
    if (!isStorableName(text))
        return false;
    if (!stream.writeInt32(recordFlags) || !writeNumber(stream, version, offset) ||
        !writeNumber(stream, version, storedSize))
        return false;
    if ((recordFlags & kPacked) && !writeNumber(stream, version, unpackedSize))
        return false;
    return writeName(stream, text);
}

bool FResourceEntry::writeClosingRecord(FStream& stream, int32_t version)
{
    // Not packed, so no unpacked size follows: 4 + 4 + 4 + 3 = 15 bytes in versions 1 and 2, 4 + 8
    // + 8 + 3 = 23 in version 3.
    return stream.writeInt32(kFolder) && writeNumber(stream, version, 0) && writeNumber(stream, version, 0) &&
           writeName(stream, kClosingName);
}
