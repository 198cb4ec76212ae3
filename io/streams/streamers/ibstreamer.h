#pragma once
// IBStreamer: the typed value layer over any IBStream, including streams of
// outside components. It takes no reference: the caller keeps the stream
// alive. Failures of the stream show as 0 bytes, position -1 (seek) or
// position 0 (tell).

#include "base/streams/fstreamer.h"

class IBStream;

class IBStreamer : public FStreamer
{
public:
    explicit IBStreamer(IBStream* stream) : stream(stream) {}

    // Counts are cut to their low 32 bits.
    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* data, int64_t count) override;
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override;

private:
    IBStream* stream;
};
