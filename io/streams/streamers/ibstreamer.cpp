/*
 * Adapts the stream interface, which reports through output arguments, to calls that return their
 * result. Each output variable starts at its failure value, which is returned if the stream leaves
 * it untouched; the stream's own result codes are not looked at.
 */
#include "io/streams/streamers/ibstreamer.h"

#include "base/streams/ibstream.h"

int64_t IBStreamer::read(void* buffer, int64_t count)
{
    int32_t done = 0;
    stream->read(buffer, static_cast<int32_t>(count), &done);
    return done;
}

int64_t IBStreamer::write(const void* data, int64_t count)
{
    int32_t done = 0;
    stream->write(data, static_cast<int32_t>(count), &done);
    return done;
}

int64_t IBStreamer::seek(int64_t offset, int32_t mode)
{
    int64_t position = -1;
    stream->seek(offset, mode, &position);
    return position;
}

int64_t IBStreamer::tell()
{
    int64_t position = 0;
    stream->tell(&position);
    return position;
}
