/*
 * Plays a sound file from disk for several voices at once by keeping its first frames in memory
 * and loading the rest in pieces. Setting a range or a loop works out what to preload and attaches
 * start buffers to the stream's views; a voice then opens an accessor, which begins on the main
 * view and goes on through a ring of disk buffers. The reading side takes frames from views and
 * ring and moves the read index, while the refill side returns passed buffers and adds new ones.
 * Voice positions only grow, and a loop offset maps them back to file frames. While the busy
 * counter is raised, reads give silence and refills do nothing.
 */
#include "engine/streaming/afilestream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/object/cmref.h"
#include "engine/convert/intfloatconverter.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsbuffer.h"
#include "engine/streaming/afsbufferpool.h"
#include "engine/streaming/afsloop.h"
#include "engine/streaming/afsstartbuffer.h"
#include "engine/streaming/afsstream.h"
#include "plugin/memory/countedallocators.h"

namespace
{

// Two frames more than the fade itself. A block that ends just before the fade takes the fade path
// too, which then plays it unchanged because its faded part is empty.
constexpr int32_t kEndFadeReach = 66;

// Holds a stream's busy counter for a scope.
class BusyScope
{
public:
    // The counter nests: setRange holds it and reaches updateLoopBuffers, which holds it again.
    // Reads and refills resume only when the outermost scope has ended.
    explicit BusyScope(AFileStream* held) : stream(held) { stream->beginBusy(); }
    ~BusyScope() { stream->endBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    AFileStream* stream;
};

}  // namespace

AFileStream::AFileStream(AFileStreamer* owner, const VstPath& source) : AudioFile(source), streamer(owner)
{
    for (int32_t i = 0; i < kLoopCount; ++i)
    {
        views[i] = new AFsBuffer;
        // The stream owns its views and deletes them in the destructor. The mark stops refill from
        // handing a view it meets in a ring to the pool as if it were a disk buffer.
        if (views[i])
            views[i]->keep = 1;
        loops[i] = new AFsLoop(i);
    }
    preloadFrames = streamer ? streamer->getPreloadFrames() : 0;
    open(1);
    // The width that convert switches on, derived from the frame size: a stereo file of 6 bytes a
    // frame gives 3, so 24-bit samples. Without a handler or channels it falls back to 2.
    bytesPerSample = getHandler() && getChannelCount() > 0 ? getBytesPerFrame() / getChannelCount() : 2;
}

// Start buffers belong to the pool and go back to it, views are deleted outright, and loops are
// reference counted, so they are released.
AFileStream::~AFileStream()
{
    close();
    for (int32_t i = 0; i < kLoopCount; ++i)
    {
        if (startBuffers[i] && streamer)
            streamer->getBufferPool()->releaseStartBuffer(startBuffers[i]);
        delete views[i];
        if (loops[i])
            loops[i]->release();
    }
}

// Whole frames that fit in one disk buffer, rounded down: 65536 bytes at 6 bytes a frame give
// 10922. The result is 0 without a streamer or a frame size, and planLoad then loads nothing.
void AFileStream::setFramesPerBuffer()
{
    const int32_t bytesPerFrame = getBytesPerFrame();
    framesPerBuffer = streamer && bytesPerFrame > 0 ? streamer->getBufferSize() / bytesPerFrame : 0;
}

// Returns bytes, not frames, and 0 for bad arguments or a failed seek or read. The count is cut at
// the end of the file: 64 frames asked for at 990 in a file of 1000 become 10, and the rest of the
// destination is left untouched.
int64_t AFileStream::readIntoBuffer(int64_t start, int64_t frames, uint8_t* bytes)
{
    const int32_t bytesPerFrame = getBytesPerFrame();
    const int64_t count = std::min(frames, getFrameCount() - start);
    if (!bytes || start < 0 || count <= 0 || bytesPerFrame <= 0)
        return 0;
    if (streamer)
        streamer->setBusy(true);
    int64_t read = 0;
    {
        // Seek and read share the file's single position, so they must stay under one lock.
        // Otherwise another reader could move the position between them and this call would fetch
        // the wrong frames.
        std::lock_guard<std::mutex> lock(fileAccess);
        if (seekFrame(start) >= 0)
            read = std::max<int64_t>(0, readBytes(count * bytesPerFrame, bytes));
    }
    if (streamer)
    {
        if (read > 0)
            streamer->noteDiskRead();
        streamer->setBusy(false);
    }
    return read;
}

int64_t AFileStream::readChannelAt(int64_t frame, int64_t frames, float* buffer, int32_t channel)
{
    if (!buffer || frame < 0 || frames <= 0)
        return -1;
    std::lock_guard<std::mutex> lock(fileAccess);
    if (seekFrame(frame) < 0)
        return -1;
    return readChannelFrames(frames, buffer, channel);
}

// The result is stored channel after channel, so point p of channel c lies at c * points + p. The
// file lock is taken block by block, which lets other reads in between. A failed read returns
// false with the arrays partly filled.
bool AFileStream::computeSharedOverview(uint8_t* outMin, uint8_t* outMax, int32_t points)
{
    const int32_t channels = getChannelCount();
    const int64_t frames = getFrameCount();
    if (!outMin || !outMax || points <= 0 || channels <= 0 || frames <= 0 || !isOpen())
        return false;
    std::memset(outMin, 0, size_t(points) * size_t(channels));
    std::memset(outMax, 0, size_t(points) * size_t(channels));
    // As the whole-file overview: a run of frames / points frames a point,
    // one frame a point for a file shorter than the picture.
    const int64_t step = frames < points ? 1 : frames / points;
    std::vector<float> block(size_t(kOverviewBlockFrames), 0.0f);
    for (int32_t c = 0; c < channels; ++c)
    {
        uint8_t* lower = outMin + int64_t(c) * points;
        uint8_t* upper = outMax + int64_t(c) * points;
        int32_t point = 0;
        PeakRun run;
        run.step = step;
        for (int64_t at = 0; at < frames && point < points;)
        {
            const int64_t read =
                readChannelAt(at, std::min<int64_t>(kOverviewBlockFrames, frames - at), block.data(), c);
            if (read <= 0)
                return false;
            at += read;
            // The limit on point matters when frames do not divide evenly. With 10000 frames and
            // 300 points a step is 33, so 9900 frames fill the picture; without the limit the last
            // 100 would write into the next channel's points or past the array.
            for (int64_t i = 0; i < read && point < points; ++i)
                if (run.add(block[size_t(i)], lower[point], upper[point]))
                    ++point;
        }
    }
    return true;
}

// Both ends are frame numbers and the end is the last frame, so 1000 in a file of 1000 frames
// becomes 999. Returns false when the request is refused or, unless forced, when nothing would
// change.
bool AFileStream::setRange(int64_t start, int64_t end, int64_t offset, bool force)
{
    if (!isOpen() || !streamer || start > end)
        return false;
    if (!force && start == rangeStart && end == rangeEnd && offset == rangeOffset)
        return false;
    start = std::max<int64_t>(start, 0);
    if (end >= getFrameCount())
        end = getFrameCount() - 1;
    if (start >= end && !reverse)
        return false;
    // The hold comes before the range fields are stored, so that a read starting meanwhile does
    // not work with a new start and an old end. Such a read ends its voice instead of pausing it.
    BusyScope hold(this);
    rangeStart = start;
    rangeEnd = end;
    rangeOffset = offset;
    computePreload();
    return true;
}

void AFileStream::computePreload()
{
    setFramesPerBuffer();
    const int64_t length = std::max<int64_t>(rangeEnd - rangeStart, 0);
    const int64_t position = reverse ? rangeEnd - preloadFrames : rangeStart;
    // When length, preload size and position are those of the attached main buffer, only the loops
    // may have changed, and the main buffer is kept.
    if (length == lastLength && preloadFrames == streamer->getPreloadFrames() && startBuffers[kMainView] &&
        startBuffers[kMainView]->start == position)
    {
        updateLoopBuffers();
        return;
    }
    lastLength = length;
    int64_t preload = length;
    if (!streamer->isStreamingEnabled())
        preload = AFileStreamer::kWholeSample;
    else if (!preloadWhole)
    {
        // The preload has to last until the first disk buffer arrives. The range offset is added
        // because a voice may begin that far into the range.
        preload = int64_t(streamer->getPreloadFrames()) + rangeOffset;
        const int32_t bytesPerFrame = getBytesPerFrame();
        if (preload < AFileStreamer::kWholeSample && bytesPerFrame > 0)
        {
            // End the preload on a 4096-byte block of the file, so that the
            // first disk read starts on one.
            const int64_t endByte = getDataOffset() + (rangeStart + preload) * bytesPerFrame;
            const int64_t aligned = (endByte + kFileBlock - 1) / kFileBlock * kFileBlock;
            // With data at byte 44, 4 bytes a frame, a range from 0 and 10000 frames, the preload
            // ends at byte 40044. The next block edge is 40960, so the preload grows to (40960 -
            // 44) / 4 = 10229 frames.
            if (aligned > endByte)
                preload = (aligned - getDataOffset()) / bytesPerFrame - rangeStart;
        }
    }
    if (preload < length && preload < AFileStreamer::kWholeSample)
        fullyPreloaded = 0;
    else
    {
        // The whole range, its last frame included: a loop may end on it.
        fullyPreloaded = 1;
        preload = reverse ? length : length + 1;
    }
    preloadFrames = preload;
    // A reversed stream plays from rangeEnd - 1 downwards, so its first frames are the tail of the
    // range.
    attachStartBuffer(kMainView, reverse ? rangeEnd - preload : rangeStart, preload);
    updateLoopBuffers();
}

// Puts one start buffer behind a view, or empties the view when frames is 0. The old buffer goes
// back to the pool unless it already matches; a match has one frame more than was asked for. If
// the pool gives none, the view stays empty, and for the main view openAccessor then refuses.
void AFileStream::attachStartBuffer(int32_t view, int64_t position, int64_t frames)
{
    AFsBufferPool* pool = streamer->getBufferPool();
    AFsStartBuffer*& attached = startBuffers[view];
    if (attached && attached->start == position && attached->frames == frames + 1 && frames > 0)
        return;
    if (attached)
        pool->releaseStartBuffer(attached);
    attached = nullptr;
    views[view]->setView(nullptr, 0, 0);
    if (frames <= 0)
        return;
    attached = pool->getStartBuffer(this, frames, position);
    if (attached)
        views[view]->setView(attached->data, attached->start, attached->end);
}

// Decides which extra start buffers the loops need. The release view lets a voice leave the
// sustain loop without waiting for the disk, and the two loop views hold short loops completely.
// When the main view has the whole range, none of them is needed.
void AFileStream::updateLoopBuffers()
{
    BusyScope hold(this);
    AFsLoop* sustain = loops[0];
    AFsLoop* releaseLoop = loops[1];
    if (fullyPreloaded)
    {
        for (int32_t view = kReleaseView; view < kLoopCount; ++view)
            attachStartBuffer(view, 0, 0);
        sustain->hasStartBuffer = releaseLoop->hasStartBuffer = 0;
        return;
    }
    // If both loops cover the same frames, going from one to the other leads to no new data, so no
    // release view is kept.
    const bool sameLoops = releaseLoop->active && releaseLoop->mode == AFsLoop::kForward &&
                           releaseLoop->start == sustain->start && releaseLoop->end == sustain->end;
    if (sustain->active && sustain->isForward() && !sameLoops)
    {
        const int64_t from = int64_t(sustain->fadeStart);
        int64_t frames = from == rangeStart ? preloadFrames : streamer->getPreloadFrames();
        const int64_t limit = releaseLoop->active && releaseLoop->isForward() ? int64_t(releaseLoop->end) : rangeEnd;
        // The release view starts at the sustain loop's fade start and never runs past the release
        // loop's end, or past the range end when no forward release loop follows.
        frames = std::min(frames, limit - from);
        attachStartBuffer(kReleaseView, from, frames);
    }
    else
        attachStartBuffer(kReleaseView, 0, 0);
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        AFsLoop* loop = loops[slot];
        const int32_t view = kSustainLoopView + slot;
        // A loop that ends inside the main view is already in memory, and one longer than the
        // limit is streamed. For a loop held here, planLoad only moves the positions on and reads
        // nothing from disk.
        if (loop->active && loop->isForward() && int64_t(loop->end) > views[kMainView]->end &&
            loop->length <= kMaxLoopStartBuffer)
            attachStartBuffer(view, int64_t(loop->start), loop->length);
        else
            attachStartBuffer(view, 0, 0);
        loop->hasStartBuffer = views[view]->data ? 1 : 0;
    }
}

