// Program (fxp) and bank (fxb) files, the host's state chunk, the default
// bank beside the plug-in and the search for missing sample files.
//
// A program chunk is a patch chunk followed by an optional file-path block
// ('Vxrp', n, n bytes with the NUL). A bank chunk is a 1024-byte head
// ('Vexo', length, version, constants, program count), the 32768-byte
// global chunk and one patch chunk per program. Files are built in memory
// and written through the safe save, so a failed save leaves the old file
// as it was.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/components/modules/dynamiclibrary.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/text/ftypesstring.h"
#include "effects/racks/vseffectslots.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/bankglobalchunk.h"
#include "engine/sampler/fxpheader.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "gui/alerts/ualert.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "io/progress/uprogresshook.h"
#include "base/streams/fstream.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstsizedblock.h"

namespace
{
constexpr uint32_t kPathTag = BankGlobalChunk::kPathTag;
// Bank head: header length after offset 8, the two constant rows, the
// offset of the program count, the first padding byte's offset.
constexpr int32_t kBankHeaderLength = 1016;
constexpr int32_t kBankConstantsA[] = {32760, 2040, -1, 4, 12, 35, 22, 1024, 64};
constexpr int32_t kBankConstantsB[] = {0, 2048, 128, 512, 16, 128};
constexpr int64_t kProgramCountOffset = 56;
constexpr int64_t kBankPaddingOffset = 92;
// A bank's versions at and below this one are refused.
constexpr int32_t kRefusedBankVersion = 4104;
constexpr const char* kNotEnoughMemory =
    "Error during save preset: not enough memory.\nPlease free some memory and try again!";

CmRef<VstMemoryStream> newChunkStream()
{
    CmRef<VstMemoryStream> stream = CmRef<VstMemoryStream>::adopt(new VstMemoryStream());
    if (stream)
        stream->setSwapBytes(1);
    return stream;
}

// Writes the bytes of data to path through the safe save; true when every
// write, the flush and the close succeeded. A URL names an entry of a
// content file being written, which the file system keeps until it writes
// the whole file: the bytes go to the entry's stream directly.
bool saveSafely(const VstPath& path, VstMemoryStream& data)
{
    const char* native = path.getString();
    if (!native || !native[0] || !data.isOpen())
        return false;
    const int64_t size = data.getDataSize();
    const uint8_t* bytes = data.getBuffer();
    if (path.isUrl())
    {
        CmRef<VstFileStream> entry = CmRef<VstFileStream>::adopt(new VstFileStream(&path));
        if (!entry || !entry->open(VstFileStream::kWrite))
            return false;
        const bool written = size == 0 || entry->writeExact(bytes, size);
        entry->close();
        return written;
    }
    FNPath target = FNPath::FNPathFromNative(native, FPath::kFile);
    return FSafeSave::saveSafely(target, [size, bytes](FStream& stream)
                                 { return size == 0 || stream.write(bytes, size) == size; });
}

// The path block: 'Vxrp', the length with the NUL, the text and the NUL.
bool writePathBlock(VstFileStream* stream, const VstPath& path)
{
    const char* text = path.getString();
    const int32_t length = int32_t(std::strlen(text)) + 1;
    return stream->writeFourCC(kPathTag) && stream->writeInt32(length) && stream->writeExact(text, length);
}

// Reads n and the path text after a 'Vxrp' tag; a length outside 1..1024
// or a short read leaves path empty and answers false.
bool readPathBody(VstFileStream* stream, VstPath& path)
{
    int32_t length = 0;
    if (!stream->readInt32(&length) || length <= 0 || length > VstPath::kBufferSize)
        return false;
    char text[VstPath::kBufferSize + 1] = {};
    if (!stream->readExact(text, length))
        return false;
    text[length] = 0;
    return path.setString(text);
}

// The '/'-separated names of a native path text (empty ones skipped).
std::vector<std::string> pathComponents(const std::string& text)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= text.size())
    {
        const size_t slash = std::min(text.find('/', from), text.size());
        if (slash > from)
            parts.push_back(text.substr(from, slash - from));
        from = slash + 1;
    }
    return parts;
}

