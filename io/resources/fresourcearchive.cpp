/*
 * Reads and writes an archive file laid out as a header line, the entries' bytes, a directory of
 * records and a trailer at the very end. Opening works backwards from the trailer to the directory
 * and builds the node tree; entry data is read later through windows on the file. Writing runs
 * forwards: createArchiveFile, then writeEntryData for the entries, then writeDirectoryOf, which
 * needs the places the data step left in the entries. Saving copies the live entries into a second
 * archive and then reopens this one. The compression engine is shared state and must be chosen
 * before data or directory is written.
 */
#include "io/resources/fresourcearchive.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "base/text/ulanguageinfo.h"
#include "io/alerts/falerthook.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/filesystem/vfs/fvfilesystem.h"
#include "io/filesystem/vfs/fvfshandler.h"
#include "io/paths/fnpath.h"
#include "io/progress/uprogresshook.h"
#include "io/resources/archiveformatdesc.h"
#include "io/resources/fresourceentry.h"
#include "io/resources/fstreamproxy.h"
#include "io/resources/uprogressproxyhook.h"
#include "io/streams/compression/fcompressionengine.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/ffilestream.h"

CM_DEFINE_CLASS(FResourceArchive, FFileArchive)

namespace
{

UTranslatableText kCompressionErrorText = {"Resource File Error: Compression not supported!"};
UTranslatableText kAddingFileText = {"Adding File: %s..."};

// Open flags: read and write, creating the file.
constexpr int32_t kCreateReadWrite = 7;
constexpr int32_t kWriteFlag = 0x2;
constexpr float kPackingQuality = 0.5f;
constexpr int32_t kEngineIdLength = 32;
// The short trailer is four 32-bit fields: directory size, record count, trailer size and tag. The
// long one puts the 32-character engine id in front, giving 48.
constexpr int32_t kShortTrailer = 16;
constexpr int32_t kLongTrailer = 48;
// Smallest records: flags, offset, size and a name's terminator.
constexpr int64_t kSmallestNarrowRecord = 4 + 4 + 4 + 1;
constexpr int64_t kSmallestWideRecord = 4 + 8 + 8 + 1;
constexpr int64_t kLargestProgress = 0x7FFFFFFF;

int32_t trailerSize(int32_t version)
{
    return version >= 2 ? kLongTrailer : kShortTrailer;
}

// Finds the power of ten that brings a byte total into the 32-bit progress range. A total of
// 5,000,000,000 is too large for divisor 1, but gives 500,000,000 with 10, so 10 is returned.
int32_t stepDivisor(int64_t total)
{
    int64_t divisor = 1;
    while (total / divisor > kLargestProgress && divisor < 1000000000)
        divisor *= 10;
    return static_cast<int32_t>(divisor);
}

// Must be given the same scale for the maximum and the running count, or the two do not match. A
// scale of zero or less counts as 1, and larger results are capped at the limit.
int32_t toProgress(int64_t count, int32_t scale)
{
    const int64_t units = count / (scale > 0 ? scale : 1);
    return static_cast<int32_t>(units > kLargestProgress ? kLargestProgress : units);
}

// A name a directory may hold for an entry: it must not reach outside its
// folder when it becomes part of a path.
bool isDirectoryName(const char* name)
{
    return !std::strchr(name, '/') && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Everything written to a file stream reached the file (and the disk, with
// durable).
bool writtenOut(FStream* stream, bool durable)
{
    if (!stream)
        return false;
    // Flushing comes before the error check, so that a failure while emptying the buffer is seen
    // too.
    stream->flush();
    if (!stream->isKindOf("FFileStream"))
        return true;
    auto* file = static_cast<FFileStream*>(stream);
    if (file->hasError())
        return false;
    if (!durable)
        return true;
    // The file may be held as a descriptor or behind a stdio FILE; in the second case the
    // descriptor is taken from it.
    int descriptor = file->getDescriptor();
    if (descriptor == -1 && file->getFile())
        descriptor = ::fileno(file->getFile());
    return descriptor == -1 || ::fsync(descriptor) == 0;
}

std::string nativeText(const FNPath& path)
{
    char native[FNPath::kNativeSize];
    path.toNative(native);
    return native;
}

// Where a file entry's bytes lie in the archive file: what a rebuild
// overwrites with their place in the new file.
struct StoredPlace
{
    FResourceEntry* entry;
    int32_t flags;
    int64_t offset;
    int64_t size;
    int64_t unpackedSize;
};

// Visits the whole tree and leaves out folders, which have no bytes of their own. The list holds
// plain pointers without references, so it is valid just as long as the tree is.
void collectPlaces(FFileArchiveNode* folder, std::vector<StoredPlace>& places)
{
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling())
    {
        if (child->isFolder())
            collectPlaces(child, places);
        else if (auto* entry = cmCast<FResourceEntry>(child))
            places.push_back(
                {entry, entry->getRecordFlags(), entry->getOffset(), entry->getSize(), entry->getUnpackedSize()});
    }
}

void restorePlaces(const std::vector<StoredPlace>& places)
{
    for (const StoredPlace& place : places)
    {
        place.entry->setRecordFlags(place.flags);
        place.entry->setOffset(place.offset);
        place.entry->setSize(place.size);
        place.entry->setUnpackedSize(place.unpackedSize);
    }
}

}  // namespace

// ----- construction --------------------------------------------------------------------

FResourceArchive::FResourceArchive(const FResourceArchive& other) : FFileArchive(other) {}

FResourceArchive::~FResourceArchive()
{
    if (engine)
        engine->release();
}

FFileArchiveNode* FResourceArchive::newNode(bool folder)
{
    return new FResourceEntry(folder);
}

// The old engine is released before the lookup, so a failed lookup leaves the archive with none.
// The engine found is held by the archive until close, the destructor or another selection
// releases it.
bool FResourceArchive::selectEngine(const FUID* engineId)
{
    if (engine)
        engine->release();
    engine = engineId ? findCompressionEngine(*engineId) : findDefaultCompressionEngine();
    return engine != nullptr;
}

// ----- reading -----------------------------------------------------------------------------

bool FResourceArchive::open()
{
    if (!FFileArchive::open())
        return false;
    FStream* stream = getStream();
    // The writing side sets the same flag value on its streams, so integers are read in the byte
    // order they were written in.
    stream->setSwapFlag(0);

    auto fail = [this]
    {
        close();
        return false;
    };

    // The header line.
    if (stream->seek(0, 0) != 0)
        return fail();
    // Zero-filled, so the text is empty if nothing is read.
    char line[256] = {};
    stream->readLine(line, sizeof line);
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[--length] = '\0';
    if (length > 0 && line[length - 1] == '\r')
        line[--length] = '\0';
    // The line end has been stripped from what was read but is still part of kHeaderLine, hence
    // the two extra characters. Comparing lengths first also rejects a line that is merely the
    // beginning of the header.
    if (length + 2 != std::strlen(kHeaderLine) || std::strncmp(line, kHeaderLine, length) != 0)
        return fail();

    // The trailer: the tag at the very end gives the version and thereby
    // the trailer's size and the records' field widths.
    const int64_t fileSize = stream->seek(0, 2);
    // The version is not known yet, so the size is checked against the short trailer first; that
    // is enough to reach the tag in the last four bytes.
    if (fileSize < kHeaderLength + kShortTrailer || stream->seek(fileSize - 4, 0) < 0)
        return fail();
    int32_t tag = 0;
    if (!stream->readInt32(tag))
        return fail();
    const int32_t version = getArchiveFormatVersion(tag);
    if (version <= 0)
        return fail();
    const int32_t expectedTrailer = trailerSize(version);
    // Checked again with the real trailer size, since a file long enough for 16 bytes may be too
    // short for 48.
    if (fileSize < kHeaderLength + expectedTrailer || stream->seek(fileSize - expectedTrailer, 0) < 0)
        return fail();
    // One byte longer than the id and zero-filled, so the 32 characters read are terminated.
    char idText[kEngineIdLength + 1] = {};
    if (version >= 2 && stream->read(idText, kEngineIdLength) != kEngineIdLength)
        return fail();
    int32_t directorySize = 0;
    int32_t recordCount = 0;
    int32_t storedTrailer = 0;
    if (!stream->readInt32(directorySize) || !stream->readInt32(recordCount) || !stream->readInt32(storedTrailer))
        return fail();
    const int64_t smallestRecord = version >= 3 ? kSmallestWideRecord : kSmallestNarrowRecord;
    // These bounds keep the directory between header and trailer and the record count plausible
    // before anything is built. With wide records of 21 bytes, a directory of 210 bytes can
    // announce at most 10 records. The product is taken in 64 bits so that a huge count cannot
    // wrap round.
    if (storedTrailer != expectedTrailer || directorySize < 0 || recordCount < 0 ||
        directorySize > fileSize - kHeaderLength - expectedTrailer ||
        static_cast<int64_t>(recordCount) * smallestRecord > directorySize)
        return fail();

    // The engine the file was packed with.
    FUID engineId;
    if (version >= 2)
        engineId.fromHexString(idText);
    // A file without an engine id opens with no engine. If an id is given but its engine cannot be
    // found, the open fails, even though some entries might be stored unpacked.
    if (engineId.isSet() && !selectEngine(&engineId))
    {
        close();
        if (getShowCompressionErrors())
            FAlertHook::noteAlert(getTranslatedText(kCompressionErrorText));
        return false;
    }

    // The directory, read through a window that ends where the trailer
    // begins.
    const int64_t directoryStart = fileSize - expectedTrailer - directorySize;
    // For a file of 1000 bytes with a 48-byte trailer and a directory of 200, the window starts at
    // 752.
    FStreamProxy directory(stream, directoryStart, directorySize);
    auto* root = static_cast<FResourceEntry*>(newNode(true));
    // The root is handed to the archive after the whole directory has been read. On failure,
    // releasing it frees the partial tree.
    if (readEntries(root, recordCount, version, directory, 0, fileSize) < 0)
    {
        root->release();
        return fail();
    }
    setRoot(root);
    return true;
}

// Reads the records of one folder level and returns how many it used, nested ones and the closing
// record included, or -1 on failure. For the records folder a, file x, closing, file y, the outer
// call reads a, the inner one returns 2 for x and the closing record, and the outer one goes on
// with y at 3 used.
int32_t FResourceArchive::readEntries(FFileArchiveNode* folder, int32_t count, int32_t version, FStream& directory,
                                      int32_t depth, int64_t fileSize)
{
    int32_t consumed = 0;
    while (consumed < count)
    {
        auto* entry = new FResourceEntry(false);
        if (!entry->readRecord(directory, version))
        {
            entry->release();
            return -1;
        }
        ++consumed;
        const char* name = entry->getNameText().text() ? entry->getNameText().text() : "";
        // A folder record with the reserved name ends the level. It is a marker and gets no node,
        // but it is part of the count.
        if (entry->isFolder() && std::strcmp(name, FResourceEntry::kClosingName) == 0)
        {
            entry->release();
            return consumed;
        }
        // Name and place are checked before the entry joins the tree, so later path building and
        // window opening can rely on them.
        if (!isDirectoryName(name) || !entry->fitsInFile(fileSize))
        {
            entry->release();
            return -1;
        }
        if (entry->isFolder())
        {
            // Limits the recursion, which otherwise would go as deep as the file's records ask
            // for.
            if (depth + 1 >= kMaxFolderDepth)
            {
                entry->release();
                return -1;
            }
            // The inner level gets what is left of the count, so all levels together cannot read
            // more records than the trailer announced.
            const int32_t inside = readEntries(entry, count - consumed, version, directory, depth + 1, fileSize);
            if (inside < 0)
            {
                entry->release();
                return -1;
            }
            consumed += inside;
        }
        // Attached after its own contents were read. Until then the entry belongs to this call,
        // and releasing it also frees the children it has gathered.
        folder->addChild(entry);
    }
    return consumed;
}

// Handles read requests for packed entries here by putting a decompressing stream over the entry's
// window. Writing, removed, local and unpacked entries go to the base class.
FStream* FResourceArchive::openFile(FPath& path, int32_t openFlags, int32_t* error)
{
    if (path.isFile() && getStream() && !(openFlags & kWriteFlag))
    {
        FFileArchiveNode* node = findNode(path);
        if (node && !node->hasFlag(FFileArchiveNode::kRemoved) && !node->hasFlag(FFileArchiveNode::kLocal) &&
            node->isKindOf("FResourceEntry") && static_cast<FResourceEntry*>(node)->isPacked())
        {
            // No place or no stored bytes means there is nothing to decompress.
            if (node->getOffset() < 0 || node->getSize() == 0)
                return nullptr;
            FStream* window = openEntryStream(node);
            if (!window)
                return nullptr;
            // The decompressing stream holds the window from here on and
            // releases it when it goes.
            auto* unpacking = new FCompressionStream(window, engine);
            window->release();
            // The unpacked size comes from the entry's record and is passed in here. Releasing the
            // stream on failure also lets go of the window.
            if (!unpacking->openForReading(node->getUnpackedSize()))
            {
                unpacking->release();
                return nullptr;
            }
            return unpacking;
        }
    }
    return FFileArchive::openFile(path, openFlags, error);
}

bool FResourceArchive::closeStream(FStream* stream)
{
    // Decompressing streams are made by openFile above and not by the base class, so they are
    // recognised by type and released here.
    if (dynamic_cast<FCompressionStream*>(stream))
    {
        stream->release();
        return true;
    }
    return FFileArchive::closeStream(stream);
}

int64_t FResourceArchive::getStreamSize(FStream* stream)
{
    // Reports the unpacked size, which is what a reader will receive, and not the stored size. The
    // inner stream must be an entry window; for others the answer is 0.
    if (auto* unpacking = dynamic_cast<FCompressionStream*>(stream))
    {
        FStream* inner = unpacking->getStream();
        return inner && inner->isKindOf("FStreamProxy") ? unpacking->getUnpackedSize() : 0;
    }
    return FFileArchive::getStreamSize(stream);
}

bool FResourceArchive::close()
{
    FFileArchive::close();
    if (engine)
    {
        engine->release();
        // Cleared because the archive can be opened again: selectEngine and the destructor release
        // whatever this pointer still holds.
        engine = nullptr;
    }
    return true;
}

// ----- writing ------------------------------------------------------------------------------

bool FResourceArchive::createArchiveFile()
{
    FFileSystem* native = FFileSystem::instance;
    if (!getArchivePath() || !native)
        return false;
    FStream* created = native->createFile(*getArchivePath(), kCreateReadWrite, nullptr);
    if (!created)
        return false;
    // From here the archive holds the stream, so a failed header write closes it through
    // closeArchiveStream.
    setStream(created);
    created->setSwapFlag(0);
    if (created->write(kHeaderLine, kHeaderLength) != kHeaderLength)
    {
        closeArchiveStream();
        return false;
    }
    // Starts with an empty root, which addFolderTree fills when building from a folder.
    setRoot(newNode(true));
    return true;
}

bool FResourceArchive::beginWrite(int32_t options, const FUID* engineId)
{
    // close drops the engine as well, so it has to come before the selection. If no engine is
    // found, writing still goes ahead and the entries are stored unpacked.
    close();
    if (options & kPackEntries)
        selectEngine(engineId);
    return createArchiveFile();
}

// Appends the source's bytes at the stream's current position and records place, sizes and packing
// in the entry. Flags and sizes are set even when writing fails partway, so the caller must go by
// the result before listing the entry.
bool FResourceArchive::writeEntryData(FStream* source, FResourceEntry* entry, UProgressHook* hook)
{
    FStream* stream = getStream();
    if (!stream || !source || !entry)
        return false;
    // Packing needs an engine, an entry not marked to be stored as is, and a measured ratio below
    // 1. At 1 or more the packed form would save nothing. The ratio is measured last, so the
    // source is not read when the answer is already no.
    const bool pack = engine && !entry->hasFlag(FFileArchiveNode::kStoreAsIs) &&
                      measureCompressionRatio(source, engine, kPackingQuality) < 1.0f;
    // Measuring has moved the read position, so copying must start again from the beginning.
    source->rewind();
    const int64_t offset = stream->tell();
    if (offset < 0)
        return false;
    entry->setOffset(offset);

    if (pack)
    {
        const bool packed = compressStream(source, stream, engine, kPackingQuality, hook);
        const int64_t end = stream->tell();
        // Both sizes come from stream positions. If writing began at 100 and ended at 160 after
        // the source was read up to 200, the stored size is 60 and the unpacked size 200.
        entry->setSize(end - offset);
        entry->setUnpackedSize(source->tell());
        entry->setRecordFlags(FResourceEntry::kFile | FResourceEntry::kPacked);
        return packed && end >= offset;
    }

    entry->setRecordFlags(FResourceEntry::kFile);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kCopyBlockSize]);
    if (!block)
        return false;
    int64_t copied = 0;
    bool ok = true;
    for (;;)
    {
        // A block may come back shorter than asked for; the loop goes on until a read returns 0.
        const int64_t got = source->read(block.get(), kCopyBlockSize);
        if (got == 0)
            break;
        // A read error is not the end of the data: the entry would be stored
        // cut short and reported complete.
        if (got < 0 || stream->write(block.get(), got) != got)
        {
            ok = false;
            break;
        }
        copied += got;
        if (hook)
        {
            hook->setProgress(toProgress(copied, hook->getScale()));
            // Cancelling counts as a failure, so the partly copied entry is not taken for a whole
            // one.
            if (hook->isCanceled())
            {
                ok = false;
                break;
            }
        }
    }
    entry->setSize(copied);
    entry->setUnpackedSize(copied);
    return ok;
}

