/*
 * Sets up and empties a voice's buffer ring. reset puts the private view in slot 0, so that
 * reading can start there before disk buffers follow; returnBuffers hands the disk buffers back to
 * the pool. The view's keep flag keeps it out of the pool, since the destructor deletes it.
 */
#include "engine/streaming/afsaccessor.h"

#include "engine/streaming/afsbuffer.h"
#include "engine/streaming/afsbufferpool.h"

AFsAccessor::AFsAccessor(int32_t number, AFsBufferPool* owner) : pool(owner), index(number)
{
    view = new AFsBuffer;
    if (view)
        view->keep = 1;
}

AFsAccessor::~AFsAccessor()
{
    returnBuffers();
    delete view;
}

void AFsAccessor::returnBuffers()
{
    for (auto& slot : ring)
    {
        // The exchange empties the slot as it reads it, so a second call gives no buffer back
        // twice.
        AFsBuffer* buffer = slot.exchange(nullptr, std::memory_order_acq_rel);
        if (buffer && !buffer->keep && pool)
            pool->returnBuffer(buffer);
    }
    writeIndex.store(0, std::memory_order_relaxed);
    readIndex.store(0, std::memory_order_relaxed);
    releaseIndex.store(0, std::memory_order_relaxed);
}

void AFsAccessor::reset(const AFsBuffer& from)
{
    view->setView(from.data, from.start, from.end);
    // Overwrites the slots without handing their buffers back, so returnBuffers has to come first.
    ring[0].store(view, std::memory_order_relaxed);
    for (int32_t i = 1; i < kRingSize; ++i)
        ring[i].store(nullptr, std::memory_order_relaxed);
    writeIndex.store(1, std::memory_order_relaxed);
    readIndex.store(0, std::memory_order_relaxed);
    releaseIndex.store(0, std::memory_order_relaxed);
    loopSlot.store(0, std::memory_order_relaxed);
    loopCount = 0;
    loopOffset.store(0, std::memory_order_relaxed);
    closing.store(0, std::memory_order_relaxed);
    releaseRequested = 0;
    ended.store(0, std::memory_order_relaxed);
    fullyLoaded = 0;
    loopBeyondPreload.store(0, std::memory_order_relaxed);
    inCrossfade = 0;
    looping.store(0, std::memory_order_relaxed);
    wrapped = 0;
    tuningOffset.store(0.0, std::memory_order_relaxed);
    blockEnd = kBlockEndUnknown;
}
