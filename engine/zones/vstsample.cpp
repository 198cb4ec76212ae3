/*
 * Ties one zone to its sample file and keeps the zone's settings and the open stream in step. The
 * path and stream come from the store and go back to it. Opening fits the stored range and loops
 * to the file's frame count, hands them to the stream and only then marks the zone loaded. Later
 * edits change the zone's fields first, then either pass one loop on or reload, which applies
 * everything again to the same stream. Loops are held as two sets of two, and the edits work on
 * the selected set.
 */
#include "engine/zones/vstsample.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "engine/streaming/afilestream.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/zonestreamvalues.h"
#include "plugin/memory/countedallocators.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/util/notenames.h"
#include "plugin/util/textformats.h"

namespace
{

// The length of the longest start of text of at most most bytes that ends
// on a character boundary: of the program encoding (a Shift-JIS lead byte
// keeps the byte after it), or of UTF-8 for a name that stayed UTF-8.
size_t zoneNameLength(const char* text, size_t most, bool programEncoding)
{
    const size_t length = std::strlen(text);
    if (length <= most)
        return length;
    size_t end = most;
    if (!programEncoding)
    {
        // If the first byte left out is a continuation byte, the cut would split a character, so
        // it moves back to that character's lead byte. With most = 1, a two-byte character is
        // dropped whole and the length is 0.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        return end;
    }
    if (FString::getDefaultEncoding() != kCFStringEncodingShiftJIS_X0213)
        return end;
    // Shift-JIS has to be walked from the start, because a trail byte can have the same value as a
    // lead byte. With most = 3, two double-byte characters give 2: the second would end at 4.
    end = 0;
    while (end < most)
    {
        const size_t step =
            ULanguageInfo::isLeadByte(ULanguageInfo::kJapanese, static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + step > most)
            break;
        end += step;
    }
    return end;
}

}  // namespace

VstSample::VstSample(IVstSampleStore* owner, double rate, int32_t setting)
    : pool(owner), engineRate(rate), poolSetting(setting)
{
    loopSet = 0;
    updateFeatureFlags();
}

VstSample::~VstSample()
{
    // Stream and path go back through the store when there is one, so the store must outlive its
    // zones.
    handBackStream();
    if (samplePath)
    {
        if (pool)
            pool->releasePath(samplePath);
        else
            samplePath->release();
        samplePath = nullptr;
    }
}

// The cut is by bytes and may split a character, so a caller with multibyte text shortens it
// first, as setSampleFileAndRange does.
void VstSample::setName(const char* text)
{
    if (!text)
        return;
    std::strncpy(nameText, text, kNameSize - 1);
    nameText[kNameSize - 1] = 0;
}

// out must have room for kNameSize bytes.
void VstSample::getName(char* out) const
{
    if (out)
        std::strcpy(out, nameText);
}

void VstSample::setSampleRate(double rate)
{
    engineRate = rate;
    // A 44100 Hz file in an 88200 Hz engine gives 0.5. The ratio depends on the stream, so it has
    // to be worked out again whenever a new one is opened.
    rateRatio = stream && rate > 0 ? double(stream->getSampleRate()) / rate : 1.0;
}

// Leaves loaded as it is; opening and closing clear that flag before they call this.
void VstSample::handBackStream()
{
    if (!stream)
        return;
    if (pool)
        pool->releaseFileStream(stream);
    else
        stream->release();
    stream = nullptr;
}

// Leaves the zone without a path when path is null or there is no store. The stream is not
// touched, so callers close it first.
void VstSample::swapPath(const VstPath* path)
{
    if (samplePath)
    {
        if (pool)
            pool->releasePath(samplePath);
        else
            samplePath->release();
        samplePath = nullptr;
    }
    if (path && pool)
        samplePath = pool->acquirePath(path, false);
}

void VstSample::setSampleFile(const VstPath* path)
{
    // Read before the close, which clears both the stream and loaded.
    const bool wasOpen = stream != nullptr && loaded;
    closeSampleFile(true);
    // The purging close has just set this flag, but the zone is getting another file rather than
    // being unloaded.
    flags2 &= ~kUnloadedOnRequest;
    swapPath(path);
    if (wasOpen)
        openSampleFile(false);
}