// Writes a folder's records in the order readEntries expects: the folder, its contents, then a
// closing record. Markers are included in the count, so a folder with one file adds 3. A removed
// folder is skipped with everything below it.
bool FResourceArchive::writeEntries(FFileArchiveNode* folder, FStream& target, int32_t version, int32_t& count)
{
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling())
    {
        if (child->hasFlag(FFileArchiveNode::kRemoved))
            continue;
        if (!child->isKindOf("FResourceEntry") || !static_cast<FResourceEntry*>(child)->writeRecord(target, version))
            return false;
        ++count;
        if (!child->isFolder())
            continue;
        if (!writeEntries(child, target, version, count) || !FResourceEntry::writeClosingRecord(target, version))
            return false;
        ++count;
    }
    return true;
}

bool FResourceArchive::writeDirectoryOf(FFileArchiveNode* tree)
{
    FStream* stream = getStream();
    if (!stream || !tree)
        return false;
    // The version follows from whether an engine is held, and sets the record widths and the
    // trailer size. The engine must therefore be the one the data was written with.
    const int32_t version = getArchiveWriteVersion(engine != nullptr);

    // Built in memory first, because the trailer states the directory's size and record count,
    // which are known once the records are written.
    auto* records = new FMemoryStream;
    records->setSwapFlag(0);
    int32_t count = 0;
    bool ok = writeEntries(tree, *records, version, count);
    // Taken before the trailer is added, so it covers the records alone.
    const int64_t directorySize = records->tell();
    const int32_t trailer = trailerSize(version);
    if (version >= 2)
    {
        // Zero-filled, so the field has its full length even without an engine. The terminator
        // after the 32 characters is not written.
        char idText[FUID::kHexStringSize] = {};
        if (engine)
        {
            FUID id;
            engine->getClassID(id);
            id.toHexString(idText);
        }
        ok = ok && records->write(idText, kEngineIdLength) == kEngineIdLength;
    }
    // The size field has 32 bits, so the limit is tested before the cast. The tag goes last, where
    // open looks for it.
    ok = ok && directorySize <= INT32_MAX && records->writeInt32(static_cast<int32_t>(directorySize)) &&
         records->writeInt32(count) && records->writeInt32(trailer) &&
         records->writeInt32(getArchiveFormatTag(static_cast<int16_t>(version))) && records->isValid();
    // The directory and trailer go to the file in one write.
    ok = ok && stream->write(records->getData(), records->getSize()) == records->getSize();
    records->release();
    return ok;
}

