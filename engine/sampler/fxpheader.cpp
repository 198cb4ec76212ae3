/*
 * Moves the fixed heads of program and bank files between a stream and their structs. Two helpers
 * carry the run of fields both heads share, and each head adds its own count and its name or
 * reserved bytes. writeFields leaves out chunkMagic, byteSize and chunkSize while read takes them
 * in, so the two do not cover the same bytes.
 */
#include "engine/sampler/fxpheader.h"

#include <cstring>

#include "plugin/streams/vstfilestream.h"

namespace
{
// The fields both heads share, from the fx magic to the plug-in version.
bool writeCommon(VstFileStream* stream, uint32_t fxMagic, int32_t version, uint32_t id, int32_t pluginVersion)
{
    return stream->writeFourCC(fxMagic) && stream->writeInt32(version) && stream->writeUInt32(id) &&
           stream->writeInt32(pluginVersion);
}

bool readCommon(VstFileStream* stream, uint32_t& magic, int32_t& size, uint32_t& fxMagic, uint32_t expectedFxMagic,
                int32_t& version, uint32_t& id, int32_t& pluginVersion)
{
    // Each magic is tested before the next read, so a mismatch stops with the stream just past it
    // and the later fields unchanged.
    return stream->readFourCC(&magic) && magic == FxpHeader::kChunkMagic && stream->readInt32(&size) &&
           stream->readFourCC(&fxMagic) && fxMagic == expectedFxMagic && stream->readInt32(&version) &&
           stream->readUInt32(&id) && stream->readInt32(&pluginVersion);
}
}  // namespace

void FxpHeader::setName(const char* text)
{
    // Zeroing the whole array first supplies the terminator, as the copy stops at 27 characters; a
    // null text leaves an empty name.
    std::memset(name, 0, sizeof name);
    if (text)
        std::strncpy(name, text, kNameSize - 1);
}

bool FxpHeader::writeFields(VstFileStream* stream) const
{
    return stream && writeCommon(stream, fxMagic, formatVersion, pluginId, pluginVersion) &&
           stream->writeInt32(parameterCount) && stream->writeExact(name, kNameSize);
}

bool FxpHeader::read(VstFileStream* stream)
{
    if (!stream ||
        !readCommon(stream, chunkMagic, byteSize, fxMagic, kProgramMagic, formatVersion, pluginId, pluginVersion))
        return false;
    if (!stream->readInt32(&parameterCount) || !stream->readExact(name, kNameSize) || !stream->readInt32(&chunkSize))
        return false;
    // The 28 bytes in the file may hold no NUL.
    name[kNameSize - 1] = 0;
    return true;
}

bool FxbHeader::writeFields(VstFileStream* stream) const
{
    return stream && writeCommon(stream, fxMagic, formatVersion, pluginId, pluginVersion) &&
           stream->writeInt32(programCount) && stream->writeExact(reserved, kReservedSize);
}

bool FxbHeader::read(VstFileStream* stream)
{
    if (!stream ||
        !readCommon(stream, chunkMagic, byteSize, fxMagic, kBankMagic, formatVersion, pluginId, pluginVersion))
        return false;
    return stream->readInt32(&programCount) && programCount >= 0 && stream->readExact(reserved, kReservedSize) &&
           stream->readInt32(&chunkSize);
}
