/*
 * Packs or unpacks data on its way through another stream, using a compressor or decompressor made
 * by an engine. A FCompressionStream holds references on both the wrapped stream and the engine,
 * and must be opened for one direction before read or write does anything. Its position counts
 * unpacked bytes. Packed output is complete only after finish(), which the destructor calls as a
 * last resort. The free functions run whole streams through such an object, and FUnpackedSource
 * unpacks one into memory.
 */
#include "io/streams/compression/fcompressionstream.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "base/object/fuid.h"
#include "base/streams/fmemorystream.h"
#include "io/progress/uprogresshook.h"
#include "io/streams/compression/fcompressionengine.h"
#include "io/streams/fstreamcounter.h"

namespace
{

constexpr int64_t kStepSize = 65536;
constexpr int64_t kMeasureBlock = 8192;

std::atomic<bool> showCompressionErrors{true};

// Only ever clears ok, so an earlier failure survives a hook that is not cancelled.
void reportProgress(UProgressHook* hook, int64_t total, bool& ok)
{
    if (!hook)
        return;
    // A scale below 1 is raised to 1, which rules out division by zero. With scale 1000, a total
    // of 196608 bytes is reported as 196; results beyond 32 bits are held at INT32_MAX.
    const int64_t scale = std::max(hook->getScale(), 1);
    hook->setProgress(static_cast<int32_t>(std::min<int64_t>(total / scale, INT32_MAX)));
    if (hook->isCanceled())
        ok = false;
}

}  // namespace

void setShowCompressionErrors(bool show)
{
    showCompressionErrors.store(show);
}

bool getShowCompressionErrors()
{
    return showCompressionErrors.load();
}

// ----- FCompressionStream ------------------------------------------------------

FCompressionEngine* FCompressionStream::takeEngine(FCompressionEngine* engine)
{
    // Either branch yields exactly one reference for the stream to release later: the lookup
    // already returns one, while a caller's engine needs its own. The result may be null, and then
    // both open methods fail.
    if (!engine)
        return findDefaultCompressionEngine();
    engine->addRef();
    return engine;
}

FCompressionStream::FCompressionStream(FStream* stream, FCompressionEngine* engine)
    : stream(stream), engine(takeEngine(engine))
{
    if (stream)
    {
        stream->addRef();
        // Typed values read or written through this object keep the byte order of the wrapped
        // stream.
        setSwapFlag(stream->getSwapFlag());
    }
}

FCompressionStream::FCompressionStream(FStream* stream, const FUID& engineClass)
    : stream(stream), engine(findCompressionEngine(engineClass))
{
    if (stream)
    {
        stream->addRef();
        setSwapFlag(stream->getSwapFlag());
    }
}

// Shares the stream and engine but does not take over an open compressor or decompressor, which
// have a single owner. The copy has to be opened itself.
FCompressionStream::FCompressionStream(const FCompressionStream& other)
    : FStream(other), stream(other.stream), engine(other.engine), unpackedSize(other.unpackedSize)
{
    if (stream)
        stream->addRef();
    if (engine)
        engine->addRef();
}

FCompressionStream::~FCompressionStream()
{
    // Must come before the releases below, because the compressor may still write its last packed
    // bytes to the stream. The result is lost here, so a caller who needs to know calls finish()
    // first.
    finish();
    if (decompressor)
    {
        decompressor->close();
        delete decompressor;
    }
    if (engine)
        engine->release();
    if (stream)
        stream->release();
}

bool FCompressionStream::isClass(const char* name) const
{
    return isSameName("FCompressionStream", name);
}

bool FCompressionStream::isKindOf(const char* name) const
{
    return isSameName("FCompressionStream", name) || FStream::isKindOf(name);
}

bool FCompressionStream::openForWriting(float quality)
{
    // One direction at a time. finish() clears the compressor, after which writing can be opened
    // again; a decompressor stays until destruction.
    if (!engine || compressor || decompressor)
        return false;
    compressor = engine->createCompressor();
    return compressor && compressor->init(stream, quality);
}

bool FCompressionStream::openForReading(int64_t size)
{
    // Stored even when opening fails. FUnpackedSource later uses it as the number of bytes to
    // unpack, and a value of 0 or less makes it leave the stream alone.
    unpackedSize = size;
    if (!engine || compressor || decompressor)
        return false;
    decompressor = engine->createDecompressor();
    return decompressor && decompressor->init(stream);
}

bool FCompressionStream::finish()
{
    if (!compressor)
        return false;
    const bool complete = compressor->finish();
    delete compressor;
    compressor = nullptr;
    return complete;
}

int64_t FCompressionStream::read(void* buffer, int64_t count)
{
    if (!decompressor || !buffer || count <= 0)
        return 0;
    // The decompressor counts in 32 bits, so a larger request comes back short. A result of -1 for
    // corrupt data is passed on and leaves position unchanged.
    const int32_t got = decompressor->read(buffer, static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
    if (got > 0)
        position += got;
    return got;
}

int64_t FCompressionStream::write(const void* data, int64_t count)
{
    if (!compressor || !data || count <= 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int64_t done = 0; done < count;)
    {
        // Splits large blocks to fit 32-bit counts: 3000000000 bytes go as 2147483647 and then
        // 852516353. If a later piece fails the result is 0 and position stays, although earlier
        // pieces were already handed over.
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(count - done, INT32_MAX));
        if (!compressor->write(bytes + done, n))
            return 0;
        done += n;
    }
    position += count;
    return count;
}