bool FResourceArchive::writeDirectory()
{
    return writeDirectoryOf(getRoot());
}

bool FResourceArchive::buildFromFolder(FPath& folder, int32_t options, UProgressHook* hook, const FUID* engineId)
{
    close();
    if (options & kPackEntries)
        selectEngine(engineId);
    if (!createArchiveFile())
        return false;

    // The hook reports cancelling through this local flag. It has to get its previous flag back
    // before this method returns, or it would point to a variable that is gone.
    bool cancel = false;
    bool* previousFlag = nullptr;
    if (hook)
    {
        int64_t total = 0;
        if (FFileSystem::instance)
            FFileSystem::instance->countFiles(folder, false, (options & kIncludeSubfolders) != 0, &total);
        // The scale is set before the maximum because toProgress uses it there and again for the
        // running count.
        hook->setScale(stepDivisor(total));
        previousFlag = hook->getCancelFlag();
        hook->setCancelFlag(&cancel);
        hook->setText("");
        hook->setMinimum(0);
        hook->setMaximum(toProgress(total, hook->getScale()));
        hook->setProgress(0);
        hook->begin();
    }
    bool ok = addFolderTree(getRoot(), folder, options, hook, &cancel);
    // The call stands before "&& ok" so that the directory is written even if some files failed;
    // what did arrive can then be read.
    ok = writeDirectory() && ok;
    ok = writtenOut(getStream(), false) && ok;
    if (hook)
    {
        hook->end();
        hook->setCancelFlag(previousFlag);
    }
    return ok;
}

