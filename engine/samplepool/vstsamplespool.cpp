/*
 * Shares sample paths among zones, makes zones and their streamed files, carries streaming
 * settings down to the disk streamer, and searches for moved sample files. Settings go to the
 * streamer first and then to the zones, so that the zones rebuild from the new values. Walks over
 * zones start at the active patch, or at the root patch while none is set, and do not reach zones
 * outside it. Changes of sample rate end in a forced preload change, which stops streaming,
 * reloads the zones' files and starts streaming again. The folder searches build on one another:
 * the outermost prepares the path and memory budget, the tree search recurses, and the innermost
 * tests one folder.
 */
#include "engine/samplepool/vstsamplespool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/threads/workers/fthread.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"
#include "io/progress/uprogresshook.h"
#include "plugin/system/folderiterator.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsbufferpool.h"
#include "plugin/memory/countedallocators.h"

VstSamplesPool::VstSamplesPool(VstSamplerPatch* root, void* owner) : rootPatch(root)
{
    // The streamer gets the same constants that initialise this pool's fields, so both sides agree
    // before the first settings call.
    streamer = new AFileStreamer(kDefaultSampleRate, owner, kDefaultPreloadSeconds, kDefaultStreamCount, true);
}

VstSamplesPool::~VstSamplesPool()
{
    for (VstPath* item : paths)
        item->release();
    paths.clear();
    delete streamer;
}

// One counter serves all pools, so two tree searches must not run at the same time.
int32_t VstSamplesPool::relinkDepth = 0;

VstSample* VstSamplesPool::createSample(VstSamplerPatch* patch)
{
    auto* zone = new VstSample(this, sampleRate, blockSize);
    if (!zone)
        return nullptr;
    zone->setOwnerPatch(patch);
    // The count follows calls of createSample and destroySample, not object lifetimes, so zones
    // have to be given back through destroySample.
    ++zoneCount;
    return zone;
}

void VstSamplesPool::destroySample(VstSample* zone)
{
    if (!zone)
        return;
    zone->release();
    --zoneCount;
}

int32_t VstSamplesPool::getOutputCount() const
{
    const IVstSampler* sampler = rootPatch ? rootPatch->getSampler() : nullptr;
    return sampler ? sampler->getTotalOutputCount() : 0;
}

VoiceGroup* VstSamplesPool::getProgramVoiceGroup(VstSamplerPatch* patch, int32_t number) const
{
    return patch ? patch->getProgram()->getVoiceGroup(number) : nullptr;
}

AFileStream* VstSamplesPool::createFileStream(const VstPath& file)
{
    return streamer ? new AFileStream(streamer, file) : nullptr;
}

void VstSamplesPool::releaseFileStream(AFileStream* stream)
{
    if (stream)
        stream->release();
}

// Looks for an equal path by linear search, so two zones on the same file get one object. A null
// path with create set skips the search and makes a fresh empty object on each call.
VstPath* VstSamplesPool::acquirePath(const VstPath* wanted, bool create)
{
    if (wanted)
    {
        for (VstPath* item : paths)
        {
            if (item->pathEquals(*wanted))
            {
                item->addRef();
                return item;
            }
        }
    }
    else if (!create)
        return nullptr;
    auto* made = wanted ? new VstPath(*wanted) : new VstPath();
    if (!made)
        return nullptr;
    // The list takes no reference of its own; the caller owns the new object's first one.
    // releasePath relies on this to recognise the last holder by a count of 1.
    paths.insert(paths.begin(), made);
    return made;
}

void VstSamplesPool::releasePath(VstPath* item)
{
    if (!item)
        return;
    // This call drops the last reference, so the entry leaves the list first. Otherwise
    // acquirePath would later compare against a freed object.
    if (item->getRefCount() == 1)
    {
        auto found = std::find(paths.begin(), paths.end(), item);
        if (found != paths.end())
            paths.erase(found);
    }
    item->release();
}