// Builds a complete new loop first and swaps it in at the end, so a failed build or allocation
// leaves the current loop in place. Null info installs a loop that was never built. Reverse mode
// in slot 0 is no loop at all but turns the whole stream round.
bool AFileStream::setLoop(const AFsLoopInfo* info, int32_t slot)
{
    if (slot < 0 || slot >= kLoopCount)
        return false;
    CmRef<AFsLoop> loop = CmRef<AFsLoop>::adopt(new AFsLoop(slot));
    if (!loop)
        return false;
    const int32_t channels = std::max<int32_t>(getChannelCount(), 1);
    if (info && slot == 0 && info->mode == AFsLoop::kReverse)
    {
        loop->mode = info->mode;
        loop->reverse = 1;
    }
    else if (info && (info->mode == AFsLoop::kForward || info->mode == AFsLoop::kAlternating) &&
             info->end - info->start > 0)
    {
        loop->tuning = info->tuning;
        if (!loop->build(info->start, info->end, info->crossfade, info->mode, channels))
            return false;
    }
    else if (info)
        loop->mode = info->mode;

    if (slot == 0 && loops[0]->reverse != loop->reverse)
    {
        {
            BusyScope hold(this);
            // The exchange hands the new loop to the array and the old one to the local reference.
            // The old one is dropped after the hold has ended, so freeing it does not lengthen the
            // time in which reads are silenced.
            loop = CmRef<AFsLoop>::adopt(std::exchange(loops[0], loop.detach()));
        }
        loop = nullptr;  // the loop it replaced
        setReverse(loops[0]->reverse != 0);
        return true;
    }
    if (loop->crossfade > 0)
    {
        BusyScope hold(this);
        const int64_t frames = int64_t(loop->crossfade) + 1;
        float* endSide = countedNewArray(frames * channels);
        if (!endSide)
            return false;
        streamer->setBusy(true);
        {
            std::lock_guard<std::mutex> lock(fileAccess);
            if (seekFrame(int64_t(loop->fadeInStart)) >= 0)
                readFloatFrames(frames, loop->crossfadeBuffer);
            if (seekFrame(int64_t(loop->fadeStart)) >= 0)
                readFloatFrames(frames, endSide);
        }
        streamer->setBusy(false);
        for (int32_t i = 0; i < loop->crossfade; ++i)
        {
            // The part before the loop end fades out while the part before the loop start fades
            // in. With a crossfade of 4 frames the incoming gains are 0, 0.25, 0.5 and 0.75, and
            // the outgoing gain is always the remainder to 1. Mixing here spares read the work and
            // a second disk position.
            const float in = float(i) / float(loop->crossfade);
            const float out = 1.0f - in;
            for (int32_t c = 0; c < channels; ++c)
            {
                float& value = loop->crossfadeBuffer[i * channels + c];
                value = value * in + endSide[i * channels + c] * out;
            }
        }
        countedDeleteArray(endSide);
    }
    {
        BusyScope hold(this);
        loop = CmRef<AFsLoop>::adopt(std::exchange(loops[slot], loop.detach()));
    }
    loop = nullptr;  // the loop it replaced
    // setRange never stores a negative start, so a negative one means that no range is set yet.
    // The loop buffers are then left to the first setRange.
    if (isOpen() && streamer && rangeStart >= 0)
        updateLoopBuffers();
    return true;
}

