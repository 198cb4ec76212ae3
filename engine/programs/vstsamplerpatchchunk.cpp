// The patch chunk 'VxPa' of VstSamplerPatch: writing, reading (versions
// 4105..4120, either byte order), copies through a chunk and merging.
//
// A chunk is outside input: the header must lie wholly in the stream, the
// zone and child loops stop at the first record that cannot be read or at
// the end of the stream, nesting is bounded, and a block end that lies
// behind what was read or past the stream is refused.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/object/cmref.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/alternate.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/patchchunkheader.h"
#include "engine/programs/pitchpattern.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zonestreamvalues.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstsizedblock.h"

namespace
{
// One buffer shared by every patch that writes a chunk. writeChunk refills it before use, so
// nothing may rely on its content between two writes.
uint8_t chunkPadding[VstSamplerPatch::kPaddingBufferSize];

// Versions the reader tells apart.
constexpr int32_t kNewestRefusedVersion = 4104;
// Versions 4105 to 4107 hold one unused 32-bit value where the two 16-bit counts stand later. Both
// take four bytes, so the fields behind them keep their offsets.
constexpr int32_t kFirstCountsVersion = 4108;
constexpr int32_t kFirstPitchPatternVersion = 4110;
// Up to this version readPitchPatternBlock takes the optional marker after the children. From 4113
// on readTail takes the 16-bit marker itself, so the two ranges must not overlap.
constexpr int32_t kLastPitchPatternVersion = 4112;
constexpr int32_t kFirstTailVersion = 4113;
constexpr int32_t kFirstQuickControlVersion = 4115;
constexpr int32_t kFirstSizedVersion = 4116;
constexpr int32_t kFirstVolumeVersion = 4119;
// Zone records before this version are read in their old layout and answer
// false although they were read.
constexpr int32_t kFirstCurrentZoneVersion = 4111;
// Voice groups read from a chunk take this steal mode whatever was stored.
constexpr int32_t kReadStealMode = 2;
// Header bytes before the view states and after the voice limits (name and
// view flags).
constexpr int64_t kHeaderLead = 48;
// With kHeaderLead this is the part of the header that does not depend on the stored counts. The
// lead of 48 is the tag and block length (8 bytes) plus the 40 bytes that writeHeader puts before
// the view states.
constexpr int64_t kHeaderTrail = PatchChunkHeader::kNameSize + 4;

uint32_t swapped(uint32_t value)
{
    return __builtin_bswap32(value);
}

// The order and widths here are the file layout, and readChunkAt reads the fields back one by one
// in the same order. Writing single fields lets the stream apply its byte order. A failed write
// does not stop the rest; it only turns the result false.
bool writeHeader(VstFileStream* s, const PatchChunkHeader& h)
{
    bool ok = s->writeInt32(h.version);
    ok &= s->writeInt32(h.reserved);
    ok &= s->writeInt32(h.zoneCount);
    ok &= s->writeInt32(h.childCount);
    ok &= s->writeInt32(h.editorLoopIndex);
    ok &= s->writeInt32(h.folderSelected);
    ok &= s->writeInt32(h.alwaysPreload);
    ok &= s->writeInt16(h.viewStateCount);
    ok &= s->writeInt16(h.voiceGroupCount);
    ok &= s->writeInt16(h.category);
    ok &= s->writeInt16(h.subCategory);
    ok &= s->writeInt32(h.keySwitchStep);
    for (const auto& view : h.viewStates)
        for (double value : view)
            ok &= zonestream::writeF64(s, value);
    for (int32_t limit : h.voiceLimits)
        ok &= s->writeInt32(limit);
    ok &= s->writeExact(h.name, sizeof h.name);
    ok &= s->writeInt32(h.viewFlags);
    return ok;
}

// A zone record's version when the record at the stream position is whole
// enough to be read (its tag, its block inside the stream, a version the
// zone reads); -1 otherwise. The stream stays where it was.
int32_t peekZoneVersion(VstFileStream* s)
{
    const int64_t at = s->tell();
    uint32_t tag = 0;
    uint32_t length = 0;
    int32_t version = -1;
    const bool read = s->readFourCC(&tag) && s->readUInt32(&length) && s->readInt32(&version);
    s->seek(at, 0);
    // The sum is done in 64 bits, so a length near 2^32 cannot wrap round to a small end. A record
    // at 1000 with length 500 ends at 1508 and is refused in a stream of 1507 bytes. The tag must
    // match in the stream's present byte order, which the patch tag has already settled.
    if (!read || tag != VstSample::kChunkTag || at + 8 + int64_t(length) > s->getSize() ||
        version < VstSample::kOldestChunkVersion)
        return -1;
    return version;
}

void applyPasteRange(VstSample* zone, const KeyVelocityRangeStore& range)
{
    // A range without keys leaves the zone where it was.
    if (range.lowKey() >= 0)
        zone->setRange(range.toKeyVelocityRange());
}

// Moves a rack state or quick-control block from one object to another
// through a big-endian memory stream.
template<typename Write, typename Read>
void copyThroughStream(Write write, Read read)
{
    // The write must succeed before anything is read, so a failed write leaves the target object
    // as it was.
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    if (!write(&stream))
        return;
    stream.rewind();
    read(&stream);
}
}  // namespace

