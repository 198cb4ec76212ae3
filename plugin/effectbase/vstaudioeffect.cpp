/*
 * Keeps a name and a row of parameter values for each program, and moves those values between the
 * host, the parameter proxies and bank files. Initialisation comes first: it builds the sets and
 * selects program 0, and without sets reads give 0 and writes are dropped. A write lands in the
 * current program's set, then reaches parameterChanged and the matching proxy, which is why
 * selecting a program replays its stored values through setParameter. State chunks go through
 * overridable read and write methods, while a bank of plain values is parsed to its end before the
 * first one is applied.
 */
#include "plugin/effectbase/vstaudioeffect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "io/filesystem/ffilesystem.h"
#include "plugin/effectbase/vstparameterproxy.h"

CM_DEFINE_CLASS_RECORD(VSTAudioEffect, CmObject, nullptr, 0)

namespace
{

// The bank file's four-character codes, read as big-endian words.
constexpr uint32_t kChunkMagic = fourCharCode("CcnK");
// A bank holds either plain values for each program or one opaque chunk; the plug-in's flags
// decide which of these two codes readBankFile accepts.
constexpr uint32_t kBankMagic = fourCharCode("FxBk");
constexpr uint32_t kChunkBankMagic = fourCharCode("FBCh");
constexpr uint32_t kProgramMagic = fourCharCode("FxCk");
// Bytes after the bank header's program count.
constexpr int64_t kReservedBytes = 128;
constexpr int64_t kProgramNameBytes = 28;
// A program's bytes after its byte size, up to its first value: kind,
// format version, plug-in id, plug-in version, value count and name.
constexpr int64_t kProgramHeaderBytes = 5 * 4 + kProgramNameBytes;

// Copies a text field that may fill its size without a terminator;
// text holds size + 1 bytes.
void copyField(char* text, const char* field, size_t size)
{
    const size_t length = strnlen(field, size);
    std::memcpy(text, field, length);
    text[length] = 0;
}

// Big-endian reads that never pass the end of the file: every read and skip
// is checked against the bytes left.
class BankReader
{
public:
    // Positions count from 0, so the stream has to stand at its start. A negative size makes take
    // refuse every request, so a stream of unknown length fails at the first read.
    BankReader(FStream& stream, int64_t size) : stream(stream), size(size) { stream.setSwapFlag(1); }

    int64_t remaining() const { return size - position; }
    int64_t tell() const { return position; }

    bool word(int32_t& value) { return take(4) && stream.readInt32(value); }
    bool code(uint32_t expected)
    {
        int32_t value = 0;
        return word(value) && uint32_t(value) == expected;
    }
    bool number(float& value) { return take(4) && stream.readFloat(value); }
    bool bytes(void* buffer, int64_t count) { return take(count) && stream.read(buffer, count) == count; }
    bool skip(int64_t count)
    {
        // Worked out before take, which moves position forward.
        const int64_t target = position + count;
        return take(count) && (count == 0 || stream.seek(target, 0) == target);
    }

private:
    // Books the bytes before they are read, so after a failed read position no longer matches the
    // stream; callers give up at the first false. Comparing with remaining() avoids a sum that
    // could overflow.
    bool take(int64_t count)
    {
        if (count < 0 || count > remaining())
            return false;
        position += count;
        return true;
    }

    FStream& stream;
    int64_t size;
    int64_t position = 0;
};

}  // namespace

// Negative counts in the description become 0. Only its address is kept, so the record must
// outlive the effect.
VSTAudioEffect::VSTAudioEffect(ComponentInstance instance, const VSTEffectDescription& description)
    : CPlugIn(instance, std::max(description.programs, 0), std::max(description.parameters, 0)),
      description(&description)
{
    programSets.reserve(10);
}

VSTAudioEffect::~VSTAudioEffect() = default;

void VSTAudioEffect::onInitialize()
{
    // Sets are appended, so running setUp twice would duplicate them; the flag lets later calls
    // pass without effect.
    if (!needsSetup)
        return;
    setUp();
    needsSetup = false;
}