void AFileStream::setReverse(bool flag)
{
    if (!isOpen() || !streamer || rangeEnd <= 0)
        return;
    BusyScope hold(this);
    reverse = flag ? 1 : 0;
    // A real length is never negative, so this defeats the early return in computePreload. Turning
    // round needs the other end of the range even when the length is the same.
    lastLength = -1;
    computePreload();
}

// Only stores the choice. It takes effect when computePreload next works out a preload, so buffers
// already attached stay as they are until then.
void AFileStream::setPreloadWhole(bool flag)
{
    preloadWhole = flag ? 1 : 0;
}

// Counts the accessor by kind and marks only a streamed one active, as a preloaded one needs no
// loading. The release store comes after the accessor's set-up, so a thread that sees the mark
// through an acquire load also sees the positions.
void AFileStream::activate(AFsAccessor* accessor)
{
    if (!accessor->sourceFullyPreloaded)
    {
        streamedCount.fetch_add(1, std::memory_order_relaxed);
        accessor->active.store(1, std::memory_order_release);
    }
    else
        preloadedCount.fetch_add(1, std::memory_order_relaxed);
}

// Gives a voice its node and accessor, or null when there is no main view or either is exhausted;
// a node taken in vain goes back. The reference added here keeps the stream alive while the
// accessor is in use and is dropped where the accessor is freed.
AFsStream* AFileStream::openAccessor()
{
    if (!streamer || !views[kMainView]->data)
        return nullptr;
    AFsStream* node = streamer->takeStreamNode();
    if (!node)
        return nullptr;
    AFsAccessor* accessor = streamer->allocateAccessor(this);
    if (!accessor)
    {
        streamer->returnStreamNode(node);
        return nullptr;
    }
    addRef();
    const AFsBuffer& main = *views[kMainView];
    accessor->reset(main);
    accessor->readPosition.store(reverse ? 0 : main.start, std::memory_order_relaxed);
    // fillPosition counts in voice frames and loadPosition in file frames; they start equal and
    // part when a loop wraps. In reverse both count from rangeStart: for a range of 100 to 1100
    // with a view over 900 to 1100 the value is 300.
    const int64_t fill = reverse ? (main.end - main.start) + rangeStart : main.end;
    accessor->fillPosition.store(fill, std::memory_order_relaxed);
    accessor->loadPosition.store(fill, std::memory_order_relaxed);
    if (loops[0]->active)
    {
        accessor->looping.store(1, std::memory_order_relaxed);
        if (int64_t(loops[0]->end) > main.end)
            accessor->loopBeyondPreload.store(1, std::memory_order_relaxed);
    }
    else if (loops[1]->active)
    {
        accessor->loopSlot.store(1, std::memory_order_relaxed);
        accessor->looping.store(1, std::memory_order_relaxed);
    }
    else if (!reverse && fullyPreloaded)
        accessor->fullyLoaded = 1;
    // One flag serves both loops. It is set here even when the sustain loop plays first.
    if (loops[1]->active && int64_t(loops[1]->end) > main.end)
        accessor->loopBeyondPreload.store(1, std::memory_order_relaxed);
    node->accessor = accessor;
    activate(accessor);
    return node;
}

