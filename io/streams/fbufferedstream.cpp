/*
 * Puts one block of memory between a caller and a source, addressed by a block index and the
 * offset of the position in that block. Valid bytes run from the block's start to its fill
 * position, and dirtyStart marks where changed bytes begin. Small reads and writes advance through
 * seek, which notices a change of block, flushes the old one in write-back mode and empties the
 * memory. Each transfer positions the source itself, since loading, gap filling and flushing all
 * move it.
 */
#include "io/streams/fbufferedstream.h"

#include <algorithm>
#include <cstring>

#include "base/containers/cmbufferpool.h"
#include "base/streams/cmbuffer.h"
#include "io/progress/uprogresshook.h"

CM_DEFINE_CLASS(FBufferedStream, FStream)

namespace
{

// A pool may hand out a larger block than requested, so the offset arithmetic uses the block's
// real size.
CmBuffer* makeBlock(int32_t size, CmBufferPool* pool)
{
    if (size <= 0)
        return nullptr;
    if (pool)
        return pool->obtain(size);
    return new CmBuffer(static_cast<uint32_t>(size));
}

}  // namespace

FBufferedStream::FBufferedStream(FStream* source, int32_t blockSize, bool writeBack, CmBufferPool* pool)
    : block(makeBlock(blockSize, pool)), writeBack(writeBack), pool(pool)
{
    setSource(source);
}

FBufferedStream::FBufferedStream(const FBufferedStream& other)
    : FStream(other), block(makeBlock(static_cast<int32_t>(other.blockSize()), other.pool)), writeBack(other.writeBack),
      pool(other.pool)
{
    setSource(other.source);
    // setSource took the source's own position, which may differ from the other stream's because
    // of buffering, so position and index are set again.
    position = other.position;
    if (blockSize() > 0 && position >= 0)
        blockIndex = position / blockSize();
    if (block)
        block->rewind();
}

FBufferedStream::~FBufferedStream()
{
    setSource(nullptr);
    if (!block)
        return;
    // The pool is held without a reference, so it must outlive this stream.
    if (pool)
        pool->recycle(block);
    else
        block->release();
}

int64_t FBufferedStream::blockSize() const
{
    return block ? block->getSize() : 0;
}

bool FBufferedStream::hasBuffer() const
{
    return blockSize() != 0;
}

void FBufferedStream::setSource(FStream* newSource)
{
    // The new reference comes first so that setting the same stream again cannot destroy it in
    // between.
    if (newSource)
        newSource->addRef();
    if (source)
        source->release();
    source = newSource;
    if (source)
        setSwapFlag(source->getSwapFlag());
    position = source ? source->tell() : 0;
    blockIndex = (blockSize() > 0 && position >= 0) ? position / blockSize() : 0;
    if (block)
        block->rewind();
    dirty = false;
    dirtyStart = 0;
}

void FBufferedStream::flush()
{
    if (!writeBack || !dirty || !block || !source)
        return;
    const uint32_t fill = block->getFillPosition();
    if (static_cast<uint32_t>(dirtyStart) >= fill)
        return;
    // With blocks of 100 bytes, blockIndex 2, dirtyStart 30 and a fill position of 55, this stores
    // 25 bytes at offset 230.
    source->seek(blockStart() + dirtyStart, 0);
    source->write(block->getData() + dirtyStart, fill - dirtyStart);
    dirty = false;
    dirtyStart = 0;
    block->rewind();
    source->seek(position, 0);
}

int64_t FBufferedStream::seek(int64_t offset, int32_t mode)
{
    if (mode == 0)
        position = offset;
    else if (mode == 1)
        position += offset;
    else if (mode == 2)
        return position;

    if (progressHook)
    {
        const int32_t scale = std::max(progressHook->getScale(), 1);
        progressHook->setProgress(static_cast<int32_t>(position / scale));
    }

    const int64_t size = blockSize();
    if (size > 0)
    {
        // Positions before 0 belong to no block; index -1 keeps them apart
        // from block 0.
        const int64_t newIndex = position >= 0 ? position / size : -1;
        if (newIndex != blockIndex)
        {
            // Must come before blockIndex changes: position has already moved, and flush finds the
            // old block's place only through the old index.
            if (writeBack)
                flush();
            block->rewind();
            dirty = false;
            dirtyStart = 0;
            blockIndex = newIndex;
        }
    }
    return position;
}