// Leaves the zone closed: the file is opened only through a temporary object to read its data, and
// openSampleFile must follow before the zone has a stream. When that file can't be opened the
// result is false, yet path, name and range have already been replaced. A null path changes
// nothing.
bool VstSample::setSampleFileAndRange(const VstPath* path, const KeyVelocityRangeStore& range, bool keepLoops,
                                      bool takeFileRange)
{
    if (!path)
        return false;
    closeSampleFile(true);
    flags2 &= ~kUnloadedOnRequest;
    swapPath(path);
    if (!samplePath)
        return false;
    char file[VstPath::kBufferSize] = {};
    samplePath->getFileName(file);
    // Only the last extension goes: "kick.01.wav" becomes "kick.01".
    if (char* dot = std::strrchr(file, '.'))
        *dot = 0;
    // The file system's name is UTF-8; the zone keeps the program's text.
    FString name(file);
    const bool converted = name.convertFromUtf8();
    // Zero-filled and one byte longer than the most that is copied, so the text is terminated
    // without a further step.
    char cut[kNameSize] = {};
    if (const char* text = name.text())
        std::memcpy(cut, text, zoneNameLength(text, kNameSize - 1, converted));
    setName(cut);
    // A low key of -1 means no keys are assigned; the zone then keeps its own keys and velocities.
    if (range.lowKey() != -1)
    {
        lowKey = range.lowKey();
        highKey = range.highKey();
        lowVelocity = range.lowVelocity();
        highVelocity = range.highVelocity();
    }
    updateFeatureFlags();
    bool result = false;
    CmRef<AudioFile> temporary = CmRef<AudioFile>::adopt(new AudioFile(*samplePath));
    if (temporary && temporary->open(1))
    {
        if (!keepLoops)
        {
            // Reading the file's data resets every loop, including the mode that isOneShot tests,
            // so the state is saved here and put back afterwards.
            const bool wasOneShot = isOneShot();
            readAudioFileInfo(takeFileRange, takeFileRange, temporary.get());
            if (wasOneShot)
                setOneShot(true);
        }
        zoneFlags |= kSelected;
        result = true;
    }
    return result;
}

// Resets all loops first, so a file without instrument data leaves the zone with none. The file's
// loops go into the first set: entry 0 is the sustain loop, entry 1 the release loop. Without a
// file argument, one is opened on the zone's path for the length of the call.
void VstSample::readAudioFileInfo(bool takeRange, bool takeRoot, AudioFile* file)
{
    CmRef<AudioFile> temporary;
    if (!file && samplePath)
    {
        temporary = CmRef<AudioFile>::adopt(new AudioFile(*samplePath));
        file = temporary.get();
    }
    for (VstSampleLoop& loop : loops)
        loop.reset();
    if (file && (file->isOpen() || file->open(1)) && file->getInstrumentData()->hasInstrumentData)
    {
        const AudioInstrumentData& data = *file->getInstrumentData();
        if (data.rootKey <= 127)
        {
            if (takeRoot)
                rootKey = data.rootKey;
            if (takeRange)
            {
                lowKey = data.lowKey;
                highKey = data.highKey;
            }
        }
        // The velocities are taken only as a rising pair with both ends at most 126: 1..100 is
        // taken, while 0..127 leaves the zone's own values.
        if (takeRange && data.lowVelocity <= 126 && data.highVelocity <= 126 && data.lowVelocity < data.highVelocity)
        {
            lowVelocity = data.lowVelocity;
            highVelocity = data.highVelocity;
        }
        const bool firstForward = data.loop1.mode == 1;
        if (firstForward)
        {
            loops[0].mode = 1;
            loops[0].start = data.loop1.start;
            loops[0].end = data.loop1.end;
        }
        if (data.loop2.mode == 1)
        {
            loops[1].mode = 1;
            // A release loop that does not start before its end borrows the sustain loop's start.
            // With a sustain loop of 1000..5000 and a release loop of 9000..8000, the result is
            // 1000..8000.
            const bool backwards = data.loop2.start >= data.loop2.end && firstForward;
            loops[1].start = backwards ? data.loop1.start : data.loop2.start;
            loops[1].end = data.loop2.end;
        }
        else if (data.loop2.mode == 0 && firstForward)
        {
            // With no release loop in the file, the sustain loop also serves as the release loop.
            loops[1].mode = 1;
            loops[1].start = data.loop1.start;
            loops[1].end = data.loop1.end;
        }
        if (stream)
        {
            tellStreamLoop(0);
            tellStreamLoop(1);
        }
        if (takeRoot && data.fineTune >= -100 && data.fineTune <= 100)
            tuneFine = float(data.fineTune) / 200.0f + 0.5f;
    }
}