// Stops streaming, marks the streams busy, settles the new length, reloads the zones if needed,
// then undoes the first two steps in reverse order. It blocks the caller for at least the settle
// time, even when the length turns out unchanged.
double VstSamplesPool::setPreloadTime(double seconds, bool force)
{
    // Reset before any reload, so that takeLowMemoryNotice reports only refusals that come after
    // this point.
    AFsBufferPool::lowMemoryArmed.store(1);
    AFsBufferPool::lowMemoryRanOut.store(0);
    streamer->stopAll();
    auto holdStreams = [this](bool hold)
    {
        PatchSampleIterator zones(getActivePatch());
        while (VstSample* zone = zones.next())
            if (AFileStream* stream = zone->getStream())
                hold ? stream->beginBusy() : stream->endBusy();
    };
    holdStreams(true);
    FThread::sleep(kPreloadSettleMilliseconds);
    // NaN skips the lower limit here and becomes the 60 s maximum below. Ordinary values are
    // clamped: 0.02 becomes 0.1 and 90 becomes 60.
    if (!std::isnan(seconds))
        seconds = std::max(seconds, kMinPreloadSeconds);
    seconds = std::isnan(seconds) ? kMaxPreloadSeconds : std::min(seconds, kMaxPreloadSeconds);
    // A request below the streamer's minimum lowers that minimum, and the value read back is the
    // one used. At 44100 Hz a minimum of 8820 frames is 0.2 s; a request for 0.1 s asks for 4410
    // frames instead.
    const double minimumSeconds = double(streamer->getMinPreloadFrames()) / sampleRate;
    if (seconds < minimumSeconds)
    {
        streamer->setMinPreloadFrames(int32_t(sampleRate * seconds));
        seconds = double(streamer->getMinPreloadFrames()) / sampleRate;
    }
    if (seconds != preloadTime || force)
    {
        // Has to be worked out before preloadTime is overwritten. Shrinking runs without a
        // practical limit, while growing is held to the memory that is free now.
        const bool shrinking = seconds < preloadTime;
        AFsBufferPool::setFreeMemoryBudget(shrinking ? kUnlimitedBudget : getFreeMemoryBytes());
        preloadTime = seconds;
        streamer->setPreloadSeconds(seconds);
        PatchSampleIterator zones(getActivePatch());
        int32_t reloaded = 0;
        while (VstSample* zone = zones.next())
        {
            zone->reloadSampleFile();
            // Reloading uses up memory, so the budget is measured again after every 50 zones: with
            // 120 zones, after the 50th and the 100th.
            if (!shrinking && ++reloaded % 50 == 0)
                AFsBufferPool::setFreeMemoryBudget(getFreeMemoryBytes());
        }
        AFsBufferPool::setFreeMemoryBudget(0);
    }
    holdStreams(false);
    streamer->start();
    return seconds;
}

void VstSamplesPool::setSampleRate(double rate)
{
    if (rate == sampleRate || rate <= 0)
        return;
    // Stored before the preload change, which divides and multiplies by it.
    sampleRate = rate;
    streamer->setSampleRate(rate);
    PatchSampleIterator zones(getActivePatch());
    while (VstSample* zone = zones.next())
        zone->setSampleRate(rate);
    // Forced because the seconds stay equal while the frames they cover change: 1.6 s is 70560
    // frames at 44100 Hz and 153600 at 96000 Hz.
    setPreloadTime(preloadTime, true);
}

void VstSamplesPool::setStreamCount(int32_t n, bool force)
{
    // Clamped before the comparison, so an out-of-range request counts as no change when the limit
    // is already in effect.
    n = std::clamp(n, AFsBufferPool::kMinStreams, AFsBufferPool::kMaxStreams);
    if (n == streamCount && !force)
        return;
    streamCount = n;
    streamer->setStreamCount(n);
}

void VstSamplesPool::setBlockSize(int32_t frames)
{
    if (frames <= 0 || frames == blockSize)
        return;
    // Zones made later take this value in createSample; existing ones are told below.
    blockSize = frames;
    PatchSampleIterator zones(getActivePatch());
    while (VstSample* zone = zones.next())
        zone->setPoolSetting(frames);
}

void VstSamplesPool::setBufferSize(int32_t bytes)
{
    streamer->setBufferSize(bytes);
    streamer->setRefillThreshold(bytes);
    PatchSampleIterator zones(getActivePatch());
    // Streams work out their frames per buffer again, which must come after the streamer has the
    // new size. Zones without a stream are skipped.
    while (VstSample* zone = zones.next())
        if (AFileStream* stream = zone->getStream())
            stream->setFramesPerBuffer();
}