// A zone path taken relative to the file that was saved at recorded and
// resolved against the file read from actual: the same steps up from the
// file's folder and down again. Empty when the two share no folder below
// the top of the tree (an absolute path, not a relative one) or the steps
// climb past the top.
std::string resolvedAgainst(const std::string& zonePath, const std::vector<std::string>& recordedFolder,
                            const std::vector<std::string>& actualFolder)
{
    const std::vector<std::string> zone = pathComponents(zonePath);
    size_t common = 0;
    while (common < recordedFolder.size() && common + 1 < zone.size() && recordedFolder[common] == zone[common])
        ++common;
    if (common == 0)
        return {};
    const size_t up = recordedFolder.size() - common;
    if (up > actualFolder.size())
        return {};
    std::string text;
    for (size_t k = 0; k < actualFolder.size() - up; ++k)
        text += "/" + actualFolder[k];
    for (size_t k = common; k < zone.size(); ++k)
        text += "/" + zone[k];
    return text;
}

// The file name of path without its extension, at most size - 1
// characters; the extension's first letter into *extensionStart (0 for
// none).
void baseName(const VstPath& path, char* out, size_t size, char* extensionStart)
{
    char name[VstPath::kBufferSize] = {};
    path.getFileName(name);
    char* dot = std::strrchr(name, '.');
    if (extensionStart)
        *extensionStart = dot ? dot[1] : 0;
    if (dot)
        *dot = 0;
    std::snprintf(out, size, "%s", name);
}

// Zones of the subtree not loaded and not unloaded on request: with all
// every such zone, else those whose open was attempted (missing files).
int32_t countMissing(VstSamplerPatch* patch, bool all)
{
    if (!patch)
        return 0;
    int32_t count = 0;
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        count += countMissing(patch->getChild(k), all);
    for (int32_t k = 0; k < patch->getSampleCount(); ++k)
    {
        const VstSample* zone = patch->getSample(k);
        if (!zone->isLoaded() && (zone->flags2 & VstSample::kUnloadedOnRequest) == 0 &&
            (all || (zone->flags2 & VstSample::kFileOpened) != 0))
            ++count;
    }
    return count;
}

// Builds a program or bank file in memory: the magic, the file's size
// block around head's fields, the chunk-size block around what writeChunk
// writes; then saves it safely to path.
template<class Head, class ChunkWriter>
bool saveChunkFile(const VstPath& path, const Head& head, ChunkWriter writeChunk)
{
    CmRef<VstMemoryStream> stream = newChunkStream();
    if (!stream)
        return false;
    VstSizedBlock file(stream.get());
    VstSizedBlock chunk(stream.get());
    bool ok = stream->writeFourCC(head.chunkMagic) && file.beginWrite() && head.writeFields(stream.get()) &&
              chunk.beginWrite() && writeChunk(stream.get());
    ok = ok && chunk.endWrite() >= 0 && file.endWrite() > 0;
    return ok && saveSafely(path, *stream);
}
}  // namespace

// --- Program files.

bool VstSampler::saveProgramFile(const VstPath& path, VstSamplerPatch* patch)
{
    return saveProgramFileAs(path, path, patch);
}

bool VstSampler::saveProgramFileAs(const VstPath& path, const VstPath& location, VstSamplerPatch* patch)
{
    filePath = location;
    FxpHeader head;
    // The id readers check (isOwnPluginID), also without a host instance.
    head.pluginId = kPluginId;
    head.pluginVersion = getVersion();
    head.parameterCount = numParams;
    head.setName(patch ? patch->getNameText() : "");
    return saveChunkFile(path, head, [this, patch](VstFileStream* stream) { return writeProgramChunk(stream, patch); });
}

bool VstSampler::writeProgramChunk(VstFileStream* stream, VstSamplerPatch* patch)
{
    if (!patch)
        return true;
    if (!patch->writeChunk(stream))
        return false;
    return filePath.isEmpty() || writePathBlock(stream, filePath);
}