void VstSamplerPatch::fillChunkPadding()
{
    chunkPadding[0] = 0xFF;
    // Scales the random number to a byte. With rand() reaching 2^31 - 1, a draw of 2^30 gives
    // 127.5 and is stored as 127. Two writes of the same patch can therefore differ in these
    // bytes, which the reader skips.
    for (int32_t k = 1; k < kPaddingBufferSize; ++k)
        chunkPadding[k] = uint8_t(int32_t(float(std::rand()) * 255.0f * (1.0f / 2147483648.0f)));
}

const uint8_t* VstSamplerPatch::getChunkPadding()
{
    return chunkPadding;
}

// --- Writing.

bool VstSamplerPatch::writeChunk(VstFileStream* stream)
{
    // Lays out tag, block length, fixed-size header, zones, children and tail, in the order
    // readChunkAt expects. Children write themselves through this same method, so a folder tree
    // becomes nested chunks.
    if (!stream)
        return false;
    const int64_t start = stream->tell();
    if (!stream->writeFourCC(kChunkTag))
        return false;
    VstSizedBlock block(stream);
    bool ok = block.beginWrite();

    PatchChunkHeader header{};
    header.version = kChunkVersion;
    header.zoneCount = sampleCount;
    header.childCount = childCount;
    header.editorLoopIndex = editorLoopIndex;
    header.folderSelected = folderSelected ? 1 : 0;
    header.alwaysPreload = alwaysPreload ? 1 : 0;
    header.viewStateCount = kViewStateCount;
    header.voiceGroupCount = kVoiceGroupCount;
    header.category = category;
    header.subCategory = subCategory;
    // Only a patch that is its own program stores its step; a folder stores 0.
    header.keySwitchStep = getProgram() == this ? keySwitchStep : 0;
    for (int32_t k = 0; k < kViewStateCount; ++k)
    {
        const ViewState& view = viewStates[k];
        header.viewStates[k][0] = view.positionX;
        header.viewStates[k][1] = view.positionY;
        header.viewStates[k][2] = view.zoomX;
        header.viewStates[k][3] = view.zoomY;
    }
    // A missing group still writes a value, so each limit keeps its place in the table.
    for (int32_t k = 0; k < kVoiceGroupCount; ++k)
        header.voiceLimits[k] = voiceGroups[k] ? voiceGroups[k]->maxVoices : kDefaultGroupVoices;
    std::memcpy(header.name, name, sizeof header.name);
    header.viewFlags = viewFlags;
    ok &= writeHeader(stream, header);

    // Measured from the tag, so the first zone starts exactly kHeaderSize bytes after the chunk's
    // start. The reader seeks to that offset and does not depend on how many bytes the fields
    // took.
    const int64_t pad = kHeaderSize - (stream->tell() - start);
    if (pad > 0)
    {
        fillChunkPadding();
        ok &= stream->writeExact(chunkPadding, pad);
    }

    for (int32_t k = 0; k < sampleCount; ++k)
        if (samples[k] && !samples[k]->writeChunk(stream))
            return false;
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k] && !children[k]->writeChunk(stream))
            return false;

    // From here on the order must match readTail: marker, one steal mode for each group, alternate
    // flag and record, send rack, insert rack. The quick controls and the volume follow and are
    // read by readChunkAt.
    ok &= stream->writeInt16(0);  // no pitch-pattern record
    for (const auto& group : voiceGroups)
        ok &= stream->writeInt32(group ? group->stealMode : VoiceGroup::kLowestAmplitude);
    if (alternate)
        ok &= stream->writeInt16(1) && alternate->writeChunk(*stream);
    else
        ok &= stream->writeInt16(0);

    // A rack or parameter set that cannot be had makes the result false, because the reader
    // expects all three records at this place.
    VsEffectSlots* sends = getSendEffectSlots(true);
    ok &= sends && sends->writeState(stream);
    VsEffectSlots* inserts = getInsertEffectSlots(true, false);
    ok &= inserts && inserts->writeState(stream);
    VsUserParamSet* set = getUserParamSet(true);
    ok &= set && set->write(stream);
    ok &= zonestream::writeF32(stream, volume);
    // Closes the block once everything is written, since its length has to cover the zones,
    // children and tail. Readers from kFirstSizedVersion on use that length to find the chunk's
    // end.
    ok &= block.endWrite() > 0;
    return ok && stream->isOpen();
}