void FBufferedStream::fillGapTo(int64_t offset)
{
    const int64_t fill = block->getFillPosition();
    if (offset <= fill)
        return;
    uint8_t* gap = block->getData() + fill;
    int64_t got = 0;
    if (source)
    {
        source->seek(blockStart() + fill, 0);
        got = std::max<int64_t>(source->read(gap, offset - fill), 0);
        source->seek(position, 0);
    }
    std::memset(gap + got, 0, static_cast<size_t>(offset - fill - got));
    block->setFillPosition(static_cast<uint32_t>(offset));
}

int64_t FBufferedStream::read(void* buffer, int64_t count)
{
    if (!buffer || count <= 0 || !source)
        return 0;
    auto* dst = static_cast<uint8_t*>(buffer);
    const int64_t size = blockSize();

    // Without block memory size is 0, so this test fails and the source is read directly.
    if (count <= size && !writeBack)
    {
        int64_t total = 0;
        while (total < count && position >= 0)
        {
            int64_t fill = block->getFillPosition();
            const int64_t offset = position % size;
            // The valid bytes always run from the block's start. A fresh
            // block has none; one that a write started holds only what the
            // write needed. Either way the rest of the block is the source's.
            if (offset >= fill && fill < size)
            {
                source->seek(blockStart() + fill, 0);
                const int64_t got = source->read(block->getData() + fill, size - fill);
                if (got > 0)
                {
                    fill += got;
                    block->setFillPosition(static_cast<uint32_t>(fill));
                }
            }
            if (offset >= fill)
                break;
            // With blocks of 100 bytes, a read of 50 at position 180 copies 20; seek then empties
            // the block at 200, and the next pass loads it and copies 30.
            const int64_t n = std::min(fill - offset, count - total);
            std::memcpy(dst + total, block->getData() + offset, static_cast<size_t>(n));
            seek(position + n, 0);
            total += n;
        }
        return total;
    }

    // Gathered writes must reach the source first, or this read would return the old bytes there.
    if (writeBack)
        flush();
    source->seek(position, 0);
    const int64_t got = source->read(dst, count);
    seek(source->tell(), 0);
    return got;
}

int64_t FBufferedStream::write(const void* data, int64_t count)
{
    if (!data || count <= 0)
        return 0;
    const auto* src = static_cast<const uint8_t*>(data);
    const int64_t size = blockSize();

    if (count <= size)
    {
        int64_t done = 0;
        while (done < count)
        {
            if (position < 0)
                return done;
            const int64_t offset = position % size;
            fillGapTo(offset);
            // Only the lowest changed offset is kept, so a flush also stores the bytes between two
            // separate writes; fillGapTo has made those valid.
            if (!dirty || offset < dirtyStart)
                dirtyStart = static_cast<int32_t>(offset);
            const int64_t n = std::min(size - offset, count - done);
            std::memcpy(block->getData() + offset, src + done, static_cast<size_t>(n));
            dirty = true;
            if (block->getFillPosition() < offset + n)
                block->setFillPosition(static_cast<uint32_t>(offset + n));
            // The dirty flag and fill position must be set before this, because reaching the
            // block's end makes seek flush in write-back mode. With blocks of 100 bytes, 10 bytes
            // written at 95 are split into 5 and 5, and the first part is flushed here.
            seek(position + n, 0);
            done += n;
        }
        return count;
    }

    if (!source)
        return 0;
    if (writeBack)
        flush();
    source->seek(position, 0);
    const int64_t put = source->write(src, count);
    seek(source->tell(), 0);
    return put;
}
