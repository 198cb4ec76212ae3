/*
 * Wraps an opened archive entry as a plug-in stream and keeps its mount in use while the stream
 * exists. The constructor retains the mount and counts the stream on it; the destructor undoes
 * both and may then unmount the archive. Reads, writes and seeks pass straight to the entry stream
 * and answer -1 when there is none.
 */
#include "plugin/filesystem/vstarchivestream.h"

#include "base/streams/fstream.h"
#include "io/resources/archiveentry.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstfilestream.h"

CM_DEFINE_CLASS_RECORD(VstArchiveStream, CmObject, nullptr, 0)

VstArchiveStream::VstArchiveStream(FVstFileSystem* fileSystem, VstFileStream* owner, FStream* entryStream,
                                   ArchiveEntry* mount, const FPath& pathInside)
    : fileSystem(fileSystem), owner(owner), pathInside(pathInside), entryStream(entryStream),
      mount(CmRef<ArchiveEntry>::retain(mount))
{
    if (mount)
        mount->streamOpened();
}

VstArchiveStream::~VstArchiveStream()
{
    if (!mount)
        return;
    if (entryStream && mount->getArchive())
        mount->getArchive()->closeStream(entryStream);
    // unmount() refuses a mount with open streams, so the count must drop before it is called. The
    // name is copied because the reference to the mount is given up in between.
    const FString token(mount->getName());
    mount->streamClosed();
    mount = nullptr;
    if (fileSystem && (fileSystem->getFlags() & FVstFileSystem::kUnmountOnLastClose))
        fileSystem->unmount(token.text() ? token.text() : "");
}

int64_t VstArchiveStream::getSize()
{
    if (!entryStream)
        return 0;
    // Seeking to the end yields the size, and the old position is then restored so that callers
    // can ask in the middle of reading.
    const int64_t position = entryStream->tell();
    const int64_t size = entryStream->seek(0, 2);
    entryStream->seek(position, 0);
    return size;
}

int64_t VstArchiveStream::tell()
{
    return entryStream ? entryStream->tell() : -1;
}

void VstArchiveStream::rewind()
{
    if (entryStream)
        entryStream->rewind();
}

int64_t VstArchiveStream::seek(int64_t offset, int32_t mode)
{
    return entryStream ? entryStream->seek(offset, mode) : -1;
}

int64_t VstArchiveStream::write(const void* data, int64_t length)
{
    return entryStream ? entryStream->write(data, length) : -1;
}

int64_t VstArchiveStream::read(void* buffer, int64_t length)
{
    return entryStream ? entryStream->read(buffer, length) : -1;
}

bool VstArchiveStream::copyFrom(VstFileStream* source, UProgressHook* progress)
{
    if (!source || !owner || !source->open(VstFileStream::kRead))
        return false;
    const bool copied = IVstFileSystem::copyStreamData(source, owner, progress);
    source->close();
    return copied;
}