// --- Reading.

bool VstSamplerPatch::readChunk(VstFileStream* stream)
{
    return readChunkAt(stream, 0);
}

// Reads one patch and, through readChildren, its folders, with depth counting the levels from 0.
// Except with a null stream, the patch is cleared first, so a read that fails later leaves it
// empty or partly filled and not with its old content.
bool VstSamplerPatch::readChunkAt(VstFileStream* stream, int32_t depth)
{
    if (!stream)
        return false;
    const int64_t start = stream->tell();
    clear(false);
    if (depth > kMaxChunkDepth)
        return false;

    uint32_t tag = 0;
    if (!stream->readFourCC(&tag))
        return false;
    // The order is toggled on the stream and stays so after the return. The zones, children and
    // later siblings are then read in the right order, and their own tags match directly.
    if (tag != kChunkTag)
    {
        if (tag != swapped(kChunkTag))
            return false;
        // Written in the other byte order: so is whatever follows.
        stream->setSwapBytes(stream->getSwapBytes() ? 0 : 1);
    }
    VstSizedBlock block(stream);
    block.beginRead();
    PatchChunkHeader header{};
    if (!stream->readInt32(&header.version) || header.version <= kNewestRefusedVersion)
        return false;
    // With the whole header known to be in the stream, the field reads below go without checks of
    // their own. The test on the counts further down keeps them inside that range.
    if (start + kHeaderSize > stream->getSize())
        return false;

    stream->readInt32(&header.reserved);
    stream->readInt32(&header.zoneCount);
    stream->readInt32(&header.childCount);
    stream->readInt32(&header.editorLoopIndex);
    stream->readInt32(&header.folderSelected);
    stream->readInt32(&header.alwaysPreload);
    int32_t records = kViewStateCount;
    int32_t groups = kVoiceGroupCount;
    if (header.version >= kFirstCountsVersion)
    {
        stream->readInt16(&header.viewStateCount);
        stream->readInt16(&header.voiceGroupCount);
        // Negative counts are taken as none. These are the chunk's counts and not the sizes of
        // this patch's tables, so the loops below read every stored entry but keep only those that
        // have a place.
        records = header.viewStateCount < 0 ? 0 : header.viewStateCount;
        groups = header.voiceGroupCount < 0 ? 0 : header.voiceGroupCount;
    }
    else
    {
        int32_t ignored = 0;
        stream->readInt32(&ignored);
    }
    // The counted fields must end inside the fixed header.
    if (kHeaderLead + records * 32 + groups * 4 + kHeaderTrail > kHeaderSize)
        return false;

    // The remainder keeps its sign, so the result lies between -3 and 3: a stored 6 becomes 2, and
    // -1 stays -1.
    editorLoopIndex = header.editorLoopIndex % 4;
    folderSelected = header.folderSelected != 0;
    alwaysPreload = header.alwaysPreload != 0;
    stream->readInt16(&category);
    stream->readInt16(&subCategory);
    stream->readInt32(&keySwitchStep);
    for (int32_t k = 0; k < records; ++k)
    {
        // What a view state falls back to when a stored value is infinite or not a number:
        // position 0 and zoom 1. Each fallback is saved before the read overwrites it.
        double values[4] = {0.0, 0.0, 1.0, 1.0};
        for (double& value : values)
        {
            const double fallback = value;
            zonestream::readF64(stream, &value);
            if (!std::isfinite(value))
                value = fallback;
        }
        if (k < kViewStateCount)
            viewStates[k] = ViewState{values[0], values[1], values[2], values[3]};
    }
    for (int32_t k = 0; k < groups; ++k)
    {
        int32_t limit = 0;
        stream->readInt32(&limit);
        // A negative limit would let no voice of the group start.
        limit = limit > kMaxGroupVoices ? kMaxGroupVoices : limit < 0 ? 0 : limit;
        if (k < kVoiceGroupCount && voiceGroups[k])
            voiceGroups[k]->maxVoices = limit;
    }
    // The stored name may fill all its bytes without a terminator, so the last byte is set to zero
    // after the copy. A name that starts with a zero byte becomes "Default".
    stream->readExact(header.name, sizeof header.name);
    if (header.name[0] == 0)
        std::strcpy(name, "Default");
    else
    {
        std::memcpy(name, header.name, sizeof name);
        name[kNameSize - 1] = 0;
    }
    stream->readInt32(&viewFlags);
    // Skips the padding. The zones start at this fixed offset whatever counts the header held.
    stream->seek(start + kHeaderSize, 0);

    // A damaged zone ends the whole read, but the zones added before it stay in the patch.
    if (!readZones(stream, header.zoneCount))
        return false;
    if (!readChildren(stream, header.childCount, depth))
        return false;
    if (header.version >= kFirstPitchPatternVersion && header.version <= kLastPitchPatternVersion)
        readPitchPatternBlock(stream);
    // readTail answers false only when its leading marker cannot be read. Quick controls and
    // volume are then skipped, yet the read as a whole can still succeed.
    if (header.version >= kFirstTailVersion && readTail(stream, groups))
    {
        if (header.version >= kFirstQuickControlVersion)
        {
            if (VsUserParamSet* set = getUserParamSet(true))
            {
                set->readChunk(stream);
                // Has to follow the read, since it works on what the set has just loaded; the copy
                // and paste methods keep the same order.
                set->resolvePatches(getProgram());
            }
        }
        if (header.version >= kFirstVolumeVersion)
        {
            // A non-finite volume is refused: the program plays at unity.
            zonestream::readF32(stream, &volume);
            if (!std::isfinite(volume))
                volume = 1.0f;
        }
    }
    if (header.version >= kFirstSizedVersion)
    {
        // Continues at the stored block end, even if the tail was read short or holds bytes this
        // reader does not know. Older versions continue wherever the last read stopped.
        const int64_t end = block.getPosition();
        if (end < stream->tell() || end > stream->getSize())
            return false;
        stream->seek(end, 0);
    }
    // Reached only after a successful read. Children come through here as well, so a folder is
    // reported before the patch that holds it.
    if (sampler)
        sampler->patchChanged(this, false);
    return true;
}

