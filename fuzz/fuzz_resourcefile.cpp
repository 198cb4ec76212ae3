// Resource files and the archive file system over them: the archive opened
// on the bytes, every folder listed, every file opened and read to its end.

#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzzinput.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"
#include "io/paths/fpath.h"
#include "io/resources/fresourcearchive.h"
#include "io/streams/compression/fcompressionengine.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"
#include "platform/files/platformfolders.h"

namespace
{

FCompressionEngine* zlibOnly(const FUID* classId)
{
    if (classId && *classId != PZlibEngine::classId)
        return nullptr;
    return new PZlibEngine;
}

// Packed entries unpack through a cache in the temporary folder: one of
// this process, and the zlib engine, as the program finds it.
bool prepare()
{
    PlatformFolders::start("OrveluneFuzz");
    PlatformFolders::setFolderOverride(FNPath::kTemporaryFolder, fuzzinput::scratchFolder().c_str());
    setCompressionEngineLookup(&zlibOnly);
    setShowCompressionErrors(false);
    return true;
}

void readFolder(FResourceArchive& archive, const char* folderText, int depth)
{
    if (depth > 32)
        return;
    FPath folder = FPath::FPathFromString(folderText, FPath::kFolder);
    FFileIterator* iterator = archive.newIterator(folder, 0);
    if (!iterator)
        return;
    // A damaged archive may hold two entries of one name in a folder; a path
    // finds only the first, so each distinct path is walked once (walking
    // every entry by its path would revisit one sub-tree exponentially often).
    std::set<std::string> walked;
    while (FPath* entry = iterator->next())
    {
        FTypes::String full;
        entry->getFullPath(full);
        const std::string path = full.text() ? full.text() : "";
        if (!walked.insert(path).second)
            continue;
        if (entry->isFolder())
        {
            readFolder(archive, path.c_str(), depth + 1);
            continue;
        }
        archive.getFileSize(*entry);
        if (FStream* stream = archive.openFile(*entry, FFileSystem::kOpenForReading, nullptr))
        {
            char block[4096];
            while (stream->read(block, sizeof(block)) > 0)
            {
            }
            archive.closeStream(stream);
        }
    }
    iterator->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = prepare();
    (void)prepared;
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(data, size);
    CmRef<FResourceArchive> archive =
        CmRef<FResourceArchive>::adopt(new FResourceArchive(static_cast<FStream*>(stream.get())));
    if (archive->open())
    {
        readFolder(*archive, "/", 0);
        archive->close();
    }
    return 0;
}