void AFileStream::freePreloadedAccessor(AFsAccessor* accessor)
{
    // A preloaded accessor's ring holds only its view, so no buffer goes
    // back to the pool here (the audio thread never touches the free list).
    accessor->returnBuffers();
    // The source is cleared before the accessor's bit goes back, since from then on another voice
    // may be given this accessor. release() drops the voice's reference and may destroy the
    // stream, so it has to come last.
    accessor->source.store(nullptr, std::memory_order_release);
    accessor->looping.store(0, std::memory_order_relaxed);
    streamer->releaseAccessorBit(accessor);
    preloadedCount.fetch_sub(1, std::memory_order_relaxed);
    release();
}

void AFileStream::closeAccessor(AFsStream* node)
{
    if (!node || !streamer)
        return;
    // The accessor is fetched before the node goes back, because the node may then be used by
    // another voice.
    AFsAccessor* accessor = node->accessor;
    streamer->returnStreamNode(node);
    // stopAll may have freed the accessor already: it then has no source.
    if (!accessor || accessor->source.load(std::memory_order_acquire) != this)
        return;
    if (!accessor->sourceFullyPreloaded)
    {
        // A streamed accessor may still be in the hands of refill, so it is only marked, and
        // refill frees it later. The exchange makes sure that the count falls once, even if the
        // accessor was already marked.
        if (!accessor->closing.exchange(1, std::memory_order_acq_rel))
            streamedCount.fetch_sub(1, std::memory_order_relaxed);
    }
    else
        freePreloadedAccessor(accessor);
}

// Only leaves a request; read carries it out when it reaches the loop end. It has no effect on a
// voice that is not looping or already plays the release loop.
void AFileStream::release(AFsStream* node)
{
    AFsAccessor* accessor = node ? node->accessor : nullptr;
    if (accessor && accessor->looping.load(std::memory_order_relaxed) && accessor->loopSlot.load() == 0)
        accessor->releaseRequested = 1;
}

bool AFileStream::isEnded(AFsStream* node) const
{
    AFsAccessor* accessor = node ? node->accessor : nullptr;
    // A voice can lose its accessor when leaveSustainLoop finds no new one, so a node without one
    // counts as ended.
    return !accessor || accessor->ended.load(std::memory_order_relaxed) != 0;
}