bool VstSamplerPatch::readZones(VstFileStream* stream, int32_t count)
{
    // A negative count (a stored 2^31 and up) marks a damaged chunk.
    if (count <= 0)
        return count == 0;
    if (!samplesPool)
        return false;
    // Takes the record of a zone the store cannot make, so reading goes on.
    VstSample* spare = samplesPool->createSample(nullptr);
    // Without the spare, a zone the store cannot make would leave its record unread, and the
    // records behind it could not be found.
    if (!spare)
        return false;
    bool ok = true;
    for (int32_t k = 0; k < count; ++k)
    {
        const int64_t at = stream->tell();
        const int32_t version = peekZoneVersion(stream);
        if (version < 0)
        {
            // Leaves the loop instead of returning, so that the spare zone is still destroyed
            // below.
            ok = false;
            break;
        }
        VstSample* zone = samplesPool->createSample(this);
        VstSample* target = zone ? zone : spare;
        // Records older than the current layout are read and answer false.
        const bool read = target->readChunk(stream, false) || version < kFirstCurrentZoneVersion;
        // Progress is checked besides the result, because an old record counts as read whatever
        // readChunk answers. Without it a large count could keep the loop on the same bytes.
        if (!read || stream->tell() <= at)
        {
            if (zone)
                destroyZone(zone);
            ok = false;
            break;
        }
        if (!zone)
            continue;
        // A full table does not end the loop. The remaining records are still read and dropped, so
        // the stream ends up at the first child.
        if (sampleCount >= kMaxSamples)
        {
            destroyZone(zone);
            continue;
        }
        // Appended: the patch keeps the chunk's zone order.
        zone->sortIndex = sampleCount;
        addSample(zone);
    }
    samplesPool->destroySample(spare);
    return ok;
}