void VSTAudioEffect::setUp()
{
    buildParameterSets();
    setProgram(0);
}

// The result points into programSets and goes stale when addParameterSet makes the vector grow, so
// fetch it anew for each use.
VSTAudioEffect::ProgramSet* VSTAudioEffect::currentSet()
{
    if (currentProgram < 0 || currentProgram >= getProgramSetCount())
        return nullptr;
    return &programSets[size_t(currentProgram)];
}

float VSTAudioEffect::getParameter(int32_t index)
{
    ProgramSet* set = currentSet();
    if (!set || index < 0 || index >= numParams)
        return 0.0f;
    return set->values[size_t(index)];
}

void VSTAudioEffect::setParameter(int32_t index, float value)
{
    ProgramSet* set = currentSet();
    if (!set || index < 0 || index >= numParams)
        return;
    // Stored before anyone is told, so a callback that reads the parameter sees the new value.
    // When the write came from the proxy itself, its busy flag ends the round trip at
    // setNormalized.
    set->values[size_t(index)] = value;
    parameterChanged(currentProgram, index, value);
    // Looked up by tag, which is the parameter index, whatever order the
    // proxies were made in.
    if (UValue* proxy = proxies.findValueByTag(index))
        proxy->setNormalized(value);
}

void VSTAudioEffect::getParameterName(int32_t index, char* text)
{
    if (!text || index < 0 || index >= numParams)
        return;
    if (description->parameterTable)
        copyField(text, description->parameterTable[index].name, sizeof(VSTParameterDescription::name));
    else
        std::snprintf(text, sizeof(VSTParameterDescription::name) + 1, "Parameter %d", index + 1);
}

void VSTAudioEffect::getParameterLabel(int32_t index, char* text)
{
    if (!text || !description->parameterTable || index < 0 || index >= numParams)
        return;
    copyField(text, description->parameterTable[index].label, sizeof(VSTParameterDescription::label));
}

void VSTAudioEffect::getParameterDisplay(int32_t index, char* text)
{
    valueToText(getParameter(index), text, kValueTextBudget);
}

void VSTAudioEffect::setProgram(int32_t index)
{
    if (index < 0 || index >= getProgramSetCount())
        return;
    // Must change before the loop, because setParameter writes to the current set. Each value is
    // then stored over itself, and the useful effect is that parameterChanged and the proxies hear
    // of the new program.
    currentProgram = index;
    for (int32_t parameter = 0; parameter < numParams; ++parameter)
        setParameter(parameter, programSets[size_t(index)].values[size_t(parameter)]);
}

int32_t VSTAudioEffect::getStateChunk(void** data, bool isPreset)
{
    chunkStream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    chunkStream->setSwapFlag(1);
    if (isPreset)
        writeProgram(*chunkStream, currentProgram);
    else
        writeBank(*chunkStream);
    // Fetched after writing, so that it refers to the finished chunk.
    if (data)
        *data = chunkStream->getData();
    return int32_t(std::min<int64_t>(chunkStream->getSize(), INT32_MAX));
}

int32_t VSTAudioEffect::setStateChunk(const void* data, int32_t size, bool isPreset)
{
    // The stream lends the host's bytes for the length of the call.
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(
        data && size > 0 ? new FMemoryStream(const_cast<void*>(data), size) : new FMemoryStream);
    stream->setSwapFlag(1);
    if (isPreset)
        readProgram(*stream, currentProgram);
    else
        readBank(*stream);
    // The readers may have changed the current set directly; selecting the program again carries
    // its values to parameterChanged and the proxies. The result is 1 whatever the readers
    // answered.
    setProgram(currentProgram);
    return 1;
}

bool VSTAudioEffect::getProductName(char* text)
{
    if (!text)
        return false;
    copyField(text, description->productName, VSTEffectDescription::kTextSize);
    return true;
}

// Version 0x00020003 has major 2 and minor 3 and gives 3 x 100 + 2 x 1000 = 2300. Bits 12 to 15
// are ignored.
int32_t VSTAudioEffect::getVersion()
{
    const uint32_t major = description->version >> 16;
    const uint32_t minor = description->version & 0xFFF;
    return int32_t(minor * 100 + major * 1000);
}