// With force, an existing stream is kept and only gets its settings again; without it, the old
// stream is handed back and a new one made. A loaded zone returns at once unless forced.
bool VstSample::openSampleFile(bool force)
{
    if (stream && !force && loaded)
        return true;
    // Cleared first, so that every failure below leaves the zone unloaded.
    loaded = false;
    flags2 &= ~kUnloadedOnRequest;
    // Set before the attempt, so it stays set even if the file fails to open; closeSampleFile
    // clears it.
    flags2 |= kFileOpened;
    if (!force)
        handBackStream();
    bool ok = samplePath != nullptr && pool != nullptr && !takeOutOfMemoryFlag();
    if (ok && !stream)
        stream = pool->createFileStream(*samplePath);
    if (ok && (!stream || !stream->isOpen()))
        ok = false;
    if (ok)
    {
        channelCount = stream->getChannelCount();
        // Written so that NaN fails every check and takes the whole file.
        const double n = double(stream->getFrameCount());
        if (!(sampleStart >= 0 && sampleStart < n - 1))
            sampleStart = 0;
        if (!(sampleEnd < n))
            sampleEnd = n - 1;
        // The 0..0 left by resetRangeAndLoops ends up here and becomes the whole file: 0..999 for
        // 1000 frames.
        if (!(sampleStart < sampleEnd && sampleEnd < n))
        {
            sampleStart = 0;
            sampleEnd = n - 1;
        }
        // The engine rate is unchanged; the call is made to refresh rateRatio for this stream.
        setSampleRate(engineRate);
        stream->setPreloadWhole((flags2 & kAlwaysInRam) != 0);
        stream->setRange(int64_t(sampleStart), int64_t(sampleEnd), startRange, true);
        flags2 &= ~kReverseLoop;
        // A loop's stored end is the frame after its last one, so a loop
        // that ends on the file's last frame stores the frame count.
        for (VstSampleLoop& loop : loops)
        {
            if (!(loop.start >= 0 && loop.start < n))
                loop.start = 0;
            if (!(loop.end <= n))
                loop.end = n;
            // With 1000 frames, a loop of 1200..1500 has become 0..1000 by now. An end before the
            // start gives an empty loop at the start.
            if (!(loop.end >= loop.start))
                loop.end = loop.start;
        }
        // The flag follows the sustain loop of the selected set; setLoopMode compares against it
        // to decide whether a reload is needed.
        if (loops[2 * loopSet].mode == VstSampleLoop::kPlayReverse)
            flags2 |= kReverseLoop;
        tellStreamLoop(0);
        tellStreamLoop(1);
        loaded = true;
        updateFeatureFlags();
        return true;
    }
    if (loaded)
        updateFeatureFlags();
    return loaded;
}

// With purge, the zone remembers that it was unloaded on request until it is opened again or given
// another file.
void VstSample::closeSampleFile(bool purge)
{
    loaded = false;
    flags2 &= ~kFileOpened;
    if (purge)
        flags2 |= kUnloadedOnRequest;
    handBackStream();
}

// Does nothing for a zone that is not loaded; its stored settings are applied when it is next
// opened.
bool VstSample::reloadSampleFile()
{
    if (stream && loaded)
        return openSampleFile(true);
    return false;
}