bool VstSamplerPatch::readChildren(VstFileStream* stream, int32_t count, int32_t depth)
{
    // Reads the chunks of children past the table's end, which are dropped.
    CmRef<VstSamplerPatch> scratch;
    // Only the sign is checked here. A count that is too high is caught when the stream runs out
    // or a child cannot be read.
    if (count < 0)
        return false;
    for (int32_t k = 0; k < count; ++k)
    {
        if (stream->tell() >= stream->getSize())
            return false;
        VstSamplerPatch* target = addChildFolder();
        if (!target)
        {
            // Made at most once for this call. It can take one dropped child after another because
            // readChunkAt clears its patch before reading.
            if (!scratch)
                scratch = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
            target = scratch.get();
            if (!target)
                return false;
        }
        // The greater depth is what bounds the recursion: past kMaxChunkDepth the child refuses to
        // read, and that failure passes up through all the levels.
        if (!target->readChunkAt(stream, depth + 1))
            return false;
    }
    return true;
}

void VstSamplerPatch::readPitchPatternBlock(VstFileStream* stream)
{
    const bool ownProgram = getProgram() == this;
    // A folder qualifies when its parent has no parent itself and is not a root patch, and only
    // while the sampler is not reading a program chunk. For other patches the stream is left
    // untouched.
    const bool topFolder =
        parent && !parent->parent && !parent->isRootPatch() && !(sampler && sampler->isReadingProgramChunk());
    if (!ownProgram && !topFolder)
        return;
    const int64_t at = stream->tell();
    int16_t marker = 0;
    // The block is optional and has no tag, so a value other than 0 or 1 is taken to mean that it
    // is absent. A 0 is consumed as an empty block.
    if (!stream->readInt16(&marker) || marker < 0 || marker > 1)
    {
        // No marker there: the bytes belong to what follows.
        stream->seek(at, 0);
        return;
    }
    if (marker == 1)
    {
        // The record is read past and not kept.
        PitchPattern pattern;
        pattern.reset();
        // A record that fails sends the stream back to before the marker, so that reading goes on
        // as if no block were there.
        if (!pattern.readChunk(*stream))
            stream->seek(at, 0);
    }
}

