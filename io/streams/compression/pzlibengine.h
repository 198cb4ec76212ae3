#pragma once
// PZlibEngine: the general-purpose compression engine. Its compressor writes
// one zlib data stream (RFC 1950: header, deflate data, Adler-32 check) and
// its decompressor reads one; both move data in 65536-byte blocks. Content
// archives packed by it carry its class id, so the id must never change.
//
// The engine answers the class tests with the name "FCompressionEngine".

#include <cstdint>

#include <zlib.h>

#include "base/streams/cmbuffer.h"
#include "io/streams/compression/fcompressionengine.h"

class FComponentDescription;

class PZlibEngine : public FCompressionEngine
{
public:
    // 44 37 52 F1 56 80 43 9C AC 5C B4 8A 13 A8 D6 DE.
    static const FUID classId;
    // The component description the engine is registered with.
    static constexpr const char* kCategory = "Compression Engine";
    static constexpr const char* kComponentName = "Zlib Compressor";
    static constexpr int32_t kCardinality = 2147483647;
    // Create function of the component description: a new engine, count 1.
    static CmObject* createInstance(FUnknown* context, FComponentDescription* description);

    PZlibEngine() = default;
    PZlibEngine(const PZlibEngine& other) = default;
    CmObject* clone() const override { return new PZlibEngine(*this); }

    ICompressor* createCompressor() override;
    IDecompressor* createDecompressor() override;
    void getClassID(FUID& id) override { id = classId; }
};

// The early start-up hook "PZlibCompressor": the first call registers the
// engine with the program-wide component registry; true.
bool registerZlibCompressor();
// The number of times the hook registered the engine (0 or 1).
int32_t getZlibRegistrationCount();

class PZLibComp : public ICompressor
{
public:
    static constexpr uint32_t kBufferSize = 65536;

    PZLibComp();
    ~PZLibComp() override;

    // Level = quality x 9, truncated (clamped to 0 ... 9).
    bool init(FStream* target, float quality) override;
    bool write(const void* data, int32_t count) override;
    bool finish() override;

    static int levelForQuality(float quality);

private:
    // Writes the filled part of the output buffer; false on a short write.
    bool drainOutput();

    z_stream zs{};
    CmBuffer output;
    FStream* target = nullptr;
    bool started = false;
};

class PZLibDecomp : public IDecompressor
{
public:
    static constexpr uint32_t kBufferSize = 65536;

    PZLibDecomp();
    ~PZLibDecomp() override;

    // Reads a first chunk of the source; false when none comes or inflate
    // cannot start.
    bool init(FStream* source) override;
    int32_t read(void* buffer, int32_t count) override;
    bool close() override;

private:
    z_stream zs{};
    CmBuffer input;
    FStream* source = nullptr;
    bool started = false;
    bool ended = false;
};