double AFileStream::getPitchOffset(AFsStream* node) const
{
    AFsAccessor* accessor = node ? node->accessor : nullptr;
    return accessor ? accessor->tuningOffset.load(std::memory_order_relaxed) : 0.0;
}

void AFileStream::convert(const uint8_t* source, float* destination, int64_t frames) const
{
    IntFloatConverter* converter = streamer->getConverter();
    const int32_t count = int32_t(frames * getChannelCount());
    const bool big = isBigEndian() != 0;
    switch (bytesPerSample)
    {
        case 1:
            if (getSampleType() == kUnsigned8)
                converter->readUInt8(source, destination, count, 1.0f);
            else
                converter->readInt8(source, destination, count, 1.0f);
            break;
        case 2:
            big ? converter->readInt16BE(source, destination, count, 1.0f)
                : converter->readInt16LE(source, destination, count, 1.0f);
            break;
        case 3:
            big ? converter->readInt24BE(source, destination, count, 1.0f)
                : converter->readInt24LE(source, destination, count, 1.0f);
            break;
        case 4:
            if (getSampleType() == kFloat)
                big ? converter->readFloat32BE(source, destination, count, 1.0f)
                    : converter->readFloat32LE(source, destination, count, 1.0f);
            else
                big ? converter->readInt32BE(source, destination, count, 1.0f, 0)
                    : converter->readInt32LE(source, destination, count, 1.0f, 0);
            break;
        default:
            std::fill(destination, destination + count, 0.0f);
            break;
    }
}

// Finds the buffer that holds a file frame, in the views first and then in the ring. Acquiring the
// write index pairs with the release store in refill, so the samples of a listed buffer are
// visible here. If nothing holds the frame, the accessor is marked as ended.
AFsBuffer* AFileStream::findBuffer(AFsAccessor* accessor, int64_t position)
{
    for (AFsBuffer* view : views)
        if (view->holds(position))
            return view;
    const int32_t write = accessor->writeIndex.load(std::memory_order_acquire);
    const int32_t first = accessor->readIndex.load(std::memory_order_relaxed);
    for (int32_t i = first; i != write; i = AFsAccessor::nextIndex(i))
    {
        AFsBuffer* buffer = accessor->ring[i].load(std::memory_order_acquire);
        if (buffer && buffer->holds(position))
        {
            // The buffers before it have been read: the thread returns them.
            if (i != first)
                accessor->readIndex.store(i, std::memory_order_release);
            return buffer;
        }
    }
    accessor->ended.store(1, std::memory_order_relaxed);
    return nullptr;
}

// Copies a run of file frames that may cross buffers: 64 frames at 1000 with a view ending at 1024
// become 24 from the view and 40 from the next buffer. On failure the frames still missing are
// silenced and the result is false.
bool AFileStream::readFrames(AFsAccessor* accessor, float* buffer, int64_t position, int64_t frames)
{
    const int32_t channels = getChannelCount();
    const int32_t bytesPerFrame = getBytesPerFrame();
    int64_t done = 0;
    while (done < frames)
    {
        const int64_t at = position + done;
        float* destination = buffer + done * channels;
        const bool looping = accessor->looping.load(std::memory_order_relaxed) != 0;
        AFsBuffer* found = nullptr;
        // The frame at rangeEnd itself is played only inside a loop, which may end on it. Running
        // past the range is a normal end; only a frame missing within it counts as an underrun.
        if (at > rangeEnd || (at >= rangeEnd && !looping))
            accessor->ended.store(1, std::memory_order_relaxed);
        else if (!(found = findBuffer(accessor, at)))
            streamer->setUnderrun();
        if (!found)
        {
            std::fill(destination, buffer + frames * channels, 0.0f);
            return false;
        }
        const int64_t count = std::min(frames - done, found->end - at);
        convert(found->data + (at - found->start) * bytesPerFrame, destination, count);
        done += count;
    }
    return true;
}

