/*
 * Holds a list of program names with their category pairs and moves it between memory, the
 * archive's index file and a local cache file. Both files use the one binary layout of writeTo and
 * readFrom. load prefers the cache and falls back to the archive, while build makes the list anew
 * from the archive's program files. pruneStale works on whatever list is present, so it belongs
 * after either of them. Names are stored without a leading '/', and code that turns them into
 * archive paths adds it again.
 */
#include "engine/categories/vspatchcategoryindex.h"

#include <atomic>
#include <cstring>

#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "base/values/cmtime.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "io/resources/ffilearchive.h"
#include "io/resources/ffilearchivenode.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"

CM_DEFINE_CLASS(VsPatchCategoryIndex, CmObject)

namespace
{

// Index files beyond this size are not read.
constexpr int64_t kMaxFileSize = 64 * 1024 * 1024;

// The whole stream, at most kMaxFileSize bytes; false on a read error or a
// larger file.
bool readAll(FStream& stream, std::vector<uint8_t>& bytes)
{
    // On failure bytes may hold the part read so far, so callers must check the result before
    // using it.
    bytes.clear();
    uint8_t block[16384];
    for (;;)
    {
        const int64_t count = stream.read(block, sizeof block);
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        // Checked before the insert, so the buffer never grows past the limit. A stream of exactly
        // kMaxFileSize bytes still passes.
        if (int64_t(bytes.size()) + count > kMaxFileSize)
            return false;
        bytes.insert(bytes.end(), block, block + count);
    }
}

FPath indexPathInArchive()
{
    return FPath::FPathFromString("/patchcategories.bin", FPath::kFile);
}

// Shared by all indexes. While it is null, build gives programs the pair 0, 0.
std::atomic<VsPatchCategoryIndex::ProgramCategoryReader> programCategoryReader{nullptr};

bool isProgramFile(const FPath& path)
{
    FTypes::String extension;
    return path.getExtension(extension) && extension.compareCString("fxp", 2) == 0;
}

// Every file below folder that is not removed, in tree order.
template<typename Visit>
void forEachFile(FFileArchiveNode* folder, const Visit& visit)
{
    // A null folder counts as empty. Skipping a removed folder skips everything below it as well.
    for (FFileArchiveNode* node = folder ? folder->getFirstChild() : nullptr; node; node = node->getNextSibling())
    {
        if (node->hasFlag(FFileArchiveNode::kRemoved))
            continue;
        if (node->isFolder())
            forEachFile(node, visit);
        else
            visit(node);
    }
}

// The archive's modification time in whole seconds for the entry at path
// (its local file's for an entry the overlay folder replaces).
int64_t entrySeconds(FFileArchive* archive, FPath& path)
{
    CmTime modified;
    archive->getDates(path, &modified, nullptr);
    return modified.getSeconds();
}

}  // namespace

VsPatchCategoryIndex::ProgramCategoryReader VsPatchCategoryIndex::setProgramCategoryReader(ProgramCategoryReader reader)
{
    // The previous reader is returned, so a caller can put it back later.
    return programCategoryReader.exchange(reader);
}

void VsPatchCategoryIndex::addEntry(const char* name, CategoryPair pair)
{
    // Duplicates are not checked: lookup finds the entry added first. A null name is stored as an
    // empty one.
    entries.push_back({name ? name : "", pair});
}

bool VsPatchCategoryIndex::lookup(const char* name, CategoryPair& pair) const
{
    if (!name)
        return false;
    // A linear search with an exact, case-sensitive comparison. pair is written only on a match.
    for (const CategoryEntry& entry : entries)
    {
        if (entry.name == name)
        {
            pair = entry.pair;
            return true;
        }
    }
    return false;
}

bool VsPatchCategoryIndex::writeTo(VstFileStream* stream) const
{
    if (!stream)
        return false;
    const int16_t swap = stream->getSwapBytes();
    // Fixes the byte order of the file whatever the stream was set to. The caller's setting is put
    // back before returning, on failure too.
    stream->setSwapBytes(0);
    bool ok = stream->writeInt32(kMagic) && stream->writeInt32(kVersion) && stream->writeInt32(getCount());
    for (const CategoryEntry& entry : entries)
    {
        if (!ok)
            break;
        // The + 1 writes the terminating 0 that readFrom looks for. An entry named "a" takes 2
        // bytes for the name and 4 for the pair.
        ok = stream->writeExact(entry.name.c_str(), int64_t(entry.name.size()) + 1) &&
             stream->writeInt16(entry.pair.category) && stream->writeInt16(entry.pair.subCategory);
    }
    stream->setSwapBytes(swap);
    return ok;
}

