/*
 * Parses a slice file into a reversed list of markers plus an optional wave path and base key, and
 * later finds the wave on disk. load opens the stream and keeps it in a member that the read
 * helpers share, so they work only while load runs. readSections walks the sections in their fixed
 * order, with matchTag deciding whether each one is present. After a complete read, load fills in
 * missing marker names and remembers the groove path, which findWaveFile uses as its fallback
 * folder.
 */
#include "engine/import/zeroxfile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/streams/fstream.h"
#include "gui/alerts/ualert.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(ZeroXFile, CmObject)

namespace
{

constexpr const char kHeaderText[] = "Zero-X Grid";
// Offsets of the mask and of the word that must be 0 inside the header.
constexpr int32_t kMaskOffset = 43;
constexpr int32_t kZeroOffset = 47;

int32_t littleEndian32(const uint8_t* bytes)
{
    // Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more cannot
    // overflow a signed int, and the result does not depend on the host's byte order.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

bool fileExists(FNPath& path)
{
    return FFileSystem::instance && FFileSystem::instance->fileExists(path);
}

// Bytes between the stream's position and its end.
int64_t bytesLeft(FStream& stream)
{
    const int64_t remaining = stream.getRemainingBytes();
    // A negative answer counts as unknown; the size is then measured by seeking to the end and
    // back, which leaves the read position unchanged.
    if (remaining >= 0)
        return remaining;
    const int64_t position = stream.tell();
    const int64_t end = stream.seek(0, 2);
    stream.seek(position, 0);
    return position >= 0 && end >= position ? end - position : 0;
}

}  // namespace

ZeroXFile::ZeroXFile()
{
    markers.setOwnership(CmContainer::kOwned);
}

// The stream is not copied: it stays null, since it is only set during a load.
ZeroXFile::ZeroXFile(const ZeroXFile& other)
    : CmObject(other), baseKey(other.baseKey), markers(other.markers), groovePath(other.groovePath),
      wavePath(other.wavePath)
{
}

ZeroXFile::~ZeroXFile() = default;

ZeroXFile::Marker* ZeroXFile::getMarker(int32_t index) const
{
    if (index < 0 || index >= markers.getCount())
        return nullptr;
    return static_cast<Marker*>(markers.at(index));
}

bool ZeroXFile::load(FNPath* path)
{
    FFileSystem* files = FFileSystem::instance;
    if (!path || !files)
        return false;
    stream = files->openFile(*path, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return false;
    stream->setSwapFlag(0);
    const bool loaded = readSections();
    // Closed before the result is tested, so a failed parse releases the stream too.
    files->closeStream(stream);
    stream = nullptr;
    if (!loaded)
        return false;
    nameMarkers(*path);
    groovePath = CmRef<FNPath>::retain(path);
    return true;
}

bool ZeroXFile::readSections()
{
    uint8_t header[kHeaderLength] = {};
    if (!readHeader(header) || !matchTag("Positions"))
        return false;
    int32_t positions = 0;
    if (!readCount(positions, 4))
        return false;
    const uint32_t mask = uint32_t(littleEndian32(header + kMaskOffset));
    if (mask == 0 || littleEndian32(header + kZeroOffset) != 0)
        return false;
    markers.setCapacity(positions);
    for (int32_t k = 0; k < positions; ++k)
    {
        uint32_t value = 0;
        if (!stream->readUInt32(value))
            continue;
        // The product wraps modulo 2^32 in unsigned arithmetic. With mask 3 the key is 9, so a
        // stored 1001 becomes frame 992. Inserting at the front reverses the order: values A, B, C
        // are listed as C, B, A, and the first name then goes to C.
        markers.insertAt(0, new Marker(int32_t(value ^ (mask * mask))));
    }

    if (!matchTag("Names"))
        return false;
    int32_t names = 0;
    if (!readCount(names, 4))
        return false;
    for (int32_t k = 0; k < names; ++k)
    {
        FString name;
        if (!readString(name))
            return false;
        // Names beyond the last marker are still read, which keeps the stream in step for the next
        // tag, and are then dropped.
        if (Marker* marker = getMarker(k))
            marker->name = name;
    }

    // A missing optional section costs nothing, because matchTag rewinds and the next tag is tried
    // at the same position.
    if (matchTag("Peaks"))
    {
        int32_t peaks = 0;
        if (!readCount(peaks, 4) || stream->seek(int64_t(peaks) * 4, 1) < 0)
            return false;
    }
    if (matchTag("Wav Path"))
    {
        FString text;
        if (!readString(text))
            return false;
        if (!text.isEmpty())
        {
            wavePath = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(text.text(), FPath::kFile)));
        }
    }
    if (matchTag("Extras 1"))
    {
        int32_t size = 0;
        uint8_t extras[kExtrasSize] = {};
        // A record of another size, or a short one, leaves the base key as it was and does not
        // fail the load.
        if (stream->readInt32(size) && size == kExtrasSize && stream->read(extras, kExtrasSize) == kExtrasSize)
            baseKey = littleEndian32(extras);
    }
    return true;
}