// Moves forward by unpacking and discarding: 10000 bytes are read as 4096, 4096 and 1808. Stops
// early at the end of the data or on an error, and does nothing for a negative count.
void FCompressionStream::skip(int64_t count)
{
    uint8_t scratch[4096];
    while (count > 0)
    {
        const int64_t got = read(scratch, std::min<int64_t>(count, sizeof scratch));
        if (got <= 0)
            return;
        count -= got;
    }
}

int64_t FCompressionStream::seek(int64_t offset, int32_t mode)
{
    if (decompressor && decompressor->canSeek())
    {
        position = decompressor->seek(offset, mode);
        return position;
    }
    if (mode == 1)
    {
        skip(offset);
    }
    else if (mode == 0)
    {
        if (offset < position)
        {
            rewind();
            return 0;
        }
        // At position 100, an offset of 300 unpacks and drops 200 bytes.
        skip(offset - position);
    }
    return position;
}

void FCompressionStream::rewind()
{
    if (position == 0)
        return;
    if (decompressor)
    {
        if (decompressor->canSeek())
            position = decompressor->seek(0, 0);
        // Still nonzero when the decompressor cannot seek or its seek did not reach 0. Unpacking
        // then restarts from the beginning of the wrapped stream, which requires the packed data
        // to begin there.
        if (position != 0)
        {
            decompressor->close();
            if (stream)
                stream->rewind();
            decompressor->init(stream);
        }
    }
    position = 0;
}

// ----- whole-stream tools -----------------------------------------------------

bool compressStream(FStream* source, FStream* target, FCompressionEngine* engine, float quality, UProgressHook* hook)
{
    if (!source || !target)
        return false;
    auto* packed = new FCompressionStream(target, engine);
    bool ok = packed->openForWriting(quality);
    std::vector<uint8_t> buffer(ok ? kStepSize : 0);
    int64_t total = 0;
    while (ok)
    {
        const int64_t got = source->read(buffer.data(), kStepSize);
        if (got <= 0)
            break;
        ok = packed->write(buffer.data(), got) == got;
        total += got;
        reportProgress(hook, total, ok);
    }
    // Skipped after a failed write or a cancel, so the result stays false even though release()
    // below still ends the compressor through the destructor.
    if (ok)
        ok = packed->finish();
    packed->release();
    return ok;
}

bool decompressStream(FStream* source, FStream* target, FCompressionEngine* engine, UProgressHook* hook,
                      int32_t stepSize)
{
    if (!source || !target)
        return false;
    auto* packed = new FCompressionStream(source, engine);
    bool ok = packed->openForReading(-1);
    const int64_t step = stepSize > 0 ? stepSize : kStepSize;
    std::vector<uint8_t> buffer(ok ? static_cast<size_t>(step) : 0);
    int64_t total = 0;
    while (ok)
    {
        const int64_t got = packed->read(buffer.data(), step);
        // A negative count means corrupt or truncated data and fails the call, whereas 0 is the
        // normal end and leaves ok as it was.
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        const int64_t put = target->write(buffer.data(), got);
        ok = put == got;
        total += std::max<int64_t>(put, 0);
        reportProgress(hook, total, ok);
    }
    packed->release();
    return ok;
}

// Packs a sample from the source's current position into a counter and returns packed size over
// unpacked size: 2048 bytes from 8192 give 0.25. Returns 1 when nothing could be measured. The
// source is left where reading stopped.
float measureCompressionRatio(FStream* source, FCompressionEngine* engine, float quality)
{
    if (!source)
        return 1.0f;
    auto* counter = new FStreamCounter;
    auto* packed = new FCompressionStream(counter, engine);
    bool whole = packed->openForWriting(quality);
    std::vector<uint8_t> buffer(kMeasureBlock);
    int64_t total = 0;
    // Short reads are topped up until the sample reaches 8192 bytes, and it can exceed that: reads
    // of 5000 and 8192 make 13192.
    while (whole && total < kMeasureBlock)
    {
        const int64_t got = source->read(buffer.data(), kMeasureBlock);
        if (got <= 0)
            break;
        whole = packed->write(buffer.data(), got) == got;
        total += got;
    }
    if (whole)
        whole = packed->finish();
    packed->release();
    // The counter outlives packed because the creation reference is still held here.
    const int64_t packedBytes = counter->tell();
    counter->release();
    if (!whole || total <= 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(packedBytes) / static_cast<double>(total));
}

// ----- FUnpackedSource -----------------------------------------------------------

FUnpackedSource::FUnpackedSource(FStream* stream) : stream(stream)
{
    // No reference is taken on stream, so the caller must keep it alive as long as this object is
    // used.
    if (!stream || !stream->isKindOf("FCompressionStream"))
        return;
    auto* packed = static_cast<FCompressionStream*>(stream);
    int64_t remaining = packed->getUnpackedSize();
    if (remaining <= 0)
        return;
    memory = new FMemoryStream;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(remaining, kStepSize)));
    // For 100000 bytes the requests are at most 65536 and then the rest. If the data ends early,
    // memory keeps what arrived.
    while (remaining > 0)
    {
        const int64_t got = packed->read(buffer.data(), std::min<int64_t>(remaining, kStepSize));
        if (got <= 0 || memory->write(buffer.data(), got) != got)
            break;
        remaining -= got;
    }
    // Writing left the position at the end, so readers need it back at the first byte.
    memory->rewind();
}

FUnpackedSource::~FUnpackedSource()
{
    if (memory)
        memory->release();
}

// The pointer is borrowed: the memory copy loses this object's reference when the object is
// destroyed.
FStream* FUnpackedSource::getStream() const
{
    return memory ? static_cast<FStream*>(memory) : stream;
}
