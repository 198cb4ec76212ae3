/*
 * Measures a block by stream positions: writing patches a placeholder once the contents are known,
 * reading turns the length into an end position.
 */
#include "plugin/streams/vstsizedblock.h"

#include "plugin/streams/vstfilestream.h"

bool VstSizedBlock::beginWrite()
{
    position = stream->tell();
    return stream->writeUInt32(0);
}

int64_t VstSizedBlock::endWrite()
{
    if (position < 0)
        return 0;
    int64_t end = stream->tell();
    // The 4 is the placeholder itself: begun at 100 and ended at 124, the length is 20.
    int64_t length = end - position - 4;
    stream->seek(position, 0);
    stream->writeUInt32(uint32_t(length));
    stream->seek(end, 0);
    return length;
}

uint32_t VstSizedBlock::beginRead()
{
    position = stream->tell();
    uint32_t length = 0;
    if (!stream->readUInt32(&length))
        length = 0;
    position += int64_t(length) + 4;
    return length;
}

int64_t VstSizedBlock::skipToEnd()
{
    return stream->seek(position, 0);
}