void VstSampler::resolveSamplePaths(VstSamplerPatch* tree, const VstPath& savedAt, const VstPath& readFrom)
{
    if (!tree || readFrom.isEmpty() || savedAt.isEmpty() || savedAt.pathEquals(readFrom) || savedAt.isUrl() ||
        readFrom.isUrl())
        return;
    std::vector<std::string> recordedFolder = pathComponents(savedAt.getString());
    std::vector<std::string> actualFolder = pathComponents(readFrom.getString());
    if (recordedFolder.empty() || actualFolder.empty())
        return;
    recordedFolder.pop_back();
    actualFolder.pop_back();
    // The zones are gathered first: pointing a zone at a file may walk the
    // tree again.
    for (VstSample* zone : PatchSampleIterator::collect(tree))
    {
        const VstPath* path = zone->getSamplePath();
        const char* text = path ? path->getString() : nullptr;
        if (!text || text[0] != '/')
            continue;
        const std::string resolved = resolvedAgainst(text, recordedFolder, actualFolder);
        if (resolved.empty() || resolved == text || resolved.size() > size_t(VstPath::kMaxLength))
            continue;
        VstPath candidate;
        candidate.setRawString(resolved.c_str());
        if (candidate.exists())
            zone->setSampleFile(&candidate);
    }
}

bool VstSampler::loadProgramFile(const VstPath& path, VstSamplerPatch* patch, bool merge)
{
    if (!patch)
        return false;
    IVsEditor* editor = getEditorInterface();
    EditorBusyScope busy(editor);
    CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&path));
    if (!stream || !stream->open(VstFileStream::kRead))
        return false;
    stream->setSwapBytes(1);
    FxpHeader head;
    bool ok = head.read(stream.get()) && isOwnPluginID(head.pluginId);
    readingFile = path;
    if (ok && head.chunkSize >= 1)
        ok = readProgramChunk(stream.get(), patch, merge);
    readingFile = VstPath();
    stream->close();
    if (!ok)
        return false;
    if (editor)
        editor->checkMissingSamples(path.getString(), true);
    filePath = path;
    return true;
}

bool VstSampler::readProgramChunk(VstFileStream* stream, VstSamplerPatch* patch, bool merge)
{
    if (!patch || !stream)
        return false;
    loadingPatch = true;
    loadingBank = true;
    readingProgramChunk = true;
    bool ok = false;
    CmRef<VstSamplerPatch> scratch;
    if (merge && (patch->getSampleCount() > 0 || patch->getChildCount() > 0))
    {
        scratch = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(this, nullptr, nullptr));
        ok = scratch && scratch->readChunk(stream);
    }
    else
        ok = patch->readChunk(stream);
    readingProgramChunk = false;

    filePath = VstPath();
    uint32_t tag = 0;
    if (ok && stream->readFourCC(&tag) && tag == kPathTag)
        readPathBody(stream, filePath);
    // The zones read from a file name their samples as they lay beside it
    // when it was saved; before any of them opens they follow it to where
    // it is read from.
    if (ok)
        resolveSamplePaths(scratch ? scratch.get() : patch, filePath, readingFile);
    if (ok && scratch)
        patch->pasteZones(scratch.get(), KeyVelocityRangeStore(), true);

    loadingPatch = false;
    loadingBank = false;
    patchChanged(patch, true);
    if (patch->getRoot())
    {
        if (VstSample* first = patch->getFirstSample(true))
            setSelectedSample(first);
        if (IVsEditor* editor = getEditorInterface())
            editor->reloadViews();
        updateSendEffectState();
        updateInsertEffectFlag();
    }
    return ok;
}

// --- Bank files.

bool VstSampler::saveBankFile(const VstPath& path, VstSamplerPatch* const* patchList)
{
    filePath = path;
    FxbHeader head;
    head.pluginId = kPluginId;
    head.pluginVersion = getVersion();
    return saveChunkFile(path, head,
                         [this, patchList](VstFileStream* stream) { return writeBankChunk(stream, patchList); });
}