UValue* VSTAudioEffect::getValue(const char* name)
{
    if (!name || !*name)
        return nullptr;
    if (UValue* existing = proxies.getValue(name))
        return existing;
    // Proxies are made on first request. Names are compared exactly, and the lowest index wins
    // when two parameters share one; without a table, "Parameter 3" finds index 2.
    for (int32_t index = 0; index < numParams; ++index)
    {
        char text[kNameBufferSize] = {};
        getParameterName(index, text);
        if (std::strcmp(text, name) != 0)
            continue;
        VSTParameterProxy* proxy = createProxy(index);
        if (!proxy)
            return nullptr;
        // The index goes in with the name because setParameter later looks the proxy up by tag.
        proxies.addValue(proxy, nullptr, index, name);
        return proxy;
    }
    return nullptr;
}

bool VSTAudioEffect::getVendorText(char* text) const
{
    if (!text)
        return false;
    copyField(text, description->vendorText, VSTEffectDescription::kTextSize);
    return true;
}

bool VSTAudioEffect::getProductText(char* text) const
{
    if (!text)
        return false;
    copyField(text, description->productText, VSTEffectDescription::kTextSize);
    return true;
}

void VSTAudioEffect::setProgramName(const char* name)
{
    // Cuts the name to kProgramNameLength characters and takes null as an empty name, so
    // getProgramName's buffer can hold whatever is stored.
    if (ProgramSet* set = currentSet())
        set->name.assign(name ? name : "", strnlen(name ? name : "", kProgramNameLength));
}

void VSTAudioEffect::getProgramName(char* text)
{
    if (!text)
        return;
    ProgramSet* set = currentSet();
    copyField(text, set ? set->name.c_str() : "", kProgramNameLength);
}

bool VSTAudioEffect::getProgramNameIndexed(int32_t, int32_t index, char* text)
{
    if (!text || index < 0 || index >= getProgramSetCount())
        return false;
    copyField(text, programSets[size_t(index)].name.c_str(), kProgramNameLength);
    return true;
}

int32_t VSTAudioEffect::writeBank(FStream&)
{
    return 0;
}

int32_t VSTAudioEffect::writeProgram(FStream&, int32_t)
{
    return 0;
}

int32_t VSTAudioEffect::readBank(FStream&)
{
    return 0;
}

int32_t VSTAudioEffect::readProgram(FStream&, int32_t)
{
    return 0;
}

void VSTAudioEffect::buildParameterSets() {}

void VSTAudioEffect::parameterChanged(int32_t, int32_t, float) {}

VSTParameterProxy* VSTAudioEffect::createProxy(int32_t index)
{
    return new VSTParameterProxy(this, index);
}

int32_t VSTAudioEffect::addParameterSet(const char* name)
{
    ProgramSet set;
    set.name.assign(name ? name : "", strnlen(name ? name : "", kProgramNameLength));
    // Sized to numParams here, so a check of the index against numParams is enough wherever values
    // is accessed.
    set.values.assign(size_t(numParams), 0.0f);
    programSets.push_back(std::move(set));
    return getProgramSetCount() - 1;
}

// Writes straight into the set without telling parameterChanged or a proxy; the values are
// announced when setProgram selects the program.
void VSTAudioEffect::setSetValue(int32_t program, int32_t index, float value)
{
    if (program >= 0 && program < getProgramSetCount() && index >= 0 && index < numParams)
        programSets[size_t(program)].values[size_t(index)] = value;
}

bool VSTAudioEffect::loadBank(FPath& path)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem || !fileSystem->fileExists(path))
        return false;
    FStream* stream = fileSystem->openFile(path, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return false;
    const bool loaded = readBankFile(*stream);
    // Reached on success and on failure alike, since readBankFile returns its result instead of
    // leaving this method early.
    fileSystem->closeStream(stream);
    return loaded;
}

