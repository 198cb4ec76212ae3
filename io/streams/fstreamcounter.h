#pragma once
// FStreamCounter: a stream that stores nothing and counts what is written to
// it, to measure how many bytes some output would take.

#include <cstdint>

#include "base/streams/fstream.h"

class FStreamCounter : public FStream
{
    CM_DECLARE_CLASS(FStreamCounter, FStream)
public:
    FStreamCounter() = default;
    FStreamCounter(const FStreamCounter& other) = default;

    // Size and position back to 0.
    void rewind() override { size = position = 0; }

    // The low 32 bits of the size.
    int32_t getSize() const { return static_cast<int32_t>(size); }
    // The highest position reached.
    int64_t getSize64() const { return size; }

    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    // Nothing to read.
    int64_t read(void*, int64_t) override { return 0; }
    // Counts count bytes without keeping them.
    int64_t write(const void* data, int64_t count) override;
    // Mode 0 from the start, 1 from the position, 2 size - offset (the offset
    // is subtracted from the end); other modes -1. Never below 0; a position
    // beyond the size raises it.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position; }

private:
    int64_t size = 0;
    int64_t position = 0;
};