// Adds one native folder level to archiveFolder, writing file data as it goes and calling itself
// for subfolders. A file that fails makes the result false but does not stop the others.
bool FResourceArchive::addFolderTree(FFileArchiveNode* archiveFolder, FPath& nativeFolder, int32_t options,
                                     UProgressHook* hook, bool* cancel)
{
    FFileSystem* native = FFileSystem::instance;
    FFileIterator* iterator = native ? native->newIterator(nativeFolder, 0) : nullptr;
    // A folder that cannot be listed adds nothing and is not counted as a failure.
    if (!iterator)
        return true;
    bool ok = true;
    iterator->reset();
    while (!*cancel)
    {
        FPath* item = iterator->next();
        if (!item)
            break;
        const FTypes::String name(item->getName());
        const char* nameText = name.text() ? name.text() : "";
        if (item->isFolder())
        {
            if (!(options & kIncludeSubfolders))
                continue;
            if (!FResourceEntry::isStorableName(nameText))
            {
                ok = false;
                continue;
            }
            FNPath below;
            below.assign(*item);
            auto* sub = new FResourceEntry(true);
            sub->setName(nameText);
            if (!addFolderTree(sub, below, options, hook, cancel) && !*cancel)
                ok = false;
            // Asks for files at any depth, so a folder holding nothing but empty folders is left
            // out too. This has to wait until the subfolder has been filled.
            if ((options & kSkipEmptyFolders) && sub->countEntries(false, true, nullptr) == 0)
                sub->release();
            else
                archiveFolder->addChild(sub);
            continue;
        }

        // A name no record can carry back is not stored.
        if (!FResourceEntry::isStorableName(nameText))
        {
            ok = false;
            continue;
        }
        auto* filePath = new FNPath;
        filePath->assign(*item);
        FStream* source = native->openFile(*filePath, kOpenForReading, nullptr);
        filePath->release();
        if (!source)
        {
            ok = false;
            continue;
        }
        auto* entry = new FResourceEntry(false);
        entry->setName(nameText);
        bool written = false;
        if (hook)
        {
            hook->setText(nameText);
            // writeEntryData counts from 0 for each file, so the local hook is given the progress
            // reached so far as its start.
            UFileArchiveLocalHook local(hook, hook->getProgress());
            written = writeEntryData(source, entry, &local);
        }
        else
        {
            written = writeEntryData(source, entry, nullptr);
        }
        native->closeStream(source);
        // An entry whose bytes did not all arrive is not listed; empty files
        // are never stored.
        if (!written || entry->getSize() == 0)
            entry->release();
        else
            archiveFolder->addChild(entry);
        if (!written)
            ok = false;
    }
    iterator->release();
    return ok;
}

