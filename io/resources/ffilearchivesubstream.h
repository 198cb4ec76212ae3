#pragma once
// FFileArchiveSubStream: an entry window over a stream of its own on the
// archive file, made by an archive with option 0x2 so that entries can be
// read independently of the archive's shared stream. The sub-stream owns
// that stream and closes it through the program-wide file system when it
// goes; while it lives it counts as one of its archive's open entry
// streams. It must not outlive its archive.

#include <cstdint>

#include "io/resources/fstreamproxy.h"

class FFileArchive;

class FFileArchiveSubStream : public FStreamProxy
{
    CM_DECLARE_CLASS_COMMON(FFileArchiveSubStream, FStreamProxy)
public:
    // Takes over the caller's reference on stream and raises the archive's
    // count of open entry streams.
    FFileArchiveSubStream(FFileArchive* archive, FStream* stream, int64_t start, int64_t length);
    // Closes the own stream and lowers the archive's count.
    ~FFileArchiveSubStream() override;
    FFileArchiveSubStream(const FFileArchiveSubStream&) = delete;
    FFileArchiveSubStream& operator=(const FFileArchiveSubStream&) = delete;

    // A plain window over the same stream, position and length: the own
    // stream is not shared, so the clone must not outlive this sub-stream.
    CmObject* clone() const override;

    FFileArchive* getArchive() const { return archive; }

private:
    FFileArchive* archive;
};
