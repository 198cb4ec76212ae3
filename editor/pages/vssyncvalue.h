#pragma once
// VsSyncValue: the list of tempo-sync note lengths "1/1", "1/2", "1/4", ...
// up to "1/N" (N a power of two); entry i stands for 1/2^i. A clone is a
// plain UStringListValue with the same entries.
//
// syncEntryOf gives the entry that shows a denominator: the smallest i with
// 2^i >= n (0 for n <= 1), so 6 shows as "1/8".

#include <cstdint>

#include "gui/values/texts/ustringlistvalue.h"

class VsSyncValue : public UStringListValue
{
public:
    explicit VsSyncValue(int32_t largestDenominator);
    ~VsSyncValue() override;
    CmObject* clone() const override;

    static int32_t syncEntryOf(int32_t denominator);
};
