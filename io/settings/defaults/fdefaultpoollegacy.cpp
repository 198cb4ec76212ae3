// FDefaultPool: import of the legacy binary defaults file and hand-over of
// its auto-saver block.
//
// File form (integers in the byte order the magic is written in):
//   int32 magic 'DEF1', or 'DEF2' followed by an int32 file version
//   int32 group count; per group:
//     int32 version (a negative v stands for ~v), name (FString form),
//     int32 value count; per value: key (FString form), int32 type, data:
//       0 int32, 1 class-tagged object, 2 double, 3 class-tagged CmString;
//       other types carry no data and are skipped
//   int32 size, then the auto-saver block of that size:
//     int32 entry count; per entry: class name (FString form), int32 (not
//     used), int32 data size, data read by the auto-saver of that class name

#include <string>

#include "base/attributes/fattributes.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "base/text/fstring.h"
#include "io/archives/fnewarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace
{

constexpr uint32_t kMagic1 = 0x44454631;  // 'DEF1'
constexpr uint32_t kMagic2 = 0x44454632;  // 'DEF2'

// Smallest stored sizes, used to bound counts against the bytes left.
constexpr int64_t kMinGroupSize = 12;  // version, empty name, value count
constexpr int64_t kMinValueSize = 8;   // empty key, type
constexpr int64_t kMinAutoSaverEntrySize = 12;

// Whether count records of at least minSize bytes each can still be in
// stream. Streams that cannot tell are read until a read fails.
bool fits(FStream& stream, int32_t count, int64_t minSize)
{
    if (count < 0)
        return false;
    const int64_t remaining = stream.getRemainingBytes();
    return remaining == FStream::kUnknownRemaining || static_cast<int64_t>(count) * minSize <= remaining;
}

// Reads the magic and sets the stream's byte order from it: the magic's
// characters in reading order 'D' 'E' 'F' first mean most significant byte
// first. *magic is the value in either order; 0 when it is neither.
bool readMagic(FStream& stream, uint32_t* magic)
{
    uint8_t bytes[4];
    if (stream.read(bytes, 4) != 4)
        return false;
    const uint32_t bigEndian =
        (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
    const uint32_t littleEndian =
        (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | uint32_t(bytes[0]);
    if (bigEndian == kMagic1 || bigEndian == kMagic2)
    {
        stream.setSwapFlag(1);
        *magic = bigEndian;
        return true;
    }
    if (littleEndian == kMagic1 || littleEndian == kMagic2)
    {
        stream.setSwapFlag(0);
        *magic = littleEndian;
        return true;
    }
    return false;
}

// One value of a legacy group into group; false when the file ends or is
// damaged.
bool readValue(FNewArchive& archive, FStream& stream, FDefaults& group)
{
    FString key;
    int32_t type = 0;
    if (!key.readFromArchive(archive) || !stream.readInt32(type))
        return false;
    const char* name = key.text() ? key.text() : "";
    switch (type)
    {
        case 0:
        {
            int32_t value = 0;
            if (!stream.readInt32(value))
                return false;
            group.setInt(name, value);
            return true;
        }
        case 1:
        {
            CmObject* object = archive.readObject("CmObject");
            if (archive.getStatus() != 0)
            {
                if (object)
                    object->release();
                return false;
            }
            if (object)
                group.setObject(name, object);
            return true;
        }
        case 2:
        {
            double value = 0.0;
            if (!stream.readDouble(value))
                return false;
            group.setFloat(name, value);
            return true;
        }
        case 3:
        {
            CmObject* object = archive.readObject("CmString");
            if (archive.getStatus() != 0)
            {
                if (object)
                    object->release();
                return false;
            }
            const char* text = object ? static_cast<CmString*>(object)->text() : nullptr;
            group.setString(name, text ? text : "");
            if (object)
                object->release();
            return true;
        }
        default:
            return true;
    }
}

// The groups of a legacy file into groups (owned, in file order); false when
// the file ends or is damaged.
bool readGroups(FNewArchive& archive, FStream& stream, CmLinkedList& groups)
{
    int32_t groupCount = 0;
    if (!stream.readInt32(groupCount) || !fits(stream, groupCount, kMinGroupSize))
        return false;
    for (int32_t g = 0; g < groupCount; g++)
    {
        int32_t version = 0;
        FString name;
        int32_t valueCount = 0;
        if (!stream.readInt32(version) || !name.readFromArchive(archive) || !stream.readInt32(valueCount) ||
            !fits(stream, valueCount, kMinValueSize))
            return false;
        FDefaults* group = new FDefaults(name.text(), version < 0 ? ~version : version);
        groups.append(group);
        for (int32_t v = 0; v < valueCount; v++)
            if (!readValue(archive, stream, *group))
                return false;
    }
    return true;
}

// The auto-saver block: int32 size and the bytes, into a new memory stream
// of the file's byte order; null when the file ends early.
FMemoryStream* readAutoSaverBlock(FStream& stream)
{
    int32_t size = 0;
    if (!stream.readInt32(size) || !fits(stream, size, 1))
        return nullptr;
    FMemoryStream* block = new FMemoryStream;
    block->setSwapFlag(stream.getSwapFlag());
    if (size > 0 && !block->readFrom(&stream, static_cast<uint32_t>(size)))
    {
        block->release();
        return nullptr;
    }
    block->rewind();
    return block;
}

}  // namespace

bool FDefaultPool::importLegacyFile(int32_t minimumVersion)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    const char* applicationName = getApplicationName();
    if (!fileSystem || !applicationName[0])
        return legacyVersion >= 0;

    const std::string fileName = std::string(applicationName) + " Defaults";
    // On the heap: a file stream keeps a reference to the path it was opened
    // with.
    FNPath* path = new FNPath(FPath::kFile);
    path->setName(fileName.c_str());
    FStream* stream = nullptr;
    if (path->setFolderLocation(FNPath::kPreferencesFolder, nullptr, false))
        stream = fileSystem->openFile(*path, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
    {
        path->release();
        return legacyVersion >= 0;
    }

    uint32_t magic = 0;
    bool accepted = readMagic(*stream, &magic);
    if (accepted && magic == kMagic2)
    {
        int32_t fileVersion = 0;
        accepted = stream->readInt32(fileVersion) && minimumVersion >= fileVersion;
    }

    bool complete = false;
    CmLinkedList imported;
    imported.setOwnership(CmContainer::kOwned);
    FMemoryStream* block = nullptr;
    if (accepted)
    {
        FNewArchive archive(stream, false);
        if (readGroups(archive, *stream, imported))
            block = readAutoSaverBlock(*stream);
        complete = block != nullptr;
    }
    fileSystem->closeStream(stream);

    if (complete)
    {
        // The groups move over from the local list without a change of
        // owner.
        while (CmObject* group = imported.takeFirst())
            groups.insertSorted(group);
        FAttributes* state = new FAttributes;
        state->setObject("AutoSaver", block, 1);
        setPendingAutoSaverState(state);
        state->release();
        legacyVersion = minimumVersion;
        fileSystem->removeFile(*path);
    }
    path->release();
    return legacyVersion >= 0;
}

void FDefaultPool::restoreLegacyAutoSavers(FAttributes& state)
{
    CmObject* object = state.getObject("AutoSaver", "FMemoryStream");
    if (!object)
        return;
    FMemoryStream* block = static_cast<FMemoryStream*>(object);
    block->rewind();
    FNewArchive archive(block, false);
    int32_t count = 0;
    if (block->readInt32(count) && fits(*block, count, kMinAutoSaverEntrySize))
    {
        for (int32_t i = 0; i < count; i++)
        {
            FString className;
            int32_t unused = 0;
            int32_t size = 0;
            if (!className.readFromArchive(archive) || !block->readInt32(unused) || !block->readInt32(size) ||
                !fits(*block, size, 1))
                break;
            const int64_t start = block->tell();
            for (const CmLinkedList::Node* node = autoSavers.getHead(); node; node = node->next)
            {
                if (className.compareCString(node->element->getClassName(), 0) == 0)
                {
                    node->element->readFromArchive(archive);
                    break;
                }
            }
            // Whatever the auto-saver read, the next entry starts behind this
            // one's data.
            block->seek(start + size, 0);
        }
    }
    object->release();
}