bool VstSamplerPatch::readTail(VstFileStream* stream, int32_t groups)
{
    int16_t marker = 0;
    if (!stream->readInt16(&marker))
        return false;
    // Steps over one value for each group the chunk declares, not for each group this patch has.
    // Only then does the alternate flag line up.
    for (int32_t k = 0; k < groups; ++k)
    {
        int32_t stored = 0;
        stream->readInt32(&stored);
    }
    for (auto& group : voiceGroups)
        if (group)
            group->stealMode = kReadStealMode;

    const int64_t at = stream->tell();
    int16_t flag = 0;
    // A value other than 0 or 1 is not a flag, so the racks are read from the position before it.
    // A record that fails to read drops the alternate, so no half-read steps remain.
    if (!stream->readInt16(&flag) || flag < 0 || flag > 1)
        stream->seek(at, 0);
    else if (flag == 1)
    {
        Alternate* steps = getAlternate(true);
        if (steps && !steps->readChunk(*stream))
            alternate.reset();
    }
    if (VsEffectSlots* rack = getSendEffectSlots(true))
        rack->readState(stream);
    if (VsEffectSlots* rack = getInsertEffectSlots(true, false))
        rack->readState(stream);
    return true;
}

// --- Copies.

void VstSamplerPatch::copyFrom(VstSamplerPatch* source)
{
    // The copy holds what a chunk holds. Voice groups, for example, come back with kReadStealMode
    // and not with the source's steal mode. The source is written out completely before readChunk
    // clears this patch.
    if (!source)
        return;
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    source->writeChunk(&stream);
    stream.rewind();
    if (sampler)
        sampler->setReadingProgramChunk(true);
    readChunk(&stream);
    if (sampler)
        sampler->setReadingProgramChunk(false);
}

VstSamplerPatch* VstSamplerPatch::duplicate()
{
    // The caller takes over the new patch; pasteZones does so by adopting it into a CmRef.
    auto* copy = new VstSamplerPatch(sampler, nullptr, nullptr);
    if (copy)
        copy->copyFrom(this);
    return copy;
}

void VstSamplerPatch::copyRacksFrom(VstSamplerPatch* source)
{
    // Fills in only a rack that this patch lacks and the source has; an existing rack is never
    // overwritten. The source must not be null, which both callers check beforehand.
    VsEffectSlots* from = source->getInsertEffectSlots(false, false);
    if (from && !getInsertEffectSlots(false, false))
        if (VsEffectSlots* to = getInsertEffectSlots(true, false))
            copyThroughStream([from](VstFileStream* s) { return from->writeState(s); },
                              [to](VstFileStream* s) { to->readState(s); });
    from = source->getSendEffectSlots(false);
    if (from && !getSendEffectSlots(false))
        if (VsEffectSlots* to = getSendEffectSlots(true))
            copyThroughStream([from](VstFileStream* s) { return from->writeState(s); },
                              [to](VstFileStream* s) { to->readState(s); });
}

void VstSamplerPatch::copyPartsFrom(VstSamplerPatch* source)
{
    // Takes over settings without touching zones, folders or the name.
    if (!source || source == this)
        return;
    // The flags only: the copies are not opened for them.
    alwaysPreload = source->alwaysPreload;
    alwaysInRam = source->alwaysInRam;
    for (int32_t k = 0; k < kVoiceGroupCount; ++k)
        if (voiceGroups[k] && source->voiceGroups[k])
            voiceGroups[k]->maxVoices = source->voiceGroups[k]->maxVoices;
    if (source->alternate)
        if (Alternate* steps = getAlternate(true))
            steps->copyFrom(*source->alternate);
    copyRacksFrom(source);
    if (VsUserParamSet* quick = source->userParamSet)
        if (VsUserParamSet* to = getUserParamSet(true))
        {
            copyThroughStream([quick](VstFileStream* s) { return quick->write(s); },
                              [to](VstFileStream* s) { to->readChunk(s); });
            // Resolved against this patch's program, not the one the values came from.
            to->resolvePatches(getProgram());
        }
}