bool ZeroXFile::readHeader(uint8_t* buffer)
{
    int32_t length = 0;
    if (!stream->readInt32(length) || length != kHeaderLength)
        return false;
    if (stream->read(buffer, kHeaderLength) != kHeaderLength)
        return false;
    return std::memcmp(buffer, kHeaderText, sizeof kHeaderText - 1) == 0;
}

bool ZeroXFile::readCount(int32_t& count, int64_t itemSize)
{
    if (!stream->readInt32(count))
        return false;
    // The product is formed in 64 bits: a count of 1073741824 times 4 would wrap to 0 in 32 bits
    // and pass the test.
    return count >= 0 && int64_t(count) * itemSize <= bytesLeft(*stream);
}

bool ZeroXFile::readString(FString& out)
{
    int32_t length = 0;
    if (!readCount(length, 1))
        return false;
    // The extra byte keeps the text terminated, and gives an empty string a valid buffer.
    std::vector<char> text(size_t(length) + 1, '\0');
    if (length > 0 && stream->read(text.data(), length) != length)
        return false;
    out.assignCString(text.data(), length);
    return true;
}

bool ZeroXFile::matchTag(const char* tag)
{
    const int64_t position = stream->tell();
    const auto length = int64_t(std::strlen(tag));
    std::vector<char> read(size_t(length), '\0');
    if (stream->read(read.data(), length) == length && std::memcmp(read.data(), tag, size_t(length)) == 0)
        return true;
    stream->seek(position, 0);
    return false;
}

void ZeroXFile::nameMarkers(const FNPath& path)
{
    std::string base = path.getName() ? path.getName() : "";
    // Only the last extension goes: "loop.v2.zgr" gives "loop.v2", and its first unnamed slice at
    // index 0 becomes "loop.v2 1".
    if (const size_t dot = base.rfind('.'); dot != std::string::npos)
        base.resize(dot);
    // The last marker only ends the last slice and keeps its name.
    for (int32_t k = 0; k + 1 < markers.getCount(); ++k)
    {
        Marker* marker = getMarker(k);
        if (marker->name.isEmpty())
            marker->name.printf("%s %d", base.c_str(), k + 1);
    }
}

FNPath* ZeroXFile::findWaveFile(bool showErrors)
{
    if (!wavePath)
    {
        if (showErrors)
            UAlert::showNoteAlert(kNoWaveFileMessage);
        return nullptr;
    }
    if (fileExists(*wavePath))
        return new FNPath(*wavePath);
    if (!groovePath)
        return nullptr;
    // The stored path may come from another system: its name is what
    // follows the last '/' or '\'.
    std::string name = wavePath->getName() ? wavePath->getName() : "";
    // A name of "loops\a.wav" is cut after index 5, leaving "a.wav".
    if (const size_t slash = name.rfind('\\'); slash != std::string::npos)
        name.erase(0, slash + 1);
    // A copy is renamed, so the remembered groove path keeps its own name.
    CmRef<FNPath> beside = CmRef<FNPath>::adopt(new FNPath(*groovePath));
    beside->setName(name.c_str());
    if (!name.empty() && fileExists(*beside))
        return beside.detach();
    if (showErrors)
    {
        char native[FNPath::kNativeSize] = {};
        beside->toNative(native);
        char message[FNPath::kNativeSize + 64] = {};
        std::snprintf(message, sizeof message, kMissingFileMessage, native);
        UAlert::showNoteAlert(message);
    }
    return nullptr;
}
