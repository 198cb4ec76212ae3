/*
 * Keeps one streamer's disk buffers on a free list and the shared start buffers on a second,
 * locked list. setStreamCount only stores a target; takeBuffer and returnBuffer both call resize,
 * which moves the buffer count towards it. getStartBuffer adds a reference to a matching start
 * buffer or reads a new one within the memory budget, and releaseStartBuffer unlinks a start
 * buffer when its last reference goes.
 */
#include "engine/streaming/afsbufferpool.h"

#include <algorithm>
#include <new>

#include "base/object/cmref.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsbuffer.h"
#include "engine/streaming/afsstartbuffer.h"
#include "plugin/memory/countedallocators.h"

std::atomic<int64_t> AFsBufferPool::budget{0};
std::atomic<uint8_t> AFsBufferPool::lowMemoryArmed{0};
std::atomic<uint8_t> AFsBufferPool::lowMemoryRanOut{0};

AFsBufferPool::AFsBufferPool(AFileStreamer* owner, int32_t streamCount) : streamer(owner)
{
    setStreamCount(streamCount);
}

AFsBufferPool::~AFsBufferPool()
{
    destroyFreeBuffers(INT32_MAX);
    while (startBuffers)
    {
        // The link is read first, as the release may destroy the buffer.
        AFsStartBuffer* next = startBuffers->next;
        startBuffers->release();
        startBuffers = next;
    }
}

void AFsBufferPool::setStreamCount(int32_t n)
{
    // 0 is kept apart from the clamp because resize takes it as no buffers at all; 5 becomes 16
    // and 600 becomes 512.
    targetStreams = n == 0 ? 0 : std::clamp(n, kMinStreams, kMaxStreams);
}

void AFsBufferPool::destroyFreeBuffers(int32_t count)
{
    // Stops when the free list runs out, so buffers in use survive even a count of INT32_MAX.
    while (freeList && count-- > 0)
    {
        AFsBuffer* buffer = freeList;
        freeList = buffer->next;
        delete buffer;
        allocated.fetch_sub(1, std::memory_order_relaxed);
        freeCount.fetch_sub(1, std::memory_order_relaxed);
    }
}

void AFsBufferPool::resize()
{
    if (resizing)
        return;
    resizing = 1;
    if (!streamer || streamer->getPreloadFrames() >= AFileStreamer::kWholeSample || targetStreams == 0)
    {
        destroyFreeBuffers(INT32_MAX);
        servedStreams = allocated.load(std::memory_order_relaxed) / kBuffersPerStream;
        resizing = 0;
        return;
    }
    servedStreams = allocated.load(std::memory_order_relaxed) / kBuffersPerStream;
    // With 48 buffers allocated and a target of 20 streams, 16 are served, the difference is 4 and
    // 12 buffers are made in one block.
    const int32_t difference = targetStreams - servedStreams;
    if (difference > 0)
    {
        // The new buffers share one block of pages: one system call each way
        // for all of them, and a page is only mapped once a buffer fills it.
        const int32_t count = difference * kBuffersPerStream;
        const int32_t size = streamer->getBufferSize();
        auto* block = new (std::nothrow) AFsPageBlock;
        if (block)
        {
            block->bytes = size_t(count) * size_t(size);
            block->memory = static_cast<uint8_t*>(countedNewPages(block->bytes));
        }
        for (int32_t i = 0; block && block->memory && i < count; ++i)
        {
            auto* buffer = new AFsBuffer(block->memory + size_t(i) * size_t(size), size, block);
            if (!buffer)
                break;
            buffer->next = freeList;
            freeList = buffer;
            allocated.fetch_add(1, std::memory_order_relaxed);
            freeCount.fetch_add(1, std::memory_order_relaxed);
        }
        // A block no buffer could be made in goes back at once.
        if (block && block->buffers == 0)
        {
            countedDeletePages(block->memory, block->bytes);
            delete block;
        }
    }
    else if (difference < 0)
        destroyFreeBuffers(-difference * kBuffersPerStream);
    // Counted again from what exists, since allocation may have failed or too few buffers were
    // free to destroy.
    servedStreams = allocated.load(std::memory_order_relaxed) / kBuffersPerStream;
    resizing = 0;
}