void VstSamplerPatch::pasteZones(VstSamplerPatch* source, const KeyVelocityRangeStore& range, bool adoptName)
{
    if (!source)
        return;
    // With zones A and B pasted into their own patch, the clone of A would go in front and make
    // A', A, B. The next step would then clone A again while the count keeps growing. The
    // duplicate neither is this patch nor contains it, so the second call does not come back here.
    if (source == this || source->containsChild(this, true))
    {
        // Pasting a patch into itself would walk the folders it is adding.
        CmRef<VstSamplerPatch> copy = CmRef<VstSamplerPatch>::adopt(source->duplicate());
        if (copy)
            pasteZones(copy.get(), range, adoptName);
        return;
    }
    // Taken before anything is added, because the name, the voice limits and the preload flags
    // depend on the state before the paste. A patch that already has content keeps its own limits
    // and flags.
    const bool empty = sampleCount == 0 && childCount == 0;
    if (adoptName && empty && std::strncmp(name, "Program", 7) == 0 &&
        std::strncmp(source->name, "ROOT PATCH", 10) != 0 && std::strcmp(source->name, "***") != 0)
        setName(source->name);
    category = source->category;
    subCategory = source->subCategory;
    if (empty)
    {
        for (int32_t k = 0; k < kVoiceGroupCount; ++k)
            if (voiceGroups[k] && source->voiceGroups[k])
                voiceGroups[k]->maxVoices = source->voiceGroups[k]->maxVoices;
        alwaysPreload = source->alwaysPreload;
        alwaysInRam = source->alwaysInRam;
    }
    // Folders, including those made further down, get neither the alternate nor the racks; only a
    // patch that is its own program does.
    if (getProgram() == this)
    {
        if (source->alternate)
            if (Alternate* steps = getAlternate(true))
                steps->copyFrom(*source->alternate);
        copyRacksFrom(source);
    }
    // A source without zones and folders ends here, so its quick controls are not taken over
    // either.
    if (source->sampleCount == 0 && source->childCount == 0)
        return;

    for (int32_t k = 0; k < source->sampleCount; ++k)
    {
        VstSample* clone = source->samples[k] ? source->samples[k]->clone() : nullptr;
        if (!clone)
            continue;
        applyPasteRange(clone, range);
        clone->zoneFlags |= VstSampleParameters::kSelected;
        // Each clone goes in front: the pasted zones come first, reversed.
        clone->sortIndex = 0;
        addSample(clone);
        // addSample reports nothing here, so the lookup shows whether the clone was taken. One
        // that was not has no owner and is destroyed at once.
        if (indexOfSample(clone) < 0)
            destroyZone(clone);
    }
    for (int32_t k = 0; k < source->childCount; ++k)
    {
        VstSamplerPatch* folder = addChildFolder();
        if (!folder)
            break;
        // The same range is applied at every level of the folder tree. The name is set again
        // afterwards because the nested call adopts it only under certain conditions.
        folder->pasteZones(source->children[k], range, true);
        folder->setName(source->children[k]->name);
    }
    // Reads the field directly, so a source without a parameter set does not get one merely by
    // being pasted.
    if (VsUserParamSet* from = source->userParamSet)
        if (VsUserParamSet* to = getUserParamSet(true))
        {
            copyThroughStream([from](VstFileStream* s) { return from->write(s); },
                              [to](VstFileStream* s) { to->readChunk(s); });
            to->resolvePatches(getProgram());
        }
}