bool VstSampler::loadBankFile(const VstPath& path, VstSamplerPatch* folder)
{
    CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&path));
    if (!stream || !stream->open(VstFileStream::kRead))
        return false;
    stream->setSwapBytes(1);
    stream->setReadAhead(true);
    FxbHeader head;
    if (!head.read(stream.get()) || !isOwnPluginID(head.pluginId))
    {
        stream->close();
        return false;
    }
    readingFile = path;
    const bool ok = readBankChunk(stream.get(), folder);
    readingFile = VstPath();
    stream->close();
    if (folder)
        folder->openSampleFiles(false, false);
    else
        baseName(path, bankName, sizeof bankName, nullptr);
    if (IVsEditor* editor = getEditorInterface())
        editor->checkMissingSamples(path.getString(), true);
    filePath = path;
    return ok;
}

bool VstSampler::writeBankChunk(VstFileStream* stream, VstSamplerPatch* const* patchList)
{
    int32_t count = 0;
    if (patchList)
    {
        for (int32_t k = 0; k < kProgramCount; ++k)
            count += patchList[k] ? 1 : 0;
    }
    else
        count = findFreeProgramSlot(true);

    const int64_t start = stream->tell();
    VstSizedBlock block(stream);
    bool ok = stream->writeFourCC(kSamplerFamilyId) && block.beginWrite() && stream->writeInt32(kBankVersion) &&
              stream->writeInt32(0) && stream->writeInt32(kBankHeaderLength);
    for (int32_t value : kBankConstantsA)
        ok = ok && stream->writeInt32(value);
    ok = ok && stream->writeInt32(count) && stream->writeInt32(getOutputCount(kAllChannels));
    for (int32_t value : kBankConstantsB)
        ok = ok && stream->writeInt32(value);
    ok = ok && stream->writeInt32(samplesPool ? samplesPool->getZoneCount() : 0);
    VstSamplerPatch::fillChunkPadding();
    ok = ok && stream->tell() == start + kBankPaddingOffset &&
         stream->writeExact(VstSamplerPatch::getChunkPadding(), kBankHeaderSize - kBankPaddingOffset);
    ok = ok && writeGlobalChunk(stream);
    if (!ok)
        return false;

    for (int32_t k = 0; k < kProgramCount; ++k)
    {
        VstSamplerPatch* patch = patchList ? patchList[k] : (k < count ? programs[k] : nullptr);
        if (patch && !patch->writeChunk(stream))
            return false;
    }
    return block.endWrite() > 0;
}

bool VstSampler::writeGlobalChunk(VstFileStream* stream)
{
    const int64_t start = stream->tell();
    BankGlobalChunk global;
    global.setFixedChannelEntries();
    global.channelVolume[0] = channelVolume[0];
    global.channelPan[0] = channelPan[0];
    global.channelProgram[0] = channelProgram[0];
    global.channelOutput[0] = channelOutput[0];
    global.selectedChannel = selectedChannel;
    IVsEditor* editor = getEditorInterface();
    global.editorViewState = editor ? editor->getViewState() : 0;
    global.optionBits = getOptionBits();
    global.streamCountCopy = samplesPool ? samplesPool->getStreamCount() : 0;
    global.tuneParameter = 3.0 * (voices ? voices->pitchOffset : 0.0) + 0.5;
    global.masterVolume = masterGain;
    global.preloadTime = samplesPool ? samplesPool->getPreloadTime() : BankGlobalChunk::kMinPreload;
    global.streamCount = global.streamCountCopy;
    global.rateRatio = float(getInternalRateRatio());
    global.interpolation = getInterpolation();
    global.fadeTime = voices ? voices->fadeTime : BankGlobalChunk::kDefaultFade;
    if (const VstSamplerChannel* channel = voices ? voices->getChannel() : nullptr)
    {
        int16_t* record = global.channelRecord;
        record[BankGlobalChunk::kMidiChannel] = channel->midiChannel;
        record[BankGlobalChunk::kLayerOff] = channel->disabled ? 1 : 0;
        record[BankGlobalChunk::kKeyLow] = channel->keyLow;
        record[BankGlobalChunk::kKeyHigh] = channel->keyHigh;
        record[BankGlobalChunk::kVelocityLow] = channel->velocityLow;
        record[BankGlobalChunk::kVelocityHigh] = channel->velocityHigh;
        record[BankGlobalChunk::kTranspose] = channel->transpose;
        record[BankGlobalChunk::kVelocityCurve] = int16_t(voices->velocityCurveType[0]);
    }
    global.outputCounts[0] = getOutputCount(kMonoBuses);
    global.outputCounts[1] = getOutputCount(kStereoBuses);
    global.outputCounts[2] = getOutputCount(kSurroundBuses);
    global.globalParam2 = globalParam2;
    std::memcpy(global.bankName, bankName, std::min(std::strlen(bankName), sizeof global.bankName - 1));

    VstSamplerPatch::fillChunkPadding();
    bool ok = global.write(stream, VstSamplerPatch::getChunkPadding());
    if (ok && !filePath.isEmpty())
        ok = writePathBlock(stream, filePath);
    if (ok && globalRack)
        ok = globalRack->writeState(stream);
    // The chunk always takes its fixed size, so that readers can seek over
    // it; content that does not fit is a failed write, not a damaged bank.
    const int64_t used = stream->tell() - start;
    if (!ok || used > BankGlobalChunk::kChunkSize)
        return false;
    return used == BankGlobalChunk::kChunkSize ||
           stream->writeExact(VstSamplerPatch::getChunkPadding(), BankGlobalChunk::kChunkSize - used);
}