int32_t VstSamplesPool::getBufferSize() const
{
    return streamer ? streamer->getBufferSize() : 0;
}

void VstSamplesPool::setRefillThreshold(int32_t frames)
{
    streamer->setRefillThreshold(frames);
}

int32_t VstSamplesPool::getRefillThreshold() const
{
    return streamer ? streamer->getRefillThreshold() : 0;
}

bool VstSamplesPool::takeBufferShortage()
{
    return streamer && streamer->getBufferPool()->takeShortage();
}

int32_t VstSamplesPool::getFreeBufferCount() const
{
    return streamer ? streamer->getBufferPool()->getFreeCount() : 0;
}

int32_t VstSamplesPool::getStartBufferCount() const
{
    return streamer ? streamer->getBufferPool()->getStartBufferCount() : 0;
}

int64_t VstSamplesPool::getStartBufferBytes() const
{
    return streamer ? streamer->getBufferPool()->getStartBufferBytes() : 0;
}

int64_t VstSamplesPool::getStreamBufferBytes() const
{
    // Widened before multiplying: 40000 buffers of 65536 bytes make 2621440000, more than 32 bits
    // signed can hold.
    return streamer ? int64_t(streamer->getBufferPool()->getAllocatedCount()) * streamer->getBufferSize() : 0;
}

bool VstSamplesPool::takeBusySeen()
{
    return streamer && streamer->takeBusySeen();
}

bool VstSamplesPool::takeDiskRead()
{
    return streamer && streamer->takeDiskRead();
}

int32_t VstSamplesPool::getFreeStreamCount() const
{
    return streamer ? streamer->getOverloadCount() : 0;
}

bool VstSamplesPool::takeUnderrun()
{
    return streamer && streamer->takeUnderrun();
}

bool VstSamplesPool::takeLowMemoryNotice()
{
    if (AFsBufferPool::lowMemoryRanOut.load() == 0)
        return false;
    uint8_t armed = 1;
    // The exchange turns 1 into 0 for a single caller, so concurrent callers cannot both report
    // the same shortage. The ran-out mark stays set until the next preload change.
    return AFsBufferPool::lowMemoryArmed.compare_exchange_strong(armed, 0);
}

void VstSamplesPool::waitForStreaming(int32_t milliseconds)
{
    if (streamer)
        streamer->waitForStreaming(milliseconds);
}

void VstSamplesPool::clearActiveMask()
{
    if (streamer)
        streamer->clearActiveMask();
}

void VstSamplesPool::swapExtension(char* name, int32_t mode)
{
    if (!name)
        return;
    const size_t length = strnlen(name, VstPath::kBufferSize - 1);
    // An extension is a dot four or five places from the end, with at least one character before a
    // three-letter one: "a.wav" has one, "a.js" does not.
    const bool hasExtension = length >= 5 && (name[length - 4] == '.' || name[length - 5] == '.');
    auto append = [&](size_t at, const char* extension)
    {
        // Strictly less, because the terminator is copied too. A result that would not fit leaves
        // the name unchanged.
        if (at + std::strlen(extension) < size_t(VstPath::kBufferSize))
            std::strcpy(name + at, extension);
    };
    if (!hasExtension)
    {
        if (mode == 3)
            append(length, ".aif");
        else if (mode == 4)
            append(length, ".wav");
        return;
    }
    switch (mode)
    {
        case 1:
            // Five bytes include the terminator, which is what cuts the second "f" of ".aiff". The
            // search is case-sensitive, so ".WAV" stays as it is.
            if (char* found = std::strstr(name, ".wav"))
                std::memcpy(found, ".aif", 5);
            else if (char* other = std::strstr(name, ".aif"))
                std::memcpy(other, ".wav", 5);
            break;
        case 2:
            name[length - 4] = 0;
            break;
        case 3:
            // With "kick.wav" the length is 8, so writing at 4 gives "kick.aif".
            append(length - 4, ".aif");
            break;
        case 4:
            append(length - 4, ".wav");
            break;
        default:
            break;
    }
}

