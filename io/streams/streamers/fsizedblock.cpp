/*
 * Writes a length prefix after its content is known, and uses a stored one to skip content.
 * blockPosition is the prefix's start while writing but the block's end after beginRead, so one
 * object serves one direction at a time.
 */
#include "io/streams/streamers/fsizedblock.h"

#include "base/streams/fstreamer.h"

int64_t FSizedBlock::beginWrite()
{
    blockPosition = streamer->tell();
    const uint8_t placeholder[4] = {0, 0, 0, 0};
    return streamer->write(placeholder, sizeof(placeholder));
}

int32_t FSizedBlock::endWrite()
{
    if (blockPosition < 0)
        return 0;
    const int64_t end = streamer->tell();
    // A prefix at 100 and an end at 124 give a length of 20.
    const auto length = static_cast<int32_t>(end - blockPosition - 4);
    streamer->seek(blockPosition, 0);
    streamer->writeInt32(length);
    streamer->seek(end, 0);
    return length;
}

int32_t FSizedBlock::beginRead()
{
    const int64_t start = streamer->tell();
    int32_t length = 0;
    streamer->readInt32(length);
    // A position that cannot be reached marks no block (skipToEnd ignores it).
    blockPosition = start >= 0 && start <= INT64_MAX - 4 - INT32_MAX ? start + length + 4 : -1;
    return length;
}

void FSizedBlock::skipToEnd()
{
    if (blockPosition >= 0)
        streamer->seek(blockPosition, 0);
}