bool VstSampler::readBankChunk(VstFileStream* stream, VstSamplerPatch* folder)
{
    const int64_t start = stream->tell();
    const int64_t size = stream->getSize();
    uint32_t owner = 0;
    if (!stream->readFourCC(&owner) || !isAcceptedOwnerID(owner))
        return false;
    int32_t length = 0;
    int32_t version = 0;
    int32_t reserved = 0;
    int32_t headerLength = 0;
    int32_t count = 0;
    if (!stream->readInt32(&length) || !stream->readInt32(&version) || version <= kRefusedBankVersion ||
        !stream->readInt32(&reserved) || !stream->readInt32(&headerLength))
        return false;
    // The head is outside input: its length must cover the program count
    // and stay inside the data.
    if (headerLength < int32_t(kProgramCountOffset) || start + 8 + int64_t(headerLength) > size ||
        stream->seek(start + kProgramCountOffset, 0) != start + kProgramCountOffset || !stream->readInt32(&count) ||
        count < 0 || stream->seek(start + 8 + headerLength, 0) != start + 8 + headerLength)
        return false;

    if (!readGlobalChunk(stream, folder != nullptr))
        return false;
    if (samplesPool)
    {
        samplesPool->setSampleRate(getSampleRate());
        samplesPool->setBlockSize(getBlockSize());
    }

    loadingBank = true;
    bool ok = true;
    // A bank read into a folder keeps the engine's settings and file path;
    // its zones follow it by the path its skipped global chunk recorded.
    const VstPath& savedAt = folder ? skippedBankPath : filePath;
    auto readInto = [this, stream, &savedAt](VstSamplerPatch* patch)
    {
        loadingPatch = true;
        const bool read = patch && patch->readChunk(stream);
        loadingPatch = false;
        if (read)
            resolveSamplePaths(patch, savedAt, readingFile);
        return read;
    };
    if (folder)
    {
        for (int32_t k = 0; k < count && ok; ++k)
            ok = readInto(folder->addChildFolder());
    }
    else if (count <= kProgramCount)
    {
        for (int32_t k = 0; k < count && ok; ++k)
            ok = readInto(programs[k]);
        clearPrograms(count);
        for (int32_t k = count; k < kProgramCount; ++k)
        {
            char name[kNameSize];
            std::snprintf(name, sizeof name, "Program %d", k + 1);
            setProgramSlotName(k, name);
        }
    }
    else
    {
        for (int32_t k = 0; k < kProgramCount && ok; ++k)
        {
            ok = readInto(programs[k]);
            patchChanged(programs[k], true);
        }
        CmRef<VstSamplerPatch> scratch = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(this, nullptr, nullptr));
        for (int32_t k = kProgramCount; k < count && ok; ++k)
            ok = readInto(scratch.get());
    }
    loadingBank = false;

    if (!folder)
    {
        const int32_t slot = std::clamp(channelProgram[0], 0, kProgramCount - 1);
        setCurrentProgramPatch(programs[slot]);
        if (VstSample* zone = findSelectedSample(programs[slot]))
            setSelectedSample(zone);
        if (IVsEditor* editor = getEditorInterface())
            editor->reloadViews();
        resetToCurrentPrograms();
    }
    return ok;
}

