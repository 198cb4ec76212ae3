#pragma once
// VstSizedBlock: frames a chunk as a 32-bit byte length followed by exactly
// that many bytes; the length does not count itself and is written in the
// stream's byte order (big-endian in program and bank data). Blocks nest
// freely. A value object on the caller's stack, bound to one stream.

#include <cstdint>

class VstFileStream;

class VstSizedBlock
{
public:
    explicit VstSizedBlock(VstFileStream* stream) : stream(stream) {}

    // Remembers the position and writes a 32-bit 0 as the length's place;
    // the write's result.
    bool beginWrite();
    // Writes the length of everything after the placeholder into it and
    // returns to where the stream was; the length, or 0 when no block was
    // begun.
    int64_t endWrite();
    // Reads the length (0 when it cannot be read) and remembers where the
    // block ends; the length.
    uint32_t beginRead();
    // Seeks to the end of the block begun with beginRead; the seek's answer.
    int64_t skipToEnd();

    // The remembered position (the length's place, or the block's end after
    // beginRead); -1 before a block was begun.
    int64_t getPosition() const { return position; }

private:
    VstFileStream* stream;
    int64_t position = -1;
};
