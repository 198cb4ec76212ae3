/*
 * Serves reads from one held block and otherwise asks the source for a block at a time. A read
 * first uses up the held bytes, then fetches whole blocks directly into the caller's memory, and
 * loads the block again for the tail. It never repositions the source, so it relies on the source
 * standing bufferCount bytes past position; seek and flush bring the two together again when they
 * drop the block. Moving the source from outside between reads breaks this.
 */
#include "io/streams/fblockstreamreader.h"

#include <algorithm>
#include <cstring>

#include "base/streams/cmbuffer.h"

CM_DEFINE_CLASS(FBlockStreamReader, FStream)

FBlockStreamReader::FBlockStreamReader(FStream* source, int32_t blockSize)
    : source(source), block(blockSize > 0 ? new CmBuffer(static_cast<uint32_t>(blockSize)) : nullptr)
{
    // The reader keeps its own byte order (0 when made): unlike the buffered
    // stream it does not take its source's.
    if (source)
    {
        source->addRef();
        position = source->tell();
    }
}

FBlockStreamReader::FBlockStreamReader(const FBlockStreamReader& other)
    : FStream(other), source(other.source),
      block(other.blockSize() > 0 ? new CmBuffer(static_cast<uint32_t>(other.blockSize())) : nullptr),
      position(other.position)
{
    if (source)
        source->addRef();
}

FBlockStreamReader::~FBlockStreamReader()
{
    if (source)
        source->release();
    if (block)
        block->release();
}

int64_t FBlockStreamReader::blockSize() const
{
    return block ? block->getSize() : 0;
}

void FBlockStreamReader::forgetBlock()
{
    bufferOffset = 0;
    bufferCount = 0;
}

void FBlockStreamReader::flush()
{
    if (!source)
        return;
    source->flush();
    forgetBlock();
    position = source->tell();
}

int64_t FBlockStreamReader::read(void* buffer, int64_t count)
{
    if (!buffer || count <= 0 || !source)
        return 0;
    auto* dst = static_cast<uint8_t*>(buffer);
    const int64_t size = blockSize();

    const int64_t served = std::min<int64_t>(count, bufferCount);
    if (served > 0)
        std::memcpy(dst, block->getData() + bufferOffset, static_cast<size_t>(served));
    bufferOffset += static_cast<int32_t>(served);
    bufferCount -= static_cast<int32_t>(served);
    int64_t total = served;

    // Whole blocks straight into the destination. The held block no longer
    // ends at the position afterwards, so it is forgotten.
    bool sourceEnded = false;
    // With a block or more still wanted, the held bytes are used up, so the source stands exactly
    // where the destination continues.
    while (size > 0 && count - total >= size)
    {
        const int64_t got = source->read(dst + total, size);
        if (got <= 0)
        {
            sourceEnded = true;
            break;
        }
        forgetBlock();
        total += got;
    }

    // With blocks of 100 bytes and none held, a read of 250 takes 200 directly, then loads 100,
    // copies 50 and leaves bufferOffset and bufferCount at 50. The loop repeats when the source
    // delivers less than the tail needs.
    while (!sourceEnded && size > 0 && count - total > 0 && count - total < size)
    {
        const int64_t got = source->read(block->getData(), size);
        if (got <= 0)
            break;
        const int64_t n = std::min(count - total, got);
        std::memcpy(dst + total, block->getData(), static_cast<size_t>(n));
        bufferOffset = static_cast<int32_t>(n);
        bufferCount = static_cast<int32_t>(got - n);
        total += n;
    }

    position += total;
    return total;
}

int64_t FBlockStreamReader::seek(int64_t offset, int32_t mode)
{
    int64_t distance = 0;
    if (mode == 0)
        distance = offset - position;
    else if (mode == 1)
        distance = offset;
    else
        return -1;

    // With bufferOffset and bufferCount at 50 and position 250, targets 200 to 300 stay in the
    // block. The far end is included because the source already stands there.
    if ((distance >= 0 && distance <= bufferCount) || (distance < 0 && -distance <= bufferOffset))
    {
        bufferOffset += static_cast<int32_t>(distance);
        bufferCount -= static_cast<int32_t>(distance);
        position += distance;
        return position;
    }
    position += distance;
    // An absolute seek, because the source is ahead of the old position by the bytes still held.
    if (source)
        source->seek(position, 0);
    forgetBlock();
    return position;
}
