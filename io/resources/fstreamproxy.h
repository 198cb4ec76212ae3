#pragma once
// FStreamProxy: a stream that shows a window of another stream: the bytes
// from the window start up to the start + length (to the end of the other
// stream when the length is 0 or less). Positions are relative to the window
// start. Every transfer first puts the underlying stream at the window's own
// position, so several windows over one stream can be used alternately (by
// one thread at a time); reads and writes never pass the window's end.
//
// The underlying stream is neither counted nor released: its owner keeps it
// open for as long as the window is used. Any start and length are safe: the
// window's arithmetic saturates at the 64-bit limits (a window past the end
// of its stream simply reads nothing).

#include <cstdint>

#include "base/streams/fstream.h"

class FStreamProxy : public FStream
{
    CM_DECLARE_CLASS(FStreamProxy, FStream)
public:
    // A window without underlying stream: every transfer gives -1.
    FStreamProxy() = default;
    // Takes over the stream's swap flag and file type; the position is the
    // window start.
    FStreamProxy(FStream* stream, int64_t start, int64_t length);
    // A window over the same stream with the same start, position and length.
    FStreamProxy(const FStreamProxy& other);
    FStreamProxy& operator=(const FStreamProxy&) = delete;

    // Back to the window start.
    void rewind() override;
    void flush() override;

    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    // At most the bytes left in the window: 0 at its end, -1 without
    // underlying stream, when the position lies past the end or when the
    // underlying stream cannot be positioned.
    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* data, int64_t count) override;
    // Mode 0 from the window start, 1 from the position, 2 from the window
    // end; any other mode goes to the window start. The target is kept inside
    // the window. With a length of 0 or less, mode 2 is relative to the end
    // of the underlying stream. Returns the position relative to the window
    // start, -1 on failure.
    int64_t seek(int64_t offset, int32_t mode) override;
    // The position relative to the window start; -1 without stream.
    int64_t tell() override;

    FStream* getStream() const { return stream; }
    int64_t getStart() const { return start; }
    int64_t getLength() const { return length; }

private:
    // Start + length, saturated at the 64-bit limit; the limit itself when
    // the window runs to the end of the underlying stream.
    int64_t windowEnd() const;
    // The count a transfer may move from the current position, or -1 when
    // the window cannot take any.
    int64_t limitCount(int64_t count);

    FStream* stream = nullptr;
    int64_t start = 0;
    int64_t position = 0;
    int64_t length = 0;
};
