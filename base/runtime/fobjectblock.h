#pragma once
// FObjectBlock: room for kItemCount items of one size reserved in one go,
// with an index table of one 16-bit entry per item. The block only reserves:
// handing items out is left to its owner.

#include <cstdint>

class FObjectBlock
{
public:
    static constexpr int32_t kItemCount = 65535;

    // Takes the index table and the data from the heap; either is null when
    // the heap refuses it.
    explicit FObjectBlock(uint16_t itemSize);
    FObjectBlock(const FObjectBlock&) = delete;
    FObjectBlock& operator=(const FObjectBlock&) = delete;
    // Frees the index table and the data.
    ~FObjectBlock();

    uint16_t* getIndexTable() const { return indexTable; }
    void* getData() const { return data; }
    uint16_t getItemSize() const { return itemSize; }
    // The two bookkeeping counters, both 0 after construction.
    uint16_t getCounter(int32_t which) const { return which == 0 ? counters[0] : counters[1]; }

private:
    uint16_t* indexTable;
    void* data;
    uint16_t counters[2] = {0, 0};
    uint16_t itemSize;
};