// Copies data through openFile, so packed entries are unpacked on the way and the target decides
// afresh whether to pack them. The new places are written into this archive's own entries, which
// is why save keeps a list of the old ones.
bool FResourceArchive::copyEntries(FResourceArchive& target, FFileArchiveNode* folder, UProgressHook* hook)
{
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling())
    {
        if (child->hasFlag(FFileArchiveNode::kRemoved))
            continue;
        if (hook && hook->isCanceled())
            return false;
        if (child->isFolder())
        {
            if (!copyEntries(target, child, hook))
                return false;
            continue;
        }
        if (!child->isKindOf("FResourceEntry"))
            return false;
        FPath entryPath;
        child->getPath(entryPath);
        // Opened while the entry still has its old place; writeEntryData below overwrites it with
        // the place in the target.
        FStream* source = openFile(entryPath, kOpenForReading, nullptr);
        if (!source)
            return false;
        if (hook)
        {
            FTypes::String name;
            child->getName(name);
            FTypes::String text;
            text.printf(getTranslatedText(kAddingFileText), name.text() ? name.text() : "");
            hook->setText(text.text());
        }
        // No hook is passed, as progress here counts files and byte counts would overwrite it.
        const bool written = target.writeEntryData(source, static_cast<FResourceEntry*>(child), nullptr);
        closeStream(source);
        if (!written)
            return false;
        if (hook)
            hook->advance(1);
    }
    return true;
}