bool VstSampler::readGlobalChunk(VstFileStream* stream, bool skip)
{
    const int64_t start = stream->tell();
    BankGlobalChunk global;
    if (!stream->readFourCC(&global.tag) || global.tag != BankGlobalChunk::kTag || !stream->readInt32(&global.length))
        return false;
    const int64_t end = start + 8 + int64_t(global.length);
    if (global.length < 0 || end > stream->getSize())
        return false;
    if (skip)
    {
        // Only the path the bank was saved at is taken (for its zones'
        // sample paths); a chunk whose fields do not read gives none.
        skippedBankPath = VstPath();
        uint32_t tag = 0;
        if (global.readFields(stream) && stream->tell() <= end - 4 && stream->readFourCC(&tag) && tag == kPathTag)
            readPathBody(stream, skippedBankPath);
        return stream->seek(end, 0) == end;
    }
    if (!global.readFields(stream))
        return false;

    global.clampToReadRanges(getOutputCount(kAllChannels));
    IVsEditor* editor = getEditorInterface();
    channelVolume[0] = global.channelVolume[0];
    channelPan[0] = global.channelPan[0];
    // The program index picks a slot: one outside the slots reads as 0.
    channelProgram[0] =
        global.channelProgram[0] >= 0 && global.channelProgram[0] < kProgramCount ? global.channelProgram[0] : 0;
    channelOutput[0] = global.channelOutput[0];
    selectedChannel = global.selectedChannel;
    if (editor)
        editor->setViewState(global.editorViewState);
    const uint8_t options = uint8_t((global.optionBits & BankGlobalChunk::kReadOptionMask) |
                                    (getOptionBits() & ~BankGlobalChunk::kReadOptionMask));
    setOptionBits(options);
    if (editor)
    {
        editor->setEditOption((options & kOptionEditor) != 0);
        editor->setMoveOnlyWithShift((options & kOptionMoveOnlyWithShift) != 0);
    }
    if (voices)
        voices->pitchOffset = global.tuneOffset();
    masterGain = float(global.masterVolume);
    if (samplesPool)
    {
        if (samplesPool->getPreloadTime() != global.preloadTime)
            samplesPool->setPreloadTime(global.preloadTime, false);
        samplesPool->setStreamCount(global.streamCount, false);
    }
    if (editor)
    {
        editor->setPreloadTime(global.preloadTime);
        editor->setStreamCount(global.streamCount);
    }
    setInternalRateRatio(global.rateRatio);
    setInterpolation(global.interpolation);
    if (voices)
        voices->fadeTime = global.fadeTime;
    if (voices && global.hasChannelRecord())
    {
        const int16_t* record = global.channelRecord;
        // Keys and velocities come from outside: held to MIDI's range.
        const auto midi = [record](int32_t value) { return int16_t(std::clamp<int16_t>(record[value], 0, 127)); };
        voices->setChannelMidiChannel(0, record[BankGlobalChunk::kMidiChannel]);
        if (record[BankGlobalChunk::kLayerOff] > 0)
            voices->selectLayer(0, true);
        voices->setChannelKeyRange(0, midi(BankGlobalChunk::kKeyLow), midi(BankGlobalChunk::kKeyHigh));
        voices->setChannelVelocityRange(0, midi(BankGlobalChunk::kVelocityLow), midi(BankGlobalChunk::kVelocityHigh));
        voices->setChannelTranspose(0, int16_t(std::clamp<int16_t>(record[BankGlobalChunk::kTranspose], -127, 127)));
        voices->setChannelVelocityCurve(0, record[BankGlobalChunk::kVelocityCurve], nullptr);
    }
    globalParam2 = global.globalParam2;
    if (global.hasBankName())
        std::snprintf(bankName, sizeof bankName, "%s", global.bankName);

    filePath = VstPath();
    uint32_t tag = 0;
    if (stream->readFourCC(&tag))
    {
        if (tag == kPathTag)
            readPathBody(stream, filePath);
        else
            stream->seek(-4, 1);
    }
    if (global.version > BankGlobalChunk::kLastOldLayoutVersion && globalRack)
        globalRack->readState(stream);

    bool result = true;
    const int32_t* wanted = nullptr;
    static constexpr int32_t kFixedConfiguration[3] = {4, 4, 1};
    if (global.version == BankGlobalChunk::kLastOldLayoutVersion)
        wanted = kFixedConfiguration;
    else if (global.hasOutputCounts())
        wanted = global.outputCounts;
    if (wanted && !outputsUserChange && editor &&
        (getOutputCount(kMonoBuses) != wanted[0] || getOutputCount(kStereoBuses) != wanted[1] ||
         getOutputCount(kSurroundBuses) != wanted[2]))
        result = editor->reportOutputConfiguration(wanted[0], wanted[1], wanted[2]) != 1;
    stream->seek(end, 0);
    return result;
}

