#pragma once
// FCompressionStream: packs what is written to it onto a wrapped stream, or
// unpacks what is read from the wrapped stream, through a compression engine.
// It adds no header, length or framing of its own: the wrapped stream holds
// exactly what the engine's compressor produced. A stream is opened for one
// direction. Packed output is complete only once the compressor finished,
// which happens at finish() or when the last reference goes.
//
// Seeking is done by reading (unless the decompressor can seek): forward
// seeks unpack and drop bytes; a seek to an earlier position rewinds to the
// start and stays there.
//
// The whole-stream tools at the end work on this stream; all move data in
// blocks of 65536 bytes.

#include <cstdint>

#include "base/streams/fstream.h"

class FCompressionEngine;
class FMemoryStream;
class FUID;
class ICompressor;
class IDecompressor;

class FCompressionStream : public FStream
{
public:
    // Takes a reference on the stream (null allowed) and on the engine; a
    // null engine means the default engine (findDefaultCompressionEngine).
    FCompressionStream(FStream* stream, FCompressionEngine* engine);
    // The engine registered under engineClass, when that is a compression
    // engine; otherwise none.
    FCompressionStream(FStream* stream, const FUID& engineClass);
    // The same wrapped stream and engine, not opened.
    FCompressionStream(const FCompressionStream& other);
    // Finishes a compressor, closes a decompressor, releases the engine and
    // the wrapped stream.
    ~FCompressionStream() override;

    // No class record of its own: the stream cannot be made by class name.
    const char* getClassName() const override { return "FCompressionStream"; }
    bool isClass(const char* name) const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override { return new FCompressionStream(*this); }

    // False without an engine, when the engine gives no compressor, when the
    // stream is already open, or when the compressor cannot start.
    bool openForWriting(float quality);
    // Keeps unpackedSize (-1 when unknown); false without an engine, when the
    // engine gives no decompressor, when the stream is already open, or when
    // the decompressor cannot start.
    bool openForReading(int64_t unpackedSize);
    // Completes the packed data now and ends the compressor; true when the
    // packed data is complete on the wrapped stream. Later writes give 0.
    bool finish();

    FCompressionEngine* getEngine() const { return engine; }
    FStream* getStream() const { return stream; }
    int64_t getUnpackedSize() const { return unpackedSize; }

    void rewind() override;

    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    // Unpacked bytes: the count (0 at the end of the data), or -1 when the
    // packed data is corrupt or cut short; the position moves by the count.
    int64_t read(void* buffer, int64_t count) override;
    // count, or 0 when there is no compressor or it could not take the data.
    int64_t write(const void* data, int64_t count) override;
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position; }

private:
    // Reads and drops up to count bytes; stops early at a read that brings
    // nothing.
    void skip(int64_t count);
    static FCompressionEngine* takeEngine(FCompressionEngine* engine);

    FStream* stream = nullptr;
    FCompressionEngine* engine = nullptr;
    ICompressor* compressor = nullptr;
    IDecompressor* decompressor = nullptr;
    int64_t unpackedSize = -1;
    int64_t position = 0;
};

class UProgressHook;

// Packs the rest of source onto target as one packed stream (default engine
// when engine is null). False when no compressor starts, a write is not
// taken whole, the packed data cannot be completed or the hook is cancelled.
// With a hook, the bytes read so far divided by its scale are its progress.
bool compressStream(FStream* source, FStream* target, FCompressionEngine* engine, float quality,
                    UProgressHook* hook = nullptr);
// Unpacks source onto target in steps of stepSize bytes (65536 when <= 0).
// False when no decompressor starts, the packed data is corrupt or cut short,
// target takes less than it is given or the hook is cancelled.
bool decompressStream(FStream* source, FStream* target, FCompressionEngine* engine, UProgressHook* hook = nullptr,
                      int32_t stepSize = 0);
// Packed size / unpacked size of about the first 8 KiB of source (read from
// its position); 1 when nothing could be read or packed.
float measureCompressionRatio(FStream* source, FCompressionEngine* engine, float quality);

// Random access to a packed stream of known size: a compression stream with
// an unpacked size above 0 is unpacked into memory (growing only as data
// arrives, so a stated size costs no more than the real data); any other
// stream is used as it is. Kept on the stack; holds no reference on the
// given stream.
class FUnpackedSource
{
public:
    explicit FUnpackedSource(FStream* stream);
    FUnpackedSource(const FUnpackedSource&) = delete;
    FUnpackedSource& operator=(const FUnpackedSource&) = delete;
    ~FUnpackedSource();

    // The memory stream (at 0) when there is one, else the given stream.
    FStream* getStream() const;

private:
    FStream* stream;
    FMemoryStream* memory = nullptr;
};

// Process-wide switch, on at start: whether a missing compression engine for
// a packed resource-file entry is shown to the user.
void setShowCompressionErrors(bool show);
bool getShowCompressionErrors();