bool VSTAudioEffect::readBankFile(FStream& stream)
{
    int64_t size = stream.getRemainingBytes();
    if (size < 0 && FFileSystem::instance)
        size = FFileSystem::instance->getStreamSize(&stream);
    BankReader in(stream, size);

    int32_t byteSize = 0;
    int32_t formatVersion = 0;
    int32_t plugInId = 0;
    int32_t plugInVersion = 0;
    int32_t programCount = 0;
    // The byte size serves only as a plausibility check here: a file cut short of its declared
    // length is refused.
    if (!in.code(kChunkMagic) || !in.word(byteSize) || byteSize < 0 || byteSize > in.remaining())
        return false;
    const bool chunkMode = (flags & kCPlugInFlag_ProgramChunks) != 0;
    if (!in.code(chunkMode ? kChunkBankMagic : kBankMagic) || !in.word(formatVersion) || !in.word(plugInId) ||
        !in.word(plugInVersion) || !in.word(programCount) || !in.skip(kReservedBytes))
        return false;
    if (plugInId != uniqueId || plugInVersion != version)
        return false;

    if (chunkMode)
    {
        int32_t chunkSize = 0;
        // Checked against the bytes left before the vector is allocated, so a false size cannot
        // demand more memory than the file has bytes.
        if (!in.word(chunkSize) || chunkSize < 1 || chunkSize > in.remaining())
            return false;
        std::vector<uint8_t> chunk(size_t(chunkSize), 0);
        if (!in.bytes(chunk.data(), chunkSize))
            return false;
        // The stream made there borrows this vector's bytes, which stay alive until the call
        // returns.
        setStateChunk(chunk.data(), chunkSize, false);
        return true;
    }

    // An exact match is required, so the arrays below are sized by the plug-in's own count.
    if (programCount != numPrograms)
        return false;
    // Every program's values are read and checked before any is applied.
    const size_t parameters = size_t(numParams);
    // One flat row per program: with 10 parameters, parameter 3 of program 2 sits at 2 x 10 + 3 =
    // 23.
    std::vector<float> values(size_t(numPrograms) * parameters, 0.0f);
    std::vector<int32_t> present(size_t(numPrograms), 0);
    for (int32_t program = 0; program < numPrograms; ++program)
    {
        int32_t programSize = 0;
        if (!in.code(kChunkMagic) || !in.word(programSize) || programSize < kProgramHeaderBytes ||
            programSize > in.remaining())
            return false;
        // The next program starts after this one's byte size, whatever the
        // values in between.
        const int64_t end = in.tell() + programSize;
        int32_t valueCount = 0;
        if (!in.code(kProgramMagic) || !in.word(formatVersion) || !in.word(plugInId) || !in.word(plugInVersion) ||
            !in.word(valueCount) || !in.skip(kProgramNameBytes))
            return false;
        // Ten values need 48 + 4 x 10 = 88 bytes of program. The 64-bit product keeps a huge count
        // from wrapping past the test.
        if (plugInId != uniqueId || valueCount < 0 || kProgramHeaderBytes + 4 * int64_t(valueCount) > programSize)
            return false;
        const int32_t taken = std::min(valueCount, numParams);
        for (int32_t index = 0; index < taken; ++index)
        {
            if (!in.number(values[size_t(program) * parameters + size_t(index)]))
                return false;
        }
        present[size_t(program)] = taken;
        // Never negative, because the declared values were shown to fit the program's size. Values
        // beyond numParams are passed over here; a skip of 0 does not seek.
        if (!in.skip(end - in.tell()))
            return false;
    }

    // setParameter reaches only the current program, so each one is selected in turn and the
    // user's choice is restored afterwards. Programs without a set are left out by the smaller of
    // the two counts.
    const int32_t remembered = currentProgram;
    for (int32_t program = 0; program < std::min(numPrograms, getProgramSetCount()); ++program)
    {
        setProgram(program);
        // Stops at the number of values the file supplied, so later parameters keep what the set
        // already held.
        for (int32_t index = 0; index < present[size_t(program)]; ++index)
            setParameter(index, values[size_t(program) * parameters + size_t(index)]);
    }
    setProgram(remembered);
    return true;
}