void VstSample::tellStreamLoop(int32_t k)
{
    if (!stream || k < 0 || k > 1)
        return;
    // Set 1 with k = 1 is entry 3.
    const VstSampleLoop& loop = loops[2 * loopSet + k];
    AFsLoopInfo info;
    info.start = int64_t(loop.start);
    info.end = int64_t(loop.end);
    // The loop record keeps its tune in cents; the stream adds its tuning
    // to the voice's pitch, which is in octaves.
    constexpr double kCentsPerOctave = 1200.0;
    // A tune of 60 cents becomes 0.05 octaves.
    info.tuning = loop.tune / kCentsPerOctave;
    info.crossfade = loop.fade;
    info.mode = loop.mode;
    stream->setLoop(&info, k);
}

void VstSample::setSampleRange(double start, double end, int32_t range)
{
    start = zonestream::fittedPosition(start);
    end = zonestream::fittedPosition(end);
    // Without a stream there is no frame count to check against, so the values are stored as given
    // and openSampleFile fits them later.
    if ((start == sampleStart && end == sampleEnd && range == startRange) || !stream)
    {
        sampleStart = start;
        sampleEnd = end;
        startRange = range;
        return;
    }
    const double n = double(stream->getFrameCount());
    if (end >= n)
        end = n - 1;
    // An empty or reversed range selects the whole file: with 1000 frames, 600..500 becomes
    // 0..999.
    if (start >= end)
    {
        start = 0;
        end = n - 1;
    }
    if (range > sampleEnd)
        range = int32_t(sampleEnd);
    sampleStart = start;
    sampleEnd = end;
    startRange = range;
    // The stream takes its range only during an open, so the new one reaches it through a reload.
    reloadSampleFile();
}

void VstSample::setStartRange(int32_t range)
{
    setSampleRange(sampleStart, sampleEnd, std::min(range, kMaxStartRange));
}

// The stream is not told, so an open one keeps its old range and loops until the next open or
// reload.
void VstSample::resetRangeAndLoops()
{
    sampleStart = sampleEnd = 0;
    for (VstSampleLoop& loop : loops)
        loop.reset();
}

// k is 0 for the sustain loop and 1 for the release loop; other values are ignored. The frame is
// not checked here: openSampleFile moves a start outside the file to 0.
void VstSample::setLoopStart(int32_t k, double frame)
{
    if (k < 0 || k > 1)
        return;
    loops[2 * loopSet + k].start = frame;
    tellStreamLoop(k);
}

void VstSample::setLoopEnd(int32_t k, double frame)
{
    if (k < 0 || k > 1)
        return;
    // The stored end is the frame after the loop: at most the frame count.
    if (stream && stream->getFrameCount() > 0 && frame > double(stream->getFrameCount()))
        frame = double(stream->getFrameCount());
    loops[2 * loopSet + k].end = frame;
    tellStreamLoop(k);
}

void VstSample::setLoopTune(int32_t k, double cents)
{
    if (k < 0 || k > 1)
        return;
    loops[2 * loopSet + k].tune = cents;
    tellStreamLoop(k);
}

void VstSample::setLoopFade(int32_t k, int32_t frames)
{
    if (k < 0 || k > 1)
        return;
    loops[2 * loopSet + k].fade = frames;
    tellStreamLoop(k);
}

void VstSample::setLoopMode(int32_t k, int32_t mode)
{
    if (k < 0 || k > 1)
        return;
    loops[2 * loopSet + k].mode = mode;
    const bool reverse = mode == VstSampleLoop::kPlayReverse;
    // Turning reverse play on or off for the sustain loop needs a reload. That passes both loops
    // to the stream, so the separate call below is skipped.
    if (k == 0 && reverse != ((flags2 & kReverseLoop) != 0))
    {
        flags2 = reverse ? (flags2 | kReverseLoop) : (flags2 & ~kReverseLoop);
        reloadSampleFile();
        return;
    }
    tellStreamLoop(k);
}

// Switches both loops together and passes them to the stream; the set left behind keeps its
// values.
void VstSample::selectLoopSet(int32_t set)
{
    if (set != 0 && set != 1)
        return;
    loopSet = set;
    tellStreamLoop(0);
    tellStreamLoop(1);
}

