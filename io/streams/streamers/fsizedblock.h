#pragma once
// FSizedBlock: a length-prefixed block on a streamer, used on the stack. The
// 32-bit length (in the streamer's byte order) counts the bytes after it.

#include <cstdint>

class FStreamer;

class FSizedBlock
{
public:
    explicit FSizedBlock(FStreamer* streamer) : streamer(streamer) {}

    // Remembers the position and writes a 32-bit 0 as placeholder; returns the
    // raw write's result.
    int64_t beginWrite();
    // Writes the number of bytes since the placeholder into it and returns to
    // the end; returns that length, 0 when no block was begun.
    int32_t endWrite();
    // Reads the length (0 on a short read), remembers where the block ends
    // and returns the length.
    int32_t beginRead();
    // Seeks to the end of the block read (nothing when none was begun).
    void skipToEnd();

private:
    FStreamer* streamer;
    int64_t blockPosition = -1;
};