bool VstSamplesPool::isMissing(const VstSample* zone, bool checkFiles)
{
    // A zone that plays, or that was closed on request, is not missing: the
    // open mark alone is set by every open, found or not.
    const uint32_t flags = zone->flags2;
    if (zone->isLoaded() || (flags & VstSample::kUnloadedOnRequest) != 0)
        return false;
    // Not loaded although an open was tried means the open failed. A zone never opened is not
    // counted here, and the disk is not touched.
    if (!checkFiles)
        return (flags & VstSample::kFileOpened) != 0;
    const VstPath* path = zone->getSamplePath();
    return !path || !path->exists();
}

int32_t VstSamplesPool::countMissingZones(bool checkFiles)
{
    int32_t count = 0;
    PatchSampleIterator zones(getActivePatch());
    while (VstSample* zone = zones.next())
        if (isMissing(zone, checkFiles))
            ++count;
    return count;
}

int32_t VstSamplesPool::countZonesOfProgram(VstSamplerPatch* program)
{
    if (!program)
        return 0;
    int32_t count = 0;
    PatchSampleIterator zones(getActivePatch());
    while (VstSample* zone = zones.next())
    {
        VstSamplerPatch* owner = zone->getOwnerPatch();
        if (isMissing(zone, false) && owner && owner->getProgram() == program)
            ++count;
    }
    return count;
}

void VstSamplesPool::runRefreshHook()
{
    IVstSampler* sampler = rootPatch ? rootPatch->getSampler() : nullptr;
    if (IVstRefreshHook* hook = sampler ? sampler->getRefreshHook() : nullptr)
        hook->refresh();
}

bool VstSamplesPool::isCandidate(const VstSample* zone, bool all)
{
    // The open mark is also set on zones that loaded well, so without all the search still covers
    // zones that already play.
    return all || (zone->flags2 & VstSample::kFileOpened) != 0;
}

// Expects folder to end in a placeholder name, which is replaced by each zone's file name:
// "/Kits/filename" becomes "/Kits/kick.wav". With no candidate zones the answer is true.
bool VstSamplesPool::relinkInFolder(const VstPath& folder, int32_t mode, bool all, UProgressHook* progress)
{
    runRefreshHook();
    int32_t unresolved = 0;
    PatchSampleIterator zones(getActivePatch());
    while (VstSample* zone = zones.next())
    {
        if (!isCandidate(zone, all))
            continue;
        // Counted before the cancel test and before the path test, so a cancelled search or a
        // candidate without a path makes the answer false.
        ++unresolved;
        if (progress)
        {
            if (progress->isCanceled())
                break;
            progress->advance(1);
        }
        if (!zone->getSamplePath())
            continue;
        char name[VstPath::kBufferSize] = {};
        zone->getSamplePath()->getFileName(name);
        swapExtension(name, mode);
        VstPath candidate(folder);
        candidate.setFileName(name);
        if (candidate.exists())
        {
            runRefreshHook();
            zone->setSampleFile(&candidate);
            --unresolved;
        }
    }
    return unresolved == 0;
}

namespace
{
// The text before the last '/' (a trailing '/' removed first).
std::string folderOf(const VstPath& path)
{
    std::string text = path.getString() ? path.getString() : "";
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    // "/Old/Kit/a.wav" gives "/Old/Kit"; "/a.wav" and a text without a slash both give an empty
    // folder.
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}
}  // namespace