void VstSample::copyLoopToReleaseLoop()
{
    copyLoop(0, 1);
}

void VstSample::copyReleaseLoopToLoop()
{
    copyLoop(1, 0);
}

// from and to are not checked and must be 0 or 1.
void VstSample::copyLoop(int32_t from, int32_t to)
{
    const VstSampleLoop& source = loops[2 * loopSet + from];
    VstSampleLoop& target = loops[2 * loopSet + to];
    target.start = source.start;
    target.end = source.end;
    target.fade = source.fade;
    target.tune = source.tune;
    // Only mode 1 is carried over; a source in another mode leaves the target at 0.
    target.mode = source.mode == 1 ? 1 : 0;
    tellStreamLoop(to);
}

void VstSample::setOneShot(bool on)
{
    // Only a sustain loop in one-shot mode goes back to looping: a zone that
    // was never one-shot keeps its loop mode and its play flag.
    if (!on && loops[2 * loopSet].mode != VstSampleLoop::kPlayUntilEnd)
        return;
    if (on)
        zoneFlags |= kRawPlay;
    else
        zoneFlags &= ~kRawPlay;
    // The earlier mode is not remembered, so switching one-shot off always gives
    // kLoopUntilRelease.
    setLoopMode(0, on ? VstSampleLoop::kPlayUntilEnd : VstSampleLoop::kLoopUntilRelease);
}

// Both parts are tested because setLoopMode can change the mode and leave the flag set.
bool VstSample::isOneShot() const
{
    return (zoneFlags & kRawPlay) != 0 && loops[2 * loopSet].mode == VstSampleLoop::kPlayUntilEnd;
}

void VstSample::setAlwaysInRam(bool on)
{
    flags2 = on ? (flags2 | kAlwaysInRam) : (flags2 & ~kAlwaysInRam);
    // The flag reaches the stream in openSampleFile, so a loaded zone is reloaded and a closed one
    // picks it up when opened.
    reloadSampleFile();
}

KeyVelocityRange VstSample::getRange() const
{
    return KeyVelocityRange(lowKey, highKey, lowVelocity, highVelocity);
}

// Puts each pair in order, so keys 72..60 are stored as 60..72, but does not clamp. Unassigned
// keys of -1..-1 stay unassigned.
void VstSample::setRange(const KeyVelocityRange& range)
{
    lowKey = std::min(range.lowKey, range.highKey);
    highKey = std::max(range.lowKey, range.highKey);
    lowVelocity = std::min(range.lowVelocity, range.highVelocity);
    highVelocity = std::max(range.lowVelocity, range.highVelocity);
}

void VstSample::placeKeyRange(int32_t key)
{
    // Because of the clamp, -1 becomes key 0 and can't be used to clear the range.
    lowKey = highKey = std::clamp(key, 0, 127);
}

// Equal bounds mean no fade. The key fade does not count while playIf[0] is kPlayIfPedalOn, so
// this has to run again after a change to either fade or to that condition.
void VstSample::updateCrossfadeFlag()
{
    const bool keyFadeOn = keyFade[0] < keyFade[1] && playIf[0] != kPlayIfPedalOn;
    const bool velocityFadeOn = velocityFade[0] < velocityFade[1];
    flags2 = keyFadeOn || velocityFadeOn ? (flags2 | kCrossfadeActive) : (flags2 & ~kCrossfadeActive);
}

void VstSample::setVelocityFadeRange(int32_t low, int32_t high)
{
    if (low < high)
    {
        // The fade is narrowed to the zone's own velocities: 10..110 in a zone of 20..100 becomes
        // 20..100. If the two don't meet, the bounds cross, as 10..40 in 60..127 gives 60..40, and
        // updateCrossfadeFlag counts that as no fade.
        velocityFade[0] = uint8_t(std::clamp(std::max(low, lowVelocity), 0, 255));
        velocityFade[1] = uint8_t(std::clamp(std::min(high, highVelocity), 0, 255));
    }
    else
        velocityFade[0] = velocityFade[1] = 0;
    updateCrossfadeFlag();
}