// Moves a voice out of the sustain loop once read has played to its end. Without a release view
// the same accessor goes on, either into the release loop or without looping; with one, a new
// accessor takes over. False means that none was free, and the node is left without an accessor.
bool AFileStream::leaveSustainLoop(AFsStream* node, int64_t voicePosition)
{
    AFsAccessor* accessor = node->accessor;
    accessor->releaseRequested = 0;
    AFsLoop* releaseLoop = loops[1];
    const int64_t offset = accessor->loopOffset.load(std::memory_order_relaxed);
    if (fullyPreloaded || !views[kReleaseView]->data)
    {
        // The voice position less the offset is the file frame: 5000 with an offset of 2000 is
        // frame 3000. A release loop ending at 3500 still lies ahead, while one ending at 2500 has
        // been passed and is ignored.
        if (releaseLoop->active && int64_t(releaseLoop->end) >= voicePosition - offset)
        {
            accessor->loopSlot.store(1, std::memory_order_relaxed);
            accessor->loopCount = 0;
            accessor->tuningOffset.store(0.0, std::memory_order_relaxed);
            if (!accessor->sourceFullyPreloaded)
                accessor->loopBeyondPreload.store(1, std::memory_order_relaxed);
        }
        else
            accessor->looping.store(0, std::memory_order_relaxed);
        return true;
    }
    // The sustain loop's buffers are of no further use: the voice goes on
    // with a new accessor that starts on the release view.
    const int64_t readPosition = accessor->readPosition.load(std::memory_order_relaxed);
    if (!accessor->sourceFullyPreloaded)
    {
        if (!accessor->closing.exchange(1, std::memory_order_acq_rel))
            streamedCount.fetch_sub(1, std::memory_order_relaxed);
    }
    else
        freePreloadedAccessor(accessor);
    AFsAccessor* fresh = streamer->allocateAccessor(this);
    node->accessor = fresh;
    if (!fresh)
        return false;
    addRef();
    const AFsBuffer& view = *views[kReleaseView];
    fresh->reset(view);
    fresh->readPosition.store(readPosition, std::memory_order_relaxed);
    fresh->loopOffset.store(offset, std::memory_order_relaxed);
    // The voice position runs on unbroken, so the offset is carried over. With an offset of 2000
    // and a view ending at 3500, the voice is supplied up to 5500 while loading continues at file
    // frame 3500.
    fresh->fillPosition.store(offset + view.end, std::memory_order_relaxed);
    fresh->loadPosition.store(view.end, std::memory_order_relaxed);
    if (releaseLoop->active)
    {
        fresh->loopSlot.store(1, std::memory_order_relaxed);
        fresh->looping.store(1, std::memory_order_relaxed);
        if (int64_t(releaseLoop->end) > view.end)
            fresh->loopBeyondPreload.store(1, std::memory_order_relaxed);
    }
    activate(fresh);
    return true;
}