AFsBuffer* AFsBufferPool::takeBuffer()
{
    resize();
    if (!freeList)
    {
        // The flag stays up until takeShortage collects it.
        shortage.store(1);
        freeCount.store(0, std::memory_order_relaxed);
        return nullptr;
    }
    AFsBuffer* buffer = freeList;
    freeList = buffer->next;
    buffer->next = nullptr;
    freeCount.fetch_sub(1, std::memory_order_relaxed);
    return buffer;
}

void AFsBufferPool::returnBuffer(AFsBuffer* buffer)
{
    if (!buffer || buffer->keep)
        return;
    buffer->next = freeList;
    freeList = buffer;
    freeCount.fetch_add(1, std::memory_order_relaxed);
    // Finishes a reduction that had to wait for buffers in use.
    resize();
}

bool AFsBufferPool::canGiveBuffer() const
{
    // The free count stands for the free list, which only the streamer
    // walks.
    const int32_t target = targetStreams.load(std::memory_order_relaxed);
    const int32_t served = servedStreams.load(std::memory_order_relaxed);
    // Below the target resize can still make buffers, so an empty free list does not matter; at
    // the target one has to be free. Above it the answer is no, as resize destroys free buffers
    // until the surplus is gone.
    return target > served || (target == served && freeCount.load(std::memory_order_relaxed) > 0);
}

AFsStartBuffer* AFsBufferPool::getStartBuffer(AFileStream* file, int64_t frames, int64_t offset)
{
    if (!file || frames <= 0)
        return nullptr;
    const char* path = file->getPath().getString();
    if (!path)
        path = "";
    {
        std::lock_guard<std::mutex> hold(startBufferLock);
        for (AFsStartBuffer* item = startBuffers; item; item = item->next)
        {
            // The key holds frames + 1, the count the buffer is created with.
            if (item->matches(path, frames + 1, offset))
            {
                item->addRef();
                return item;
            }
        }
    }
    const int32_t bytesPerFrame = file->getBytesPerFrame();
    const int64_t bytes = (frames + 1) * bytesPerFrame;
    const int64_t limit = budget.load();
    if (limit != 0)
    {
        // With 1500000 left, a request for 2000000 bytes is refused and leaves 1, so even a small
        // request fails after it. A rest below kMinBudget refuses requests that would still fit.
        if (limit < kMinBudget || limit < bytes)
        {
            // Spent: later requests are refused too (0 would lift the limit).
            if (limit >= kMinBudget)
                budget.store(1);
            lowMemoryRanOut.store(1);
            return nullptr;
        }
        budget.store(limit - bytes);
    }
    CmRef<AFsStartBuffer> made = CmRef<AFsStartBuffer>::adopt(new AFsStartBuffer(frames + 1, bytesPerFrame));
    // An object without data is released here by CmRef, before it could reach the list.
    if (!made || !made->data)
        return nullptr;
    AFsStartBuffer* created = made.detach();  // the list of start buffers holds it
    created->setPath(path);
    created->start = offset;
    created->end = offset + frames;
    file->readIntoBuffer(offset, frames + 1, created->data);
    created->loaded = 1;
    std::lock_guard<std::mutex> hold(startBufferLock);
    created->next = startBuffers;
    startBuffers = created;
    startBufferBytes.fetch_add(created->size, std::memory_order_relaxed);
    startBufferCount.fetch_add(1, std::memory_order_relaxed);
    return created;
}

void AFsBufferPool::releaseStartBuffer(AFsStartBuffer* startBuffer)
{
    if (!startBuffer)
        return;
    {
        std::lock_guard<std::mutex> hold(startBufferLock);
        // Decided under the lock, so getStartBuffer cannot add a reference between the count and
        // the unlinking.
        if (startBuffer->getRefCount() > 1)
        {
            startBuffer->release();
            return;
        }
        // link points at the pointer that leads to the item, so the head of the list needs no case
        // of its own.
        for (AFsStartBuffer** link = &startBuffers; *link; link = &(*link)->next)
        {
            if (*link == startBuffer)
            {
                *link = startBuffer->next;
                break;
            }
        }
        startBufferBytes.fetch_sub(startBuffer->size, std::memory_order_relaxed);
        startBufferCount.fetch_sub(1, std::memory_order_relaxed);
    }
    // Unlinked: nothing else can reach it, so its memory goes back unlocked.
    startBuffer->release();
}