void VstSample::setKeyFadeRange(int32_t low, int32_t high)
{
    if (low < high)
    {
        // Narrowed once, against the keys the zone has now; a later setRange does not adjust the
        // fade.
        keyFade[0] = uint8_t(std::clamp(std::max(low, lowKey), 0, 255));
        keyFade[1] = uint8_t(std::clamp(std::min(high, highKey), 0, 255));
    }
    else
        keyFade[0] = keyFade[1] = 0;
    updateCrossfadeFlag();
}

VoiceGroup* VstSample::getVoiceGroup() const
{
    return pool && ownerPatch ? pool->getProgramVoiceGroup(ownerPatch, voiceGroup) : nullptr;
}

// Returns 0 both for a missing group and for a group whose limit is 0; getGroupVoiceCount tells
// them apart.
int32_t VstSample::getVoiceCount() const
{
    const VoiceGroup* group = getVoiceGroup();
    return group ? group->maxVoices : 0;
}

// count must not be null, and keeps its value when the result is false.
bool VstSample::getGroupVoiceCount(int32_t* count) const
{
    const VoiceGroup* group = getVoiceGroup();
    if (!group)
        return false;
    *count = group->maxVoices;
    return true;
}

// The limit belongs to the group, so it changes for every zone of the program with the same group
// number.
void VstSample::setGroupVoiceCount(int32_t count)
{
    if (VoiceGroup* group = getVoiceGroup())
        group->maxVoices = count;
}

int32_t VstSample::getSamplerOutputCount() const
{
    return pool ? pool->getOutputCount() : 0;
}

// Made on first use and then kept by the zone, so zones that never ask for it don't pay for it.
// Callers must handle null, which means memory ran out.
MultiPointEnvelope* VstSample::getThirdEnvelope()
{
    if (!spareEnvelope)
        spareEnvelope.reset(new (std::nothrow) MultiPointEnvelope(MultiPointEnvelope::kCapacity));
    return spareEnvelope.get();
}

void VstSample::copyEnvelopeToThird(bool fromEnv2)
{
    if (MultiPointEnvelope* third = getThirdEnvelope())
        third->copyFrom(fromEnv2 ? env2 : env1);
    spareSource = fromEnv2 ? 1 : 0;
}

// Picks the row from channel count and filter. Bypass wins over the filter kind, and kinds other
// than ladder and multimode use the two-pole row. This has to run again after a change to the
// stream, the bypass flag or the filter kind.
void VstSample::updateKernelRow()
{
    if (!stream || !loaded)
    {
        kernelRow = kMonoPlain;
        return;
    }
    const int32_t c = stream->getChannelCount();
    if (c < 1)
        return;
    const bool off = (zoneFlags & kFilterBypass) != 0;
    const FilterKind kind = getFilterKind();
    const bool ladder = kind == FilterKind::ladder;
    const bool multimode = kind == FilterKind::multiMode;
    // Any channel count other than 2 takes a mono row.
    if (c == 2)
        kernelRow = off ? kStereoPlain : ladder ? kStereoLadder : multimode ? kStereoMultimode : kStereoTwoPole;
    else
        kernelRow = off ? kMonoPlain : ladder ? kMonoLadder : multimode ? kMonoMultimode : kMonoTwoPole;
}

namespace
{
// Appends one "-T..." line, with '\n' before it unless out is empty.
void appendLine(char* out, const char* line)
{
    size_t used = std::strlen(out);
    // One byte is held back for the terminator.
    const size_t room = size_t(VstSample::kInfoTextSize) - 1;
    if (used > 0 && used < room)
    {
        out[used++] = '\n';
        out[used] = 0;
    }
    if (used >= room)
        return;
    // Copies what fits and ends the text; the line may be cut.
    const size_t length = std::min(std::strlen(line), room - used);
    std::memcpy(out + used, line, length);
    out[used + length] = 0;
}
}  // namespace

