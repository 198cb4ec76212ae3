#pragma once
// FCharBuffer: a destination and its capacity, filled with strncpy rules.

#include <cstdint>

struct FCharBuffer
{
    char* destination = nullptr;
    int32_t capacity = 0;

    // strncpy of min(count, capacity) characters: a shorter text pads the
    // rest of that count with zero bytes; a text of that length or longer
    // leaves the destination unterminated. Nothing for a null text or
    // destination, or a count below 1.
    void copyFrom(const char* text, int32_t count);
};