bool VsPatchCategoryIndex::readFrom(VstFileStream* stream)
{
    if (!stream)
        return false;
    const int16_t swap = stream->getSwapBytes();
    stream->setSwapBytes(0);
    int32_t magic = 0;
    int32_t version = 0;
    int32_t count = 0;
    // The && chain stops at the first failed read or mismatch, so count is read only after magic
    // and version have matched.
    bool ok = stream->readInt32(&magic) && magic == kMagic && stream->readInt32(&version) && version == kVersion &&
              stream->readInt32(&count) && count >= 0;
    // Entries collect here first, so a damaged stream leaves the existing list untouched.
    std::vector<CategoryEntry> read;
    // Each entry takes at least 5 bytes: a count the stream cannot hold is
    // refused before anything is read.
    if (ok && int64_t(count) * 5 > stream->getSize() - stream->tell())
        ok = false;
    // count is limited by the check above: 3 entries need at least 15 bytes, so 14 remaining bytes
    // are refused. The product is taken in 64 bits because a large count times 5 would overflow
    // 32.
    for (int32_t i = 0; ok && i < count; ++i)
    {
        CategoryEntry entry;
        char c = 0;
        // A name ends at its 0 byte (or a line feed, dropping a carriage
        // return before it).
        for (;;)
        {
            if (!stream->readChar(&c))
            {
                ok = false;
                break;
            }
            if (c == 0 || c == '\n')
                break;
            // Tested when a further character arrives, so a name of exactly kMaxNameSize
            // characters is accepted if its end follows.
            if (int32_t(entry.name.size()) >= kMaxNameSize)
            {
                ok = false;
                break;
            }
            entry.name += c;
        }
        if (!ok)
            break;
        // "a\r\n" gives "a", while a carriage return before a 0 byte stays part of the name.
        if (c == '\n' && !entry.name.empty() && entry.name.back() == '\r')
            entry.name.pop_back();
        ok = stream->readInt16(&entry.pair.category) && stream->readInt16(&entry.pair.subCategory);
        if (ok)
            read.push_back(std::move(entry));
    }
    stream->setSwapBytes(swap);
    if (!ok)
        return false;
    entries = std::move(read);
    return true;
}

bool VsPatchCategoryIndex::readFromBytes(const std::vector<uint8_t>& bytes)
{
    // The stream works on a private copy, declared first so that it outlives the stream. The
    // caller's bytes stay as they are.
    std::vector<uint8_t> copy(bytes);
    VstMemoryStream stream(copy.data(), int64_t(copy.size()));
    return readFrom(&stream);
}

bool VsPatchCategoryIndex::saveToArchive(FFileArchive* archive) const
{
    if (!archive)
        return false;
    FPath path = indexPathInArchive();
    FStream* out = archive->createFile(path, FFileSystem::kCreateForWriting, nullptr);
    if (!out)
        return false;
    VstMemoryStream bytes;
    bool ok = writeTo(&bytes);
    ok = ok && out->write(bytes.getBuffer(), bytes.getDataSize()) == bytes.getDataSize();
    // closeStream comes first in the expression so that the stream is closed even when writing
    // failed. A failed close also makes the save fail.
    return archive->closeStream(out) && ok;
}

bool VsPatchCategoryIndex::readFromArchive(FFileArchive* archive)
{
    FPath path = indexPathInArchive();
    FStream* in = archive->openFile(path, FFileSystem::kOpenForReading, nullptr);
    if (!in)
        return false;
    std::vector<uint8_t> bytes;
    const bool read = readAll(*in, bytes);
    // Closed before the result is looked at, so no path leaves the stream open.
    archive->closeStream(in);
    return read && readFromBytes(bytes);
}

bool VsPatchCategoryIndex::writeFile(FPath& target) const
{
    VstMemoryStream bytes;
    // The list is serialised in memory first, so a failure here leaves the target file untouched.
    if (!writeTo(&bytes))
        return false;
    return FSafeSave::saveSafely(target,
                                 [&bytes](FStream& stream) {
                                     // A short write counts as a failure and is reported to
                                     // saveSafely.
                                     return stream.write(bytes.getBuffer(), bytes.getDataSize()) == bytes.getDataSize();
                                 });
}

std::string VsPatchCategoryIndex::cacheFilePath(const char* token)
{
    if (!token || !token[0])
        return {};
    const std::string name = std::string(token) + ".bin";
    FNPath path = FNPath::FNPathFromFolder(name.c_str(), 1, FPath::kFile, kCacheFolder, true);
    char native[FNPath::kNativeSize] = {};
    path.toNative(native);
    return native;
}