// --- Host state.

int32_t VstSampler::getStateChunk(void** data, bool isPreset)
{
    if (!samplesPool || !data)
        return 0;
    VstPath document;
    filePath = getHostFileSpec(document) ? document : VstPath();
    chunkStream = newChunkStream();
    bool ok = false;
    if (chunkStream)
    {
        chunkStream->setGrowthBlock(kStateGrowthBlock);
        ok = isPreset ? writeProgramChunk(chunkStream.get(), programs[std::clamp(channelProgram[0], 0, 127)])
                      : writeBankChunk(chunkStream.get(), nullptr);
        ok = ok && chunkStream->isOpen() && chunkStream->getDataSize() <= INT32_MAX;
    }
    if (!ok)
    {
        chunkStream = nullptr;
        UAlert::showNoteAlert(kNotEnoughMemory);
        return 0;
    }
    *data = chunkStream->getBuffer();
    return int32_t(chunkStream->getDataSize());
}

int32_t VstSampler::setStateChunk(const void* data, int32_t size, bool isPreset)
{
    IVsEditor* editor = getEditorInterface();
    EditorBusyScope busy(editor);
    if (!isPreset)
        bankName[0] = 0;
    VstPath document;
    const bool hasDocument = getHostFileSpec(document);
    if (hasDocument && !isPreset)
    {
        char name[kNameSize];
        char extension = 0;
        baseName(document, name, sizeof name, &extension);
        if (extension == 'f' || extension == 'F')
            std::snprintf(bankName, sizeof bankName, "%s", name);
    }
    if (!data || size <= 0)
        return 0;

    // The host's bytes are read in place; the stream never reads past size.
    CmRef<VstMemoryStream> stream =
        CmRef<VstMemoryStream>::adopt(new VstMemoryStream(const_cast<void*>(data), int64_t(size)));
    if (!stream)
        return 0;
    stream->setSwapBytes(1);
    // The state names the document it was saved with: its zones follow the
    // document to where it is now, as those of a moved file do.
    readingFile = hasDocument ? document : VstPath();
    const bool ok = isPreset ? readProgramChunk(stream.get(), programs[std::clamp(channelProgram[0], 0, 127)], false)
                             : readBankChunk(stream.get(), nullptr);
    readingFile = VstPath();
    if (!isPreset && !bankName[0])
        std::snprintf(bankName, sizeof bankName, "%s", "Orvelune");

    filePath = hasDocument ? document : VstPath();
    if (editor)
    {
        editor->update(IVsEditor::kCurrentProgramChanged);
        if (editor->checkMissingSamples(filePath.getString(), !isPreset))
        {
            editor->update(IVsEditor::kCurrentProgramChanged);
            editor->update(IVsEditor::kSelectedZoneChanged);
        }
    }
    return ok ? 1 : 0;
}

bool VstSampler::getHostFileSpec(VstPath& /*path*/)
{
    // The Audio Unit host of this system hands the plug-in no document.
    return false;
}

