/*
 * Ties an entry window to a private stream: construction raises the archive's open-stream count,
 * and destruction closes the stream first, then lowers the count.
 */
#include "io/resources/ffilearchivesubstream.h"

#include "io/filesystem/ffilesystem.h"
#include "io/resources/ffilearchive.h"

// Not creatable by name: a sub-stream exists only for an archive's entry.
CM_DEFINE_CLASS_RECORD(FFileArchiveSubStream, FStreamProxy, nullptr, 0)

FFileArchiveSubStream::FFileArchiveSubStream(FFileArchive* archive, FStream* stream, int64_t start, int64_t length)
    : FStreamProxy(stream, start, length), archive(archive)
{
    if (archive)
        ++archive->openEntryStreams;
}

FFileArchiveSubStream::~FFileArchiveSubStream()
{
    if (FStream* own = getStream())
    {
        if (FFileSystem::instance)
            FFileSystem::instance->closeStream(own);
        else
            own->release();
    }
    if (archive)
        --archive->openEntryStreams;
}

CmObject* FFileArchiveSubStream::clone() const
{
    // The cast selects the base class copy, so the clone neither changes the count nor closes the
    // stream.
    return new FStreamProxy(static_cast<const FStreamProxy&>(*this));
}