bool VsPatchCategoryIndex::load(FFileArchive* archive, const char* token)
{
    if (!archive)
        return false;
    const std::string cache = cacheFilePath(token);
    FFileSystem* native = FFileSystem::instance;
    if (!cache.empty() && native)
    {
        FNPath cachePath = FNPath::FNPathFromNative(cache.c_str(), FPath::kFile);
        if (native->fileExists(cachePath))
        {
            CmTime indexTime;
            CmTime cacheTime;
            FPath inside = indexPathInArchive();
            archive->getDates(inside, &indexTime, nullptr);
            native->getDates(cachePath, &cacheTime, nullptr);
            // Compared in whole seconds, with a tie in the cache's favour: for an index dated 100,
            // a cache dated 100 is used and one dated 99 is not.
            if (cacheTime.getSeconds() >= indexTime.getSeconds())
            {
                FStream* in = native->openFile(cachePath, FFileSystem::kOpenForReading, nullptr);
                std::vector<uint8_t> bytes;
                bool read = false;
                if (in)
                {
                    read = readAll(*in, bytes);
                    // Has to happen before removeFile below, which may delete this same file.
                    native->closeStream(in);
                }
                if (read && readFromBytes(bytes))
                    return true;
            }
            // Reached when the cache is older than the index, cannot be opened or does not parse.
            // Removing it lets the copy from the archive take its place.
            native->removeFile(cachePath);
        }
    }
    if (!readFromArchive(archive))
        return false;
    if (!cache.empty())
    {
        FNPath target = FNPath::FNPathFromNative(cache.c_str(), FPath::kFile);
        // The result is ignored on purpose: the entries are already loaded, and without a cache
        // file the next load reads the archive again.
        writeFile(target);
    }
    return true;
}

bool VsPatchCategoryIndex::build(FFileArchive* archive, bool writeBack)
{
    // The old list goes first, so a build that fails early leaves the index empty.
    entries.clear();
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    const char* token = archive && fileSystem ? fileSystem->getToken(archive) : nullptr;
    FNPath* archivePath = archive ? archive->getArchivePath() : nullptr;
    if (!token || !archivePath)
        return false;

    // Read once, so the whole walk uses the same reader even if another is set meanwhile.
    const ProgramCategoryReader reader = programCategoryReader.load();
    forEachFile(archive->getRoot(),
                [&](FFileArchiveNode* node)
                {
                    FPath path;
                    node->getPath(path);
                    if (!isProgramFile(path))
                        return;
                    FTypes::String full;
                    path.getFullPath(full);
                    // For "/Bass/One.fxp" the entry is named "Bass/One.fxp", and the URL joins
                    // scheme, token and that name. Dropping the '/' avoids a doubled one in the
                    // URL and gives the form that lookups use.
                    const char* name = full.text() ? full.text() : "";
                    if (*name == '/')
                        ++name;
                    FTypes::String url;
                    url.printf("%s://%s/%s", FVstFileSystem::kScheme, token, name);
                    CategoryPair pair;
                    // Resetting the pair discards anything a failing reader had already written.
                    // The program is still listed, with 0, 0.
                    if (!reader || !reader(VstPath(url.text()), pair))
                        pair = {};
                    addEntry(name, pair);
                });

    FTypes::String baseName;
    archivePath->getNameWithoutExtension(baseName, false);
    // The overlay folder lies beside the archive and has its name without the extension. The index
    // file is written there whether or not writeBack is set.
    FNPath overlay(*archivePath);
    overlay.setName(baseName.text());
    overlay.setType(FPath::kFolder);
    FNPath target(kFileName, overlay, FPath::kFile);
    if (!writeFile(target))
        return false;
    if (writeBack)
    {
        // file owns the new path's first reference and releases it at the end of this block.
        auto file = CmRef<FNPath>::adopt(new FNPath(target));
        FPath inside = indexPathInArchive();
        archive->mapLocalFile(inside, file.get());
    }
    return true;
}

void VsPatchCategoryIndex::pruneStale(FFileArchive* archive)
{
    if (!archive)
        return;
    FPath indexPath = indexPathInArchive();
    const FFileArchiveNode* indexNode = archive->findNode(indexPath);
    const bool indexLocal = indexNode && indexNode->hasFlag(FFileArchiveNode::kLocal);
    // The 0 is a mere filler: without a local index the test below decides before comparing times.
    const int64_t indexSeconds = indexLocal ? entrySeconds(archive, indexPath) : 0;
    std::erase_if(entries,
                  [&](const CategoryEntry& entry)
                  {
                      // Puts back the '/' that entry names lack, since archive paths start at the
                      // root.
                      FPath path = FPath::FPathFromString(("/" + entry.name).c_str(), FPath::kFile);
                      const FFileArchiveNode* node = archive->findNode(path);
                      if (!node || !node->hasFlag(FFileArchiveNode::kLocal))
                          return false;
                      // Without a local index, entries of locally replaced programs all go. With
                      // one dated 200, a program dated 200 keeps its entry and one dated 201 loses
                      // it.
                      return !indexLocal || indexSeconds < entrySeconds(archive, path);
                  });
}
