/*
 * Serves file reads from a component's resource reader by copying each resource into a memory
 * stream. The reader is called twice, first without a buffer to learn the size and then with a
 * buffer of that size, and openFile checks both answers. The caller owns the stream and gives it
 * back through closeStream.
 */
#include "gui/plugviews/uplugfilesys.h"

#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "base/text/ftypesstring.h"
#include "gui/plugviews/iplugeditor.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(UPlugFileSys, FFileSystem)

namespace
{
// The size the reader reports for the path, or -1.
int32_t reportedSize(IPlugResourceReader* reader, FPath& path, FTypes::String& fullPath)
{
    // Also fills fullPath, which openFile uses again for the second call.
    if (!reader || !path.getFullPath(fullPath) || !fullPath.text())
        return -1;
    int32_t size = 0;
    if (reader->readResource(fullPath.text(), nullptr, &size) != kResultOk)
        return -1;
    return size;
}
}  // namespace

UPlugFileSys::UPlugFileSys(IPlugResourceReader* reader) : reader(CmRef<IPlugResourceReader>::retain(reader)) {}

FStream* UPlugFileSys::openFile(FPath& path, int32_t openFlags, int32_t* error)
{
    if (error)
        *error = 0;
    // Flags 0, 1, 4 and 5 pass; 6 leaves bit 2 over and is refused.
    if (!reader || (openFlags & ~(1 | 4)) != 0)
        return nullptr;
    FTypes::String fullPath;
    const int32_t size = reportedSize(reader.get(), path, fullPath);
    // An empty resource is refused just like a missing one.
    if (size <= 0 || size > kMaxResourceSize)
        return nullptr;
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->setSize(size);
    // Confirms that the buffer really has the requested size before the reader writes into it.
    if (!stream->isValid() || stream->getSize() != size)
        return nullptr;
    // The reader reports how much it copied; more than the buffer holds is
    // a fault of the reader and gets nothing read.
    int32_t copied = size;
    if (reader->readResource(fullPath.text(), stream->getData(), &copied) != kResultOk || copied <= 0 || copied > size)
        return nullptr;
    // Cuts the stream to what was delivered: 800 bytes copied into a buffer of 1000 leave a stream
    // of 800.
    stream->setSize(copied);
    stream->seek(0, 0);
    return stream.detach();
}

FStream* UPlugFileSys::createFile(FPath&, int32_t, int32_t* error)
{
    if (error)
        *error = 0;
    return nullptr;
}

bool UPlugFileSys::closeStream(FStream* stream)
{
    // A stream qualifies by its type alone, so pass only streams that openFile returned.
    if (!reader || !cmCast<FMemoryStream>(stream))
        return false;
    stream->release();
    return true;
}

bool UPlugFileSys::fileExists(FPath&)
{
    return true;
}

int64_t UPlugFileSys::getFileSize(FPath& path)
{
    FTypes::String fullPath;
    const int32_t size = reportedSize(reader.get(), path, fullPath);
    // The size limit is not applied here, so a size can be reported for a resource that openFile
    // refuses.
    return size > 0 ? size : 0;
}

int64_t UPlugFileSys::getStreamSize(FStream* stream)
{
    auto* memory = cmCast<FMemoryStream>(stream);
    return memory ? memory->getSize() : 0;
}
