#pragma once
// FxpHeader and FxbHeader: the fixed heads of program (fxp) and bank (fxb)
// files, field by field as they lie in the file, in front of the opaque
// chunk (the program chunk at 60, the bank chunk at 160). Every value is
// big-endian on disk: read and write move the fields one by one through
// the typed operations of a stream whose byte-swap flag is set, so the
// records only fix order, sizes and offsets.
//
// Both files start with 'CcnK' and the byte size of the rest of the file;
// the fx magic tells a program ('FPCh', an opaque-chunk program) from a bank
// ('FBCh', an opaque-chunk bank). The size fields are written as 0 and filled
// by sized blocks once the content is known.

#include <cstddef>
#include <cstdint>

#include "platform/audiounit/audiounittypes.h"

class VstFileStream;

struct FxpHeader
{
    static constexpr uint32_t kChunkMagic = fourCharCode("CcnK");
    static constexpr uint32_t kProgramMagic = fourCharCode("FPCh");
    static constexpr int32_t kFormatVersion = 1;
    static constexpr int32_t kNameSize = 28;
    // Where the chunk-size field and the chunk start.
    static constexpr int64_t kChunkSizeOffset = 56;
    static constexpr int64_t kChunkOffset = 60;

    uint32_t chunkMagic = kChunkMagic;
    int32_t byteSize = 0;
    uint32_t fxMagic = kProgramMagic;
    int32_t formatVersion = kFormatVersion;
    uint32_t pluginId = 0;
    int32_t pluginVersion = 0;
    int32_t parameterCount = 0;
    // At most 27 characters, NUL-terminated and zero-filled.
    char name[kNameSize] = {};
    int32_t chunkSize = 0;

    // Copies text cut to 27 characters, the rest zero.
    void setName(const char* text);
    // The fields from the fx magic (offset 8) up to the chunk size
    // (excluded): the writer puts the magic and the two size blocks around
    // them. True when all of it was written.
    bool writeFields(VstFileStream* stream) const;
    // Reads the fields in order and stops at the first that fails to read
    // or does not match (magic, fx magic); true when the whole head was
    // read and both magics match.
    bool read(VstFileStream* stream);
};

struct FxbHeader
{
    static constexpr uint32_t kBankMagic = fourCharCode("FBCh");
    static constexpr int32_t kReservedSize = 128;
    static constexpr int64_t kChunkSizeOffset = 156;
    static constexpr int64_t kChunkOffset = 160;

    uint32_t chunkMagic = FxpHeader::kChunkMagic;
    int32_t byteSize = 0;
    uint32_t fxMagic = kBankMagic;
    int32_t formatVersion = FxpHeader::kFormatVersion;
    uint32_t pluginId = 0;
    int32_t pluginVersion = 0;
    // Always written as 1: the programs live inside the opaque chunk.
    int32_t programCount = 1;
    uint8_t reserved[kReservedSize] = {};
    int32_t chunkSize = 0;

    bool writeFields(VstFileStream* stream) const;
    // As FxpHeader::read; a negative program count is refused too.
    bool read(VstFileStream* stream);
};

static_assert(sizeof(FxpHeader) == FxpHeader::kChunkOffset);
static_assert(offsetof(FxpHeader, name) == 28);
static_assert(offsetof(FxpHeader, chunkSize) == FxpHeader::kChunkSizeOffset);
static_assert(sizeof(FxbHeader) == FxbHeader::kChunkOffset);
static_assert(offsetof(FxbHeader, reserved) == 28);
static_assert(offsetof(FxbHeader, chunkSize) == FxbHeader::kChunkSizeOffset);