// Appends to what out already holds, so it must be a terminated text, empty or not, in a buffer of
// kInfoTextSize bytes. Lines that no longer fit are cut or dropped without notice.
void VstSample::getSampleInfoText(char* out, bool withRootKey, bool withFileInfo) const
{
    if (!out)
        return;
    char line[3 * VstPath::kBufferSize] = {};
    char low[8] = {};
    char high[8] = {};
    formatNoteName(lowKey, low);
    formatNoteName(highKey, high);
    if (lowKey == highKey)
        std::snprintf(line, sizeof line, "-TKey %s  (%d)", low, lowKey);
    else
        std::snprintf(line, sizeof line, "-TLow Key %s  (%d) - High Key %s  (%d)", low, lowKey, high, highKey);
    appendLine(out, line);
    if (lowVelocity == highVelocity)
        std::snprintf(line, sizeof line, "-TVelocity %d", lowVelocity);
    else
        std::snprintf(line, sizeof line, "-TLow Velocity %d - High Velocity %d", lowVelocity, highVelocity);
    appendLine(out, line);
    if (withRootKey)
    {
        char root[8] = {};
        formatNoteName(rootKey, root);
        std::snprintf(line, sizeof line, "-TRoot Key %s  (%d)", root, rootKey);
        appendLine(out, line);
    }
    if (withFileInfo && stream)
    {
        const int32_t format = stream->getFormat();
        const char* kind = format == 2   ? "Wave File"
                           : format == 3 ? "SoundDesignerII File"
                           : format == 4 ? "Rex File"
                                         : "Aiff File";
        char size[kByteSizeTextSize] = {};
        // Multiplied as doubles, so a long file can't overflow an integer product.
        formatByteSize(size, double(stream->getFrameCount()) * double(stream->getBytesPerFrame()));
        const double rate = stream->getSampleRate();
        std::snprintf(line, sizeof line, "-T%s - %.2f sec - %s", kind,
                      rate > 0 ? double(stream->getFrameCount()) / rate : 0.0, size);
        appendLine(out, line);
        char channels[24] = {};
        const int32_t c = stream->getChannelCount();
        if (c == 1)
            std::strcpy(channels, "Mono");
        else if (c == 2)
            std::strcpy(channels, "Stereo");
        else
            std::snprintf(channels, sizeof channels, "%d Channels", c);
        const int32_t bits = stream->getBitsPerSample();
        std::snprintf(line, sizeof line, "-T%s - %d Hz - %d bits%s", channels, int32_t(rate), bits,
                      stream->getSampleType() == 2 ? " Float"
                      : bits == 32                 ? " Int"
                                                   : "");
        appendLine(out, line);
    }
    if (withFileInfo && samplePath)
    {
        // As the file system shows it: a sample in a mounted content
        // archive shows the archive's short name, not its token.
        char text[VstPath::kBufferSize] = {};
        getActiveFileSystem()->normalizeName(text, *samplePath);
        // Long paths keep both ends: 200 bytes print as the first 64, three dots and the last 64.
        const size_t length = std::strlen(text);
        if (length <= 128)
            std::snprintf(line, sizeof line, "-T%s", text);
        else
            std::snprintf(line, sizeof line, "-T%.64s...%s", text, text + length - 64);
        appendLine(out, line);
    }
}

// Copies by writing the source as a chunk and reading it back, so only what the chunk holds is
// carried over. If the write fails, this zone stays as it was.
void VstSample::copyFrom(VstSample* source, bool settingsOnly)
{
    if (!source || source == this)
        return;
    VstMemoryStream memory;
    memory.setSwapBytes(1);
    if (!source->writeChunk(&memory))
        return;
    // Writing left the position at the end, so reading must go back to the start.
    memory.rewind();
    readChunk(&memory, settingsOnly);
}

VstSample* VstSample::clone()
{
    if (!pool)
        return nullptr;
    // The copy is made without an owning patch, so getVoiceGroup finds no group for it until it
    // has one.
    VstSample* copy = pool->createSample(nullptr);
    if (!copy)
        return nullptr;
    copy->copyFrom(this, false);
    return copy;
}