bool VstSamplesPool::relinkByReference(const VstPath* targetBase, const VstPath* oldReference,
                                       const VstPath* fallbackBase, const bool* cancelFlag, int32_t mode, bool all,
                                       UProgressHook* progress)
{
    // Without an old reference there is no prefix to map, so this becomes a plain search by file
    // name.
    if (!oldReference)
        return targetBase ? relinkInFolder(*targetBase, mode, all, progress) : false;
    const VstPath* base = targetBase ? targetBase : fallbackBase;
    if (!base)
        return false;
    std::string newPrefix = folderOf(*base);
    std::string oldPrefix = folderOf(*oldReference);
    const char* oldText = oldReference->getString() ? oldReference->getString() : "";
    // True when the only slash is the first character, as in "/a.wav". The old folder is then
    // empty, and the new prefix is put before each whole zone path.
    const bool topLevel = std::strrchr(oldText, '/') == oldText;
    if (!topLevel)
    {
        // Cut the common tail of the two folders.
        while (!oldPrefix.empty() && !newPrefix.empty() && oldPrefix.back() == newPrefix.back())
        {
            const size_t oldCut = oldPrefix.rfind('/');
            const size_t newCut = newPrefix.rfind('/');
            if (oldCut == std::string::npos || newCut == std::string::npos ||
                oldPrefix.compare(oldCut, std::string::npos, newPrefix, newCut, std::string::npos) != 0)
                break;
            oldPrefix.erase(oldCut);
            newPrefix.erase(newCut);
        }
        // An empty old prefix would match every path, so there is nothing usable to map from.
        if (oldPrefix.empty())
            return false;
    }
    runRefreshHook();
    int32_t unresolved = 0;
    PatchSampleIterator zones(getActivePatch());
    while (VstSample* zone = zones.next())
    {
        if (!isCandidate(zone, all))
            continue;
        if ((cancelFlag && *cancelFlag) || (progress && progress->isCanceled()))
            break;
        if (progress)
            progress->advance(1);
        const char* current = zone->getSamplePath() ? zone->getSamplePath()->getString() : nullptr;
        if (!current)
            continue;
        std::string text = current;
        if (!topLevel && text.compare(0, oldPrefix.size(), oldPrefix) != 0)
            continue;
        // Only zones below the old folder count, so those elsewhere do not turn the answer false.
        ++unresolved;
        char name[VstPath::kBufferSize] = {};
        std::strncpy(name, text.c_str(), VstPath::kMaxLength);
        swapExtension(name, mode);
        text = name;
        text = topLevel ? newPrefix + text : newPrefix + text.substr(oldPrefix.size());
        // An overlong path is not tried, and its zone stays unresolved.
        if (text.size() > size_t(VstPath::kMaxLength))
            continue;
        VstPath candidate(text.c_str());
        if (candidate.exists())
        {
            runRefreshHook();
            zone->setSampleFile(&candidate);
            --unresolved;
        }
    }
    return unresolved == 0;
}

// Searches the folder itself first, then its subfolders depth first. A search succeeds only when a
// single folder holds the files of all candidates; links made in folders that fell short are not
// undone.
bool VstSamplesPool::relinkInFolderTree(const VstPath& folder, const bool* cancelFlag, int32_t mode, bool all,
                                        UProgressHook* progress)
{
    if (relinkInFolder(folder, mode, all, progress))
        return true;
    // The start folder runs at depth 0, so folders up to ten levels below it are searched but not
    // descended from there.
    if (relinkDepth >= 10)
        return false;
    VstPath parent(folder);
    char name[VstPath::kBufferSize] = {};
    parent.getFileName(name);
    // Removes the placeholder, leaving the folder whose subfolders are listed.
    parent.setFileName("");
    FolderIterator folders(parent, FolderIterator::kFolders);
    VstPath sub;
    ++relinkDepth;
    bool found = false;
    while (!found && folders.next(sub))
    {
        if (cancelFlag && *cancelFlag)
            break;
        if (progress)
        {
            progress->setText(sub.getString());
            progress->setProgress(0);
        }
        // Adds the placeholder the search replaces; without it the subfolder's own name would be
        // replaced and its parent searched.
        sub.append("filename");
        found = relinkInFolderTree(sub, cancelFlag, mode, all, progress);
    }
    // Matches the increment above; leaving the function between the two would shorten the reach of
    // later levels.
    --relinkDepth;
    return found;
}

bool VstSamplesPool::loadSamplesFromFolder(const VstPath& folder, const bool* cancelFlag, int32_t mode, bool all,
                                           UProgressHook* progress)
{
    relinkDepth = 0;
    VstPath start(folder);
    // Adds the placeholder only when the caller's path lacks it.
    if (!start.getString() || !std::strstr(start.getString(), "/filename"))
        start.append("filename");
    // Limits the loads of the whole tree search by the memory free at its start, measured once.
    // The relink methods set no budget when called directly.
    AFsBufferPool::setFreeMemoryBudget(getFreeMemoryBytes());
    const bool found = relinkInFolderTree(start, cancelFlag, mode, all, progress);
    AFsBufferPool::setFreeMemoryBudget(0);
    return found;
}