// Fills one block for a voice. False means that the block is wholly or partly silent because the
// voice ended or data was missing; a one-shot that reaches its end still returns true. Position is
// the voice's own running count, not a file frame.
bool AFileStream::read(AFsStream* node, float* buffer, int64_t position, int32_t frames)
{
    if (!buffer || frames <= 0)
        return false;
    const int32_t channels = getChannelCount();
    AFsAccessor* accessor = node ? node->accessor : nullptr;
    auto silence = [&](int64_t from)
    { std::fill(buffer + from * channels, buffer + int64_t(frames) * channels, 0.0f); };
    const AFsStartBuffer* main = startBuffers[kMainView];
    if (busy.load(std::memory_order_acquire) != 0 || !main || !main->loaded || !accessor ||
        accessor->ended.load(std::memory_order_relaxed) || accessor->closing.load(std::memory_order_relaxed) ||
        accessor->source.load(std::memory_order_relaxed) != this)
    {
        silence(0);
        // Any reason to refuse also ends the accessor, so a voice caught by a busy hold stays
        // silent afterwards.
        if (accessor)
            accessor->ended.store(1, std::memory_order_relaxed);
        return false;
    }
    accessor->readPosition.store(position + frames, std::memory_order_release);
    int64_t at = position - accessor->loopOffset.load(std::memory_order_relaxed);
    const bool looping = accessor->looping.load(std::memory_order_relaxed) != 0;
    // A block may begin on the wrap point of the loop that plays: for a loop
    // that ends on the file's last frame that lies one past the range end.
    const AFsLoop* playing = loops[accessor->loopSlot.load(std::memory_order_relaxed)];
    const int64_t last = looping && playing->active ? std::max(rangeEnd, int64_t(playing->fadeEnd)) : rangeEnd;
    if (at > last || (at >= rangeEnd && !looping))
    {
        silence(0);
        accessor->ended.store(1, std::memory_order_relaxed);
        return false;
    }
    if (!looping && !reverse && at + frames > rangeEnd - kEndFadeReach)
    {
        // A one-shot end: the last 64 frames fade linearly down to 1/64.
        const int64_t plain = std::min<int64_t>(std::max<int64_t>(rangeEnd - kEndFadeFrames - at, 0), frames);
        if (plain > 0)
            readFrames(accessor, buffer, at, plain);
        const int64_t fadeFrom = at + plain;
        const int64_t faded = std::max<int64_t>(std::min<int64_t>(frames - plain, rangeEnd - fadeFrom), 0);
        if (faded > 0)
        {
            float* out = buffer + plain * channels;
            readFrames(accessor, out, fadeFrom, faded);
            // The gain follows from the position, so the fade continues across blocks. With a
            // range end of 1000 and blocks of 32, the block at 930 plays 6 plain frames and 26
            // faded ones starting at gain 64/64; the block at 962 goes on at 38/64.
            float gain = float(rangeEnd - fadeFrom) / float(kEndFadeFrames);
            for (int64_t i = 0; i < faded; ++i, gain -= 1.0f / kEndFadeFrames)
                for (int32_t c = 0; c < channels; ++c)
                    out[i * channels + c] *= gain;
        }
        silence(plain + faded);
        return true;
    }

    accessor->tuningOffset.store(0.0, std::memory_order_relaxed);
    const int32_t bytesPerFrame = getBytesPerFrame();
    int64_t done = 0;
    // A pass either produces frames or changes the loop state and tries again with a new file
    // position. A branch that continues without producing frames must change that state, or the
    // loop would never finish.
    while (done < frames)
    {
        at = position + done - accessor->loopOffset.load(std::memory_order_relaxed);
        float* out = buffer + done * channels;
        const int64_t rest = frames - done;
        if (reverse)
        {
            // Mirrors the position within the range: for 100 to 1100, position 100 gives frame
            // 1099 and position 101 gives 1098.
            const int64_t mirrored = rangeStart + rangeEnd - at - 1;
            if (mirrored < rangeStart)
            {
                accessor->ended.store(1, std::memory_order_relaxed);
                silence(done);
                return false;
            }
            AFsBuffer* found = findBuffer(accessor, mirrored);
            if (!found)
            {
                streamer->setUnderrun();
                silence(done);
                return false;
            }
            const int64_t count = std::min(rest, mirrored - found->start + 1);
            convert(found->data + (mirrored - count + 1 - found->start) * bytesPerFrame, out, count);
            // The run was converted in file order, so its frames are swapped end for end. Whole
            // frames are swapped to keep the channels in their order.
            for (int64_t i = 0, j = count - 1; i < j; ++i, --j)
                std::swap_ranges(out + i * channels, out + (i + 1) * channels, out + j * channels);
            done += count;
            continue;
        }
        if (!accessor->looping.load(std::memory_order_relaxed))
        {
            // Looping ended in this block (a block that begins without a
            // loop never reaches the range end here). What lies past the
            // range end is silence, and the accessor ends with the next
            // read: the voice plays every frame this block holds, however
            // its render calls divide it.
            const int64_t plain = std::clamp<int64_t>(rangeEnd - at, 0, rest);
            const bool read = plain <= 0 || readFrames(accessor, out, at, plain);
            // A failed read silenced its own frames; the rest of the block
            // is silence all the same.
            silence(done + plain);
            if (!read)
                return false;
            break;
        }
        const AFsLoop* loop = loops[accessor->loopSlot.load(std::memory_order_relaxed)];
        if (!loop->active)
        {
            accessor->looping.store(0, std::memory_order_relaxed);
            continue;
        }
        const int64_t loopEnd = int64_t(loop->end);
        const int64_t fadeStart = int64_t(loop->fadeStart);
        const int64_t fadeEnd = int64_t(loop->fadeEnd);
        // A requested release plays on to the loop end so that the sound joins up: with the end at
        // 3000 and the voice at 2950, 50 more frames come first. Inside a crossfade the loop start
        // is already mixed in, so the request waits until the voice has wrapped.
        if (accessor->releaseRequested && !(loop->crossfade > 0 && at >= fadeStart) && at <= loopEnd)
        {
            if (at < loopEnd)
            {
                const int64_t count = std::min(rest, loopEnd - at);
                if (!readFrames(accessor, out, at, count))
                {
                    silence(done);
                    return false;
                }
                done += count;
                if (at + count < loopEnd)
                    continue;
            }
            if (!leaveSustainLoop(node, position + done))
            {
                silence(done);
                return false;
            }
            // leaveSustainLoop may have replaced the accessor, and the old one may by now be freed
            // or given to another voice.
            accessor = node->accessor;
            accessor->tuningOffset.store(0.0, std::memory_order_relaxed);
            continue;
        }
        if (at >= fadeEnd)
        {
            if (loop->alternating && accessor->loopCount > 0)
            {
                accessor->looping.store(0, std::memory_order_relaxed);
                continue;
            }
            // Adding the length moves the file position back without touching the voice position:
            // at frame 3000 with a loop of 1000 frames, the next pass reads frame 2000. An
            // alternating loop does this once and then plays on.
            accessor->loopOffset.fetch_add(loop->length, std::memory_order_relaxed);
            accessor->loopCount++;
            accessor->tuningOffset.store(loop->tuning, std::memory_order_relaxed);
            continue;
        }
        if (loop->crossfade > 0 && at >= fadeStart)
        {
            const int64_t count = std::min(rest, fadeEnd - at);
            // The mix was prepared in setLoop, so no disk buffer is needed for these frames.
            std::copy_n(loop->crossfadeBuffer + (at - fadeStart) * channels, count * channels, out);
            accessor->tuningOffset.store(loop->tuning, std::memory_order_relaxed);
            accessor->inCrossfade = 1;
            done += count;
            continue;
        }
        accessor->inCrossfade = 0;
        const int64_t count = std::min(rest, fadeStart - at);
        if (!readFrames(accessor, out, at, count))
        {
            accessor->ended.store(1, std::memory_order_relaxed);
            silence(done);
            return false;
        }
        // Frames before the loop keep the untuned pitch; the loop's tuning applies once a run
        // begins inside it.
        if (at >= int64_t(loop->start))
            accessor->tuningOffset.store(loop->tuning, std::memory_order_relaxed);
        done += count;
    }
    return true;
}