// --- The default bank.

bool VstSampler::getPluginFolder(VstPath& folder)
{
    FTypes::String image;
    if (!DynamicLibrary::getImagePath(image) || !image.text())
        return false;
    std::string text = image.text();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    text.erase(slash + 1);
    return folder.setString(text.c_str());
}

bool VstSampler::saveDefaultBank()
{
    VstPath path;
    if (!getPluginFolder(path))
        return false;
    path.append(kDefaultBankFile);
    return saveBankFile(path, nullptr);
}

bool VstSampler::loadDefaultBank()
{
    VstPath folder;
    if (!getPluginFolder(folder))
        return false;
    VstPath path(folder);
    path.append(kDefaultBankFile);
    int32_t userChange = 0;
    outputsUserChange =
        FDefaultPool::get()->getInt("configuration", "OutputsUserChange", &userChange) && userChange == 1;
    bool result = false;
    if (path.exists() && loadBankFile(path, nullptr))
    {
        if (samplesPool && countMissing(rootPatch.get(), true) > 0)
            samplesPool->setSamplesMissing(!samplesPool->loadSamplesFromFolder(folder, nullptr, 0, false, nullptr));
        result = true;
    }
    outputsUserChange = false;
    return result;
}

// --- Missing samples.

void VstSampler::locateMissingSamples(const VstPath* path, bool all, UProgressHook* progress)
{
    if (!samplesPool || countMissing(rootPatch.get(), all) == 0)
        return;
    int32_t step = 0;
    auto attempt = [&](const char* text)
    {
        if (progress)
        {
            progress->setText(text);
            progress->setProgress(step);
        }
        ++step;
    };
    auto inFolder = [&](const VstPath& folder, int32_t mode)
    { return samplesPool->loadSamplesFromFolder(folder, nullptr, mode, all, nullptr); };
    // A cancelled progress ends the search with what was found so far.
    auto goOn = [&](bool foundSoFar) { return !foundSoFar && !(progress && progress->isCanceled()); };

    bool found = false;
    if (!path || path->isEmpty())
    {
        if (progress)
            progress->setMaximum(1);
        attempt("Search in AutoBrowse Result");
        samplesPool->setSamplesMissing(!samplesPool->findInBrowseResults());
        return;
    }
    if (progress)
    {
        progress->setMinimum(0);
        progress->setMaximum(8);
    }
    const std::string text = path->getString();
    if (!filePath.isEmpty() && !filePath.pathEquals(*path))
    {
        char line[VstPath::kBufferSize + 64];
        std::snprintf(line, sizeof line, "Search in Relative Part: %s", text.c_str());
        attempt(line);
        found = samplesPool->relinkByReference(path, &filePath, nullptr, nullptr, 0, all, nullptr);
    }
    const size_t slash = text.rfind('/');
    if (goOn(found) && slash != std::string::npos)
    {
        const std::string folderText = text.substr(0, slash + 1);
        char name[VstPath::kBufferSize] = {};
        baseName(*path, name, sizeof name, nullptr);
        const VstPath named((folderText + name + "/").c_str());
        if (named.exists())
        {
            attempt("Search in Folder with the FXP Name");
            found = inFolder(named, 0);
        }
        const VstPath samples((folderText + "Samples/").c_str());
        if (goOn(found) && samples.exists())
        {
            attempt("Search in Folder named \"Samples\"");
            found = inFolder(samples, 0) || inFolder(samples, 1);
        }
        // The folder above the file's folder; none at the top of the tree.
        const size_t above = slash > 0 ? text.rfind('/', slash - 1) : std::string::npos;
        if (goOn(found) && above != std::string::npos)
        {
            const VstPath upper((text.substr(0, above + 1) + "Samples/").c_str());
            if (upper.exists())
            {
                attempt("Search in Folder named \"../Samples\"");
                found = inFolder(upper, 0) || inFolder(upper, 1);
            }
            if (goOn(found))
            {
                attempt("Search in AutoBrowse Result");
                found = samplesPool->findInBrowseResults();
            }
        }
    }
    samplesPool->setSamplesMissing(!found);
}
