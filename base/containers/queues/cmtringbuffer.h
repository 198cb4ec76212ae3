#pragma once

#include <atomic>
#include <cstdint>
#include <new>

template<class T>
class CmTLockFreeQueue;

// Fixed-capacity ring storage for one producer thread and one consumer
// thread. The ring is empty when the read index equals the write index and
// full when the slot after the write index is the read index, so one slot
// always stays free: a ring of `size` slots holds at most size - 1 values.
//
// Each index has a single writer: the producer alone moves the write index,
// the consumer alone the read index. Each side publishes its index with a
// release store after touching the slot and reads the other side's index
// with an acquire load, so neither ever sees an index ahead of the data.
template<class T>
class CmTRingBuffer
{
public:
    // A size of 0 or less, or storage that cannot be had, gives a ring of
    // size 0 that takes nothing.
    explicit CmTRingBuffer(int32_t size);
    CmTRingBuffer(const CmTRingBuffer&) = delete;
    CmTRingBuffer& operator=(const CmTRingBuffer&) = delete;
    virtual ~CmTRingBuffer();

    int32_t getSize() const { return size; }

private:
    friend class CmTLockFreeQueue<T>;

    // The next slot, wrapping to 0 after the last; no division.
    int32_t advance(int32_t index) const
    {
        index += 1;
        return index == size ? 0 : index;
    }

    T* storage = nullptr;
    int32_t size = 0;
    std::atomic<int32_t> writeIndex{0};
    std::atomic<int32_t> readIndex{0};
};

template<class T>
CmTRingBuffer<T>::CmTRingBuffer(int32_t slots)
{
    if (slots > 0)
    {
        storage = new (std::nothrow) T[slots]();
        if (storage)
            size = slots;
    }
}

template<class T>
CmTRingBuffer<T>::~CmTRingBuffer()
{
    delete[] storage;
    storage = nullptr;
    size = 0;
    writeIndex.store(0, std::memory_order_relaxed);
    readIndex.store(0, std::memory_order_relaxed);
}