// Works out the next disk read without changing anything, so needsData can ask and refill can ask
// again. The plan holds the first file frame, the frames to read and the frames by which the
// voice's supply grows.
bool AFileStream::planLoad(const AFsAccessor* accessor, LoadPlan* plan) const
{
    if (accessor->closing.load(std::memory_order_acquire) || framesPerBuffer <= 1)
        return false;
    const int64_t ahead =
        accessor->fillPosition.load(std::memory_order_relaxed) - accessor->readPosition.load(std::memory_order_acquire);
    if (ahead >= streamer->getRefillThreshold())
        return false;
    const int32_t write = accessor->writeIndex.load(std::memory_order_relaxed);
    // One ring slot always stays empty, since equal indices mean an empty ring. A write index just
    // behind the release index therefore means that the ring is full.
    if (AFsAccessor::nextIndex(write) == accessor->releaseIndex.load(std::memory_order_relaxed))
        return false;
    int64_t from = accessor->loadPosition.load(std::memory_order_relaxed);
    const AFsLoop* loop = loops[accessor->loopSlot.load(std::memory_order_relaxed)];
    const bool looping = accessor->looping.load(std::memory_order_relaxed) != 0;
    if (reverse)
    {
        const int64_t high = rangeEnd - (from - rangeStart);
        const int64_t low = std::max(rangeStart, high - framesPerBuffer);
        if (high <= low)
            return false;
        *plan = {low, high - low, high - low};
        return true;
    }
    if (looping && accessor->loopBeyondPreload.load(std::memory_order_relaxed) && loop->active && loop->length > 0)
    {
        const int64_t loopStart = int64_t(loop->start);
        const int64_t loopEnd = int64_t(loop->end);
        if (from >= loopEnd)
        {
            // Past the loop end: the loop start is loaded again, unless a
            // start buffer holds the whole loop.
            if (loop->hasStartBuffer)
            {
                *plan = {loopStart, 0, loop->length};
                return true;
            }
            from = loopStart;
        }
        // One frame less than the buffer holds leaves room for the extra frame that refill reads.
        // A loop end cuts the load short: from 2500 with an end of 3000, 500 frames are read and
        // the next load starts again at the loop start.
        const int64_t frames = std::min(loopEnd - from, framesPerBuffer - 1);
        *plan = {from, frames, frames};
        return frames > 0;
    }
    // A loop inside the main view needs no disk data.
    if (looping || from >= rangeEnd)
        return false;
    const int64_t frames = std::min(framesPerBuffer, rangeEnd + 1 - from);
    *plan = {from, frames, frames};
    return frames > 0;
}

bool AFileStream::needsData(const AFsAccessor* accessor)
{
    LoadPlan plan;
    if (busy.load(std::memory_order_acquire) != 0 || !planLoad(accessor, &plan))
        return false;
    // A plan without frames only moves positions, so it can go ahead even when the pool is empty.
    return plan.frames == 0 || streamer->getBufferPool()->canGiveBuffer();
}

void AFileStream::refill(AFsAccessor* accessor)
{
    if (!accessor || busy.load(std::memory_order_acquire) != 0)
        return;
    AFsBufferPool* pool = streamer->getBufferPool();
    // The last step of closing a streamed accessor happens here, because its ring buffers go back
    // to the pool on this side. The flags are cleared before the bit goes back, and release()
    // comes last because it may destroy the stream.
    if (accessor->closing.load(std::memory_order_acquire))
    {
        accessor->returnBuffers();
        accessor->source.store(nullptr, std::memory_order_release);
        accessor->looping.store(0, std::memory_order_relaxed);
        accessor->loopBeyondPreload.store(0, std::memory_order_relaxed);
        accessor->closing.store(0, std::memory_order_relaxed);
        streamer->releaseAccessorBit(accessor);
        release();
        return;
    }
    // Passed buffers go back before the planning, since planLoad judges a full ring by the release
    // index. Each slot is emptied as it is taken, so a buffer cannot be returned twice.
    const int32_t read = accessor->readIndex.load(std::memory_order_acquire);
    int32_t index = accessor->releaseIndex.load(std::memory_order_relaxed);
    while (index != read)
    {
        AFsBuffer* passed = accessor->ring[index].exchange(nullptr, std::memory_order_acq_rel);
        if (passed && !passed->keep)
            pool->returnBuffer(passed);
        index = AFsAccessor::nextIndex(index);
    }
    accessor->releaseIndex.store(index, std::memory_order_release);
    LoadPlan plan;
    if (!planLoad(accessor, &plan))
        return;
    if (plan.frames > 0)
    {
        AFsBuffer* buffer = pool->takeBuffer();
        // The positions have not moved yet, so the same read is planned again on the next call.
        if (!buffer)
        {
            streamer->reportOverload();
            return;
        }
        // One frame more inside loops, for the interpolation across the
        // buffer's end; the buffer has room for framesPerBuffer frames.
        const int64_t extra = plan.frames < framesPerBuffer ? 1 : 0;
        readIntoBuffer(plan.first, plan.frames + extra, buffer->data);
        buffer->start = plan.first;
        // The end leaves out the extra frame, so the frame at that position is looked up in the
        // next buffer.
        buffer->end = plan.first + plan.frames;
        const int32_t write = accessor->writeIndex.load(std::memory_order_relaxed);
        accessor->ring[write].store(buffer, std::memory_order_release);
        accessor->ring[AFsAccessor::nextIndex(write)].store(nullptr, std::memory_order_relaxed);
        // The write index is stored last: a reader that sees the new index also finds the filled
        // buffer in its slot.
        accessor->writeIndex.store(AFsAccessor::nextIndex(write), std::memory_order_release);
        if (plan.first != accessor->loadPosition.load(std::memory_order_relaxed))
            accessor->wrapped = 1;
    }
    // For a loop held in a start buffer this sets the loop end, for example 2000 + 1000, so the
    // next plan starts at the loop start again. The supply grows by the loop length each time
    // until it is far enough ahead.
    accessor->loadPosition.store(plan.first + (plan.frames > 0 ? plan.frames : plan.advance),
                                 std::memory_order_relaxed);
    accessor->fillPosition.fetch_add(plan.advance, std::memory_order_relaxed);
}