// Writes the live entries to a new file and leaves the current one untouched until the copy is
// complete. In place, the new file is then renamed over the old one; with another target it stays
// where it was written.
bool FResourceArchive::save(int32_t options, FPath* target, UProgressHook* hook)
{
    FFileSystem* native = FFileSystem::instance;
    FFileArchiveNode* tree = getRoot();
    if (!getStream() || !getArchivePath() || !tree || !native)
        return false;
    if (target && !target->isKindOf("FNPath"))
        return false;
    // The copy stores each entry's place in the new file in the entry itself;
    // a failed save puts the old places (and the engine) back, since the
    // archive goes on reading its old file.
    std::vector<StoredPlace> places;
    collectPlaces(tree, places);
    const bool hadEngine = engine != nullptr;
    // An engine the archive already holds stays in use even without kPackEntries; the default one
    // is fetched just when there is none.
    if ((options & kPackEntries) && !engine)
        selectEngine(nullptr);

    bool cancel = false;
    bool* previousFlag = nullptr;
    if (hook)
    {
        previousFlag = hook->getCancelFlag();
        hook->setCancelFlag(&cancel);
        hook->setText("");
        hook->setMinimum(0);
        // Counted in files, matching the advance of 1 per file in copyEntries.
        hook->setMaximum(tree->countEntries(false, true, nullptr));
        hook->setProgress(0);
        hook->begin();
    }

    // Writing over the archive's own file while reading it would destroy
    // it: that target is a save in place.
    const bool inPlace = !target || getArchivePath()->isEqual(*target);
    auto* targetPath = new FNPath;
    if (inPlace)
    {
        targetPath->assign(*getArchivePath());
        // The new file sits beside the old one, as "~a.kbw" for "a.kbw", because a rename can
        // replace a file only within one file system. makeUnique avoids a name already taken.
        FTypes::String name("~");
        name.appendCString(getArchivePath()->getName());
        targetPath->setName(name.text());
        targetPath->makeUnique();
    }
    else
    {
        targetPath->assign(*target);
    }

    auto* written = new FResourceArchive(targetPath);
    FUID engineId;
    if (engine)
        engine->getClassID(engineId);
    bool ok = written->beginWrite(engine ? kPackEntries : 0, engine ? &engineId : nullptr);
    // Remembered separately, so that cleaning up removes the target file only if this save got as
    // far as creating it.
    bool created = ok;
    ok = ok && copyEntries(*written, tree, hook);
    // The records come from this archive's tree, whose entries now hold their places in the new
    // file; the written archive's own root stays empty. In place, the data must reach the disk
    // before the rename gives up the old file.
    ok = ok && written->writeDirectoryOf(tree) && writtenOut(written->getStream(), inPlace);
    // The call comes first in the expression so that the stream is closed after a failure too,
    // before the file is renamed or removed.
    ok = written->closeArchiveStream() && ok;
    written->release();

    // The open file is only renamed over, so the archive keeps reading the
    // old data until it is reopened below.
    if (ok && inPlace)
        ok = std::rename(nativeText(*targetPath).c_str(), nativeText(*getArchivePath()).c_str()) == 0;
    // Nothing half-written stays behind: on failure the original is as it
    // was and the new file goes.
    if (!ok && created)
        native->removeFile(*targetPath);
    targetPath->release();

    if (hook)
    {
        hook->end();
        hook->setCancelFlag(previousFlag);
    }
    // A failed save leaves the archive open as it was, with every change
    // still in its tree, so that the caller can try again; only a written
    // file is read afresh.
    if (!ok)
    {
        // Uses the entry pointers collected above, so the tree must still be alive here; close is
        // not called on this path.
        restorePlaces(places);
        // Drops an engine picked by this save and leaves one that was there before.
        if (!hadEngine && engine)
        {
            engine->release();
            engine = nullptr;
        }
        return false;
    }
    // The entries now hold places in the new file and no longer fit the stream that is open. The
    // tree is dropped and read again from the archive's own path.
    close();
    return open();
}

