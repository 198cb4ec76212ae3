#pragma once
// Compression engines: exchangeable packers found in the component registry
// under the category "Compression Engine". An engine hands out a compressor
// and a decompressor, each owned (and deleted) by the caller and used by one
// thread. The compression stream and the resource file use them; the resource
// file records the class id of the engine that packed an entry.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/fuid.h"

class FStream;

// Packs what is written to it onto a target stream.
class ICompressor
{
public:
    virtual ~ICompressor() = default;
    // Starts packing onto target at quality 0 ... 1; false when that fails.
    virtual bool init(FStream* target, float quality) = 0;
    // False when the data could not be packed or the target took less than
    // it was given.
    virtual bool write(const void* data, int32_t count) = 0;
    // Completes the packed data on the target and ends the compressor; true
    // when the packed data is complete.
    virtual bool finish() = 0;
};

// Unpacks what a source stream holds.
class IDecompressor
{
public:
    virtual ~IDecompressor() = default;
    // Starts unpacking from source; false when that fails.
    virtual bool init(FStream* source) = 0;
    // Unpacked bytes into buffer: the count produced (fewer at the end of the
    // data, 0 after it), or -1 when the packed data is corrupt or cut short.
    virtual int32_t read(void* buffer, int32_t count) = 0;
    virtual bool close() = 0;
    virtual bool canSeek() { return false; }
    virtual int64_t seek(int64_t, int32_t) { return -1; }
};

class FCompressionEngine : public CmObject
{
    CM_DECLARE_CLASS(FCompressionEngine, CmObject)
public:
    // Engine kind of general-purpose compression; the default engine is the
    // first registered engine of this kind.
    static constexpr int32_t kGeneralPurpose = 1;

    FCompressionEngine() = default;
    FCompressionEngine(const FCompressionEngine& other) = default;

    // A new compressor or decompressor owned by the caller; null here.
    virtual ICompressor* createCompressor() { return nullptr; }
    virtual IDecompressor* createDecompressor() { return nullptr; }
    // Writes the class id the engine is registered under; leaves id here.
    virtual void getClassID(FUID&) {}
    virtual int32_t getEngineKind() { return kGeneralPurpose; }
    // Reserved slots; they do nothing.
    virtual void reserved1() {}
    virtual void reserved2() {}

    // The engine's class id equals id, byte for byte.
    bool hasClassID(const FUID& id);
};

// The component category of the engines.
inline constexpr const char* kCompressionEngineCategory = "Compression Engine";

// How engines are found: through the component registry, unless another
// lookup is installed (a program without the registry, or a test that wants
// a fixed set of engines). Given a class id a lookup makes the component
// registered under that id, given null the first general-purpose engine of
// category "Compression Engine"; either way a new reference the caller holds,
// or null.
using CompressionEngineLookup = FCompressionEngine* (*)(const FUID* classId);
// Installs lookup (null goes back to the registry) and returns the one it
// replaces.
CompressionEngineLookup setCompressionEngineLookup(CompressionEngineLookup lookup);

// The first registered engine of kind 1 with a reference the caller holds,
// or null.
FCompressionEngine* findDefaultCompressionEngine();
// The engine registered under classId with a reference the caller holds,
// when what the lookup makes is a compression engine; else null.
FCompressionEngine* findCompressionEngine(const FUID& classId);
