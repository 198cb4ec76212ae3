/*
 * Connects zlib's deflate and inflate to the engine interfaces, and registers the engine at
 * start-up through a static hook. The compressor gathers packed bytes in one output block and
 * writes it to the target when it fills; finish sends the rest. The decompressor refills one input
 * block from its source when inflate has used it up. Neither takes a reference on its stream, so
 * the stream must outlive the run, and a new init is accepted only after finish or close.
 */
#include "io/streams/compression/pzlibengine.h"

#include <cmath>
#include <cstdlib>

#include "base/hooks/fpreinitializer.h"
#include "base/streams/fstream.h"
#include "io/components/registry/fcomponentregistry.h"

// Constant initialisation makes the id valid before the dynamic initialiser of zlibHook can hand
// its address to the registry.
constinit const FUID PZlibEngine::classId(0x443752F1, 0x5680439C, 0xAC5CB48A, 0x13A8D6DE);

namespace
{

// The version text handed to the zlib initialisation; any 1.x library
// accepts it.
constexpr const char* kZlibVersion = "1.1.3";

voidpf allocateArray(voidpf, uInt items, uInt size)
{
    if (size != 0 && items > SIZE_MAX / size)
        return Z_NULL;
    return std::calloc(items, size);
}

void releaseArray(voidpf, voidpf address)
{
    std::free(address);
}

int32_t registrations = 0;

FPreInitializer zlibHook(&registerZlibCompressor, "PZlibCompressor", 0);

}  // namespace

bool registerZlibCompressor()
{
    if (registrations == 0)
    {
        FComponentRegistry* registry = FComponentRegistry::getInstance();
        // The count rises only on success, so a call made without a registry leaves it at 0 and a
        // later call tries again.
        if (registry &&
            registry->registerComponent(PZlibEngine::kCategory, PZlibEngine::kComponentName, PZlibEngine::kCardinality,
                                        &PZlibEngine::createInstance, &PZlibEngine::classId))
            ++registrations;
    }
    return true;
}

CmObject* PZlibEngine::createInstance(FUnknown*, FComponentDescription*)
{
    return new PZlibEngine;
}

int32_t getZlibRegistrationCount()
{
    return registrations;
}

ICompressor* PZlibEngine::createCompressor()
{
    return new PZLibComp;
}

IDecompressor* PZlibEngine::createDecompressor()
{
    return new PZLibDecomp;
}

// ----- compressor ------------------------------------------------------------

PZLibComp::PZLibComp() : output(kBufferSize)
{
    zs.zalloc = &allocateArray;
    zs.zfree = &releaseArray;
    zs.opaque = this;
}

PZLibComp::~PZLibComp()
{
    if (started)
        deflateEnd(&zs);
}

int PZLibComp::levelForQuality(float quality)
{
    // Written as a negated test so that NaN also gives level 0, which stores without compressing.
    if (!(quality > 0.0f))
        return 0;
    if (quality >= 1.0f)
        return 9;
    // Truncated: 0.5 gives 4.5 and so level 4, 0.99 gives 8.91 and so level 8; level 9 needs 1.0
    // or more.
    return static_cast<int>(quality * 9.0f);
}

bool PZLibComp::init(FStream* stream, float quality)
{
    if (started || !stream || output.getSize() != kBufferSize)
        return false;
    target = stream;
    zs.next_out = output.getData();
    zs.avail_out = kBufferSize;
    started = deflateInit_(&zs, levelForQuality(quality), kZlibVersion, sizeof(z_stream)) == Z_OK;
    return started;
}

bool PZLibComp::drainOutput()
{
    const int64_t filled = kBufferSize - zs.avail_out;
    const bool whole = filled == 0 || target->write(output.getData(), filled) == filled;
    zs.next_out = output.getData();
    zs.avail_out = kBufferSize;
    return whole;
}

bool PZLibComp::write(const void* data, int32_t count)
{
    if (!started || count < 0 || (!data && count > 0))
        return false;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = static_cast<uInt>(count);
    while (zs.avail_in > 0)
    {
        if (deflate(&zs, Z_NO_FLUSH) != Z_OK)
            return false;
        // Drained only when full, so packed data may wait here until finish. Draining at once also
        // gives the next deflate call room, without which it could make no progress.
        if (zs.avail_out == 0 && !drainOutput())
            return false;
    }
    return true;
}

bool PZLibComp::finish()
{
    if (!started)
        return false;
    bool ok = false;
    for (;;)
    {
        const int result = deflate(&zs, Z_FINISH);
        // Deflate still has output that did not fit, so the block is emptied and Z_FINISH repeated
        // until Z_STREAM_END. A short write leaves the loop with ok still false.
        if (result == Z_OK || (result == Z_BUF_ERROR && zs.avail_out == 0))
        {
            if (!drainOutput())
                break;
            continue;
        }
        if (result == Z_STREAM_END)
            ok = drainOutput();
        break;
    }
    deflateEnd(&zs);
    started = false;
    return ok;
}

// ----- decompressor ----------------------------------------------------------

PZLibDecomp::PZLibDecomp() : input(kBufferSize)
{
    zs.zalloc = &allocateArray;
    zs.zfree = &releaseArray;
    zs.opaque = this;
}

PZLibDecomp::~PZLibDecomp()
{
    if (started)
        inflateEnd(&zs);
}

bool PZLibDecomp::init(FStream* stream)
{
    if (started || !stream || input.getSize() != kBufferSize)
        return false;
    source = stream;
    const int64_t got = source->read(input.getData(), kBufferSize);
    if (got <= 0)
        return false;
    zs.next_in = input.getData();
    zs.avail_in = static_cast<uInt>(got);
    ended = false;
    started = inflateInit_(&zs, kZlibVersion, sizeof(z_stream)) == Z_OK;
    return started;
}

int32_t PZLibDecomp::read(void* buffer, int32_t count)
{
    if (!started || !buffer || count <= 0 || ended)
        return 0;
    zs.next_out = static_cast<Bytef*>(buffer);
    zs.avail_out = static_cast<uInt>(count);
    while (zs.avail_out > 0)
    {
        if (zs.avail_in == 0)
        {
            const int64_t got = source->read(input.getData(), kBufferSize);
            if (got <= 0)
                return -1;  // the source ended inside the zlib stream
            zs.next_in = input.getData();
            zs.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&zs, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
        {
            // The source is read in blocks, so it may already stand beyond the end of the zlib
            // data. Later reads give 0.
            ended = true;
            break;
        }
        if (result != Z_OK)
            return -1;
    }
    // Short only at the end of the data: a request for 1000 bytes with room for 300 left returns
    // 700.
    return count - static_cast<int32_t>(zs.avail_out);
}

bool PZLibDecomp::close()
{
    if (!started)
        return false;
    started = false;
    return inflateEnd(&zs) == Z_OK;
}