// ----- the file type ------------------------------------------------------------------------

const FFileType& getResourceFileType()
{
    // One object for the whole program: registration looks it up by address, so copies would not
    // be recognised.
    static const FFileType type("Morvalden Resource File", "KBWF", "kbw", "kbw");
    return type;
}

bool isResourceFileData(const void* data, int32_t length)
{
    // The length is tested first, so the comparison stays within the data given.
    return data && length >= FResourceArchive::kHeaderLength &&
           std::memcmp(data, FResourceArchive::kHeaderLine, FResourceArchive::kHeaderLength) == 0;
}

namespace
{

const FFileType* detectResourceFile(const uint8_t* buffer, int32_t count)
{
    return isResourceFileData(buffer, count) ? &getResourceFileType() : nullptr;
}

FFileSystem* openResourceArchive(FPath* path)
{
    return createResourceArchive(path);
}

}  // namespace

bool registerResourceFileType()
{
    // Run again (a second start-up in one process) it adds nothing twice and
    // brings back what was taken away since.
    auto* type = const_cast<FFileType*>(&getResourceFileType());
    // The type, the detector and the handler are checked one by one, so a missing one is added
    // without doubling the others.
    if (FFileType::countRegistrations(type) == 0)
        FFileType::registerFileType(type);
    if (FFileType::countRegistrations(&detectResourceFile) == 0)
        FFileType::registerTypeDetector(&detectResourceFile);
    if (!FVfsHandler::findHandler(*type))
        FVFileSystem::registerHandler(type, &openResourceArchive);
    return true;
}

// The caller receives the archive already open, with the reference from its creation, or null when
// it cannot be opened.
FResourceArchive* createResourceArchive(FPath* path)
{
    auto* archive = new FResourceArchive(path);
    if (archive->open())
        return archive;
    archive->release();
    return nullptr;
}
