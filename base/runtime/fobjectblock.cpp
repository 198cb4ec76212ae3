/*
 * Reserves both arrays while the members are initialized; 16-byte items take 65535 * 16 = 1048560
 * bytes of data.
 */
#include "base/runtime/fobjectblock.h"

#include <cstdlib>

FObjectBlock::FObjectBlock(uint16_t itemSize)
    : indexTable(static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * kItemCount))),
      data(std::malloc(size_t(itemSize) * kItemCount)), itemSize(itemSize)
{
}

FObjectBlock::~FObjectBlock()
{
    std::free(indexTable);
    std::free(data);
}
