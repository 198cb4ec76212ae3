// The sample files of a patch subtree: opening and closing them in bulk,
// re-reading their loop and tuning data, counting unloaded zones, importing
// files into a patch, exporting the subtree with copies of its files and
// editing the sample paths.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "base/text/ftypesstring.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "io/progress/uprogresshook.h"
#include "plugin/memory/countedallocators.h"
#include "plugin/paths/validfilename.h"
#include "plugin/paths/vstpathmap.h"
#include "plugin/streams/vstpath.h"
#include "plugin/system/fileservices.h"
#include "plugin/system/folderiterator.h"

namespace
{
// Only this bit of a zone's muteWord is tested by isMuted; other bits set there do not make the
// zone count as muted here.
constexpr uint32_t kMutedBit = 1u;
// The copy flag that lets a copy replace an existing file.
constexpr int32_t kOverwrite = 1;

bool isSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

bool isMuted(const VstSample* zone)
{
    return (zone->muteWord & kMutedBit) != 0;
}

bool isSpace(char c)
{
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// text without leading and trailing white space.
std::string trimmed(const char* text)
{
    // A null text is treated as an empty one, because a std::string must not be built from null.
    std::string result = text ? text : "";
    size_t first = 0;
    while (first < result.size() && isSpace(result[first]))
        ++first;
    // The backward scan stops at first, so a text of nothing but white space gives an empty result
    // instead of a negative length. For "  Kick " first is 2 and last goes from 7 to 6, which
    // leaves the 4 characters "Kick".
    size_t last = result.size();
    while (last > first && isSpace(result[last - 1]))
        --last;
    return result.substr(first, last - first);
}

// text with its first occurrence of search replaced; false when there is
// none.
bool replaceFirst(const char* text, const char* search, const char* replacement, std::string& out)
{
    // The result is built from three pieces: the text before the match, the replacement and the
    // text behind the match. With "Kick_L.wav", "_L" and "_R" the match is at 4, giving "Kick" +
    // "_R" + ".wav". A null replacement just removes the match, and out stays untouched when
    // nothing is found.
    const FTypes::String haystack(text);
    const int32_t at = haystack.findCString(search);
    if (at < 0)
        return false;
    out.assign(text, size_t(at));
    out += replacement ? replacement : "";
    out += text + at + std::strlen(search);
    return true;
}

// The text from the last '.' of the file name of path; "" without one.
std::string extensionOf(const VstPath& path)
{
    // The folder part is cut off before the dot is searched, so a dot in a folder name is not
    // mistaken for an extension: "/kits.v2/kick" gives "", while "/kits/kick.a.wav" gives ".wav".
    char name[VstPath::kBufferSize] = {};
    const char* text = path.getString();
    const char* slash = text ? std::strrchr(text, '/') : nullptr;
    std::snprintf(name, sizeof name, "%s", slash ? slash + 1 : (text ? text : ""));
    const char* dot = std::strrchr(name, '.');
    return dot ? std::string(dot) : std::string();
}
// Constant-initialised, so that a registration during static
// initialisation is never overwritten.
constinit VstSamplerPatch::RegionXmlReader regionXmlReader = nullptr;

}  // namespace

// --- Closing.

void VstSamplerPatch::closeSampleFiles(bool notify, bool purge)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->closeSampleFiles(notify, purge);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        samples[k]->closeSampleFile(purge);
        if (notify && sampler)
            sampler->notifyEditorRefresh();
    }
    // Each child clears its own flag in the recursion above; openZones sets it again after a full
    // run.
    samplesOpen = false;
}

// The keep list is passed by reference through the recursion and is used up on the way: the node
// of a zone that is found is unlinked and deleted. What is left afterwards names zones that were
// not met in this subtree, and those nodes still belong to the caller. Nodes must come from new.
// The result counts the zones that closeSampleFile was called for, whether or not they were
// loaded.
int32_t VstSamplerPatch::closeSampleFilesExcept(KeepNode*& keepList, bool notify, bool purge)
{
    int32_t closed = 0;
    for (int32_t k = 0; k < childCount; ++k)
        closed += children[k]->closeSampleFilesExcept(keepList, notify, purge);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        bool kept = false;
        // The walk holds the address of the link, not the node, so removing the head of the list
        // works just like removing a node in the middle and updates the caller's pointer too.
        for (KeepNode** link = &keepList; *link; link = &(*link)->next)
        {
            if ((*link)->zone == zone)
            {
                // The node is remembered first, because the link to it is overwritten before it
                // can be deleted.
                KeepNode* node = *link;
                *link = node->next;
                delete node;
                kept = true;
                break;
            }
        }
        if (kept)
            continue;
        zone->closeSampleFile(purge);
        ++closed;
        if (notify && sampler)
            sampler->notifyEditorRefresh();
    }
    return closed;
}

// samplesOpen is left as it is, since unselected zones may keep their files open.
void VstSamplerPatch::closeSelectedSampleFiles(bool notify, bool purge)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->closeSelectedSampleFiles(notify, purge);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (!isSelected(samples[k]))
            continue;
        samples[k]->closeSampleFile(purge);
        if (notify && sampler)
            sampler->notifyEditorRefresh();
    }
}

// --- Opening.

bool VstSamplerPatch::openZones(bool force, bool unmutedOnly, bool selectedOnly)
{
    // A false from a child means that memory ran out, and it is passed straight up, so the whole
    // walk ends. The patches on the way up then keep their old samplesOpen value.
    for (int32_t k = 0; k < childCount; ++k)
        if (!children[k]->openZones(force, unmutedOnly, selectedOnly))
            return false;
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (zone->isLoaded())
            continue;
        // A selected run ignores both the mute state and an earlier unload on request. In a normal
        // run force overrides only the unload on request; a muted zone is still skipped when
        // unmutedOnly is set.
        if (selectedOnly)
        {
            if (!isSelected(zone))
                continue;
        }
        else if ((unmutedOnly && isMuted(zone)) || (!force && (zone->flags2 & VstSample::kUnloadedOnRequest) != 0))
            continue;
        if (sampler)
            sampler->notifyEditorRefresh();
        zone->openSampleFile(false);
        // Tested after each file, so the walk stops at the zone where memory ran out instead of
        // trying the rest. Zones opened before that stay open.
        if (takeOutOfMemoryFlag())
            return false;
    }
    // A selected run may have opened just a part of the zones, so it must not mark the patch as
    // open.
    if (!selectedOnly)
        samplesOpen = true;
    return true;
}

// The result is dropped: a caller cannot tell from here whether the run stopped early.
void VstSamplerPatch::openSampleFiles(bool force, bool unmutedOnly)
{
    openZones(force, unmutedOnly, false);
}

void VstSamplerPatch::openSelectedSampleFiles()
{
    // The first two arguments have no effect, because openZones does not look at them when
    // selectedOnly is set.
    openZones(false, false, true);
}

// --- Re-reading and refreshing.

bool VstSamplerPatch::rereadZones(bool withRanges, bool withTuning)
{
    // As in openZones, a false from a child stands for lack of memory and ends the walk for the
    // parents as well.
    for (int32_t k = 0; k < childCount; ++k)
        if (!children[k]->rereadZones(withRanges, withTuning))
            return false;
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        // Unloaded zones are passed over, so a caller that wants fresh data for them has to open
        // them first.
        if (!isSelected(zone) || !zone->isLoaded())
            continue;
        if (sampler)
            sampler->notifyEditorRefresh();
        zone->readAudioFileInfo(withRanges, withTuning, nullptr);
        if (takeOutOfMemoryFlag())
            return false;
    }
    return true;
}

void VstSamplerPatch::rereadSampleInfo(bool withRanges, bool withTuning)
{
    rereadZones(withRanges, withTuning);
}

// The order matters. The files are closed so that openZones, which skips loaded zones, opens them
// again, and they must be open before rereadSampleInfo, which skips unloaded ones. If opening
// stops for lack of memory, the zones left unloaded are not read again.
void VstSamplerPatch::refreshSelectedSamples(bool withRanges, bool withTuning)
{
    resetSelectedRangesAndLoops();
    closeSelectedSampleFiles(true, true);
    openSelectedSampleFiles();
    rereadSampleInfo(withRanges, withTuning);
    if (sampler)
        sampler->locateMissingSamples(nullptr, false, nullptr);
}

void VstSamplerPatch::resetAllRangesAndLoops()
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->resetAllRangesAndLoops();
    for (int32_t k = 0; k < sampleCount; ++k)
        samples[k]->resetRangeAndLoops();
}

// Selection is a property of the zone here, so the recursion enters unselected folders too.
void VstSamplerPatch::resetSelectedRangesAndLoops()
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->resetSelectedRangesAndLoops();
    for (int32_t k = 0; k < sampleCount; ++k)
        if (isSelected(samples[k]))
            samples[k]->resetRangeAndLoops();
}

void VstSamplerPatch::setStreamRangeLengthRecursive(int32_t length, bool selectedOnly)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setStreamRangeLengthRecursive(length, selectedOnly);
    // Only the upper end is limited, to kMaxStartRange; a smaller length is passed on unchanged.
    for (int32_t k = 0; k < sampleCount; ++k)
        if (!selectedOnly || isSelected(samples[k]))
            samples[k]->setStartRange(std::min(length, VstSample::kMaxStartRange));
}

// --- Options.

void VstSamplerPatch::setAlwaysPreload(bool on)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setAlwaysPreload(on);
    alwaysPreload = on;
    // Zones unloaded on request stay closed because force is false, while muted ones are opened.
    // The children have already opened their own zones, so this run skips those that are loaded.
    // Switching the option off closes nothing.
    if (on)
        openSampleFiles(false, false);
}

// The setting is kept in each patch of the subtree and also handed to its zones.
void VstSamplerPatch::setAlwaysInRam(bool on)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setAlwaysInRam(on);
    alwaysInRam = on;
    for (int32_t k = 0; k < sampleCount; ++k)
        samples[k]->setAlwaysInRam(on);
}

// --- Counting.

int32_t VstSamplerPatch::countUnloadedSamples(bool purged, bool unmutedOnly)
{
    int32_t count = 0;
    for (int32_t k = 0; k < childCount; ++k)
        count += children[k]->countUnloadedSamples(purged, unmutedOnly);
    // Selects which kind of unloaded zone is counted: those unloaded on request, or those marked
    // as opened that have no data now.
    const uint32_t flag = purged ? VstSample::kUnloadedOnRequest : VstSample::kFileOpened;
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        const VstSample* zone = samples[k];
        // The flag alone is not enough, since a loaded zone can carry kFileOpened as well; the
        // zone must also be without its data.
        if (!zone->isLoaded() && !(unmutedOnly && isMuted(zone)) && (zone->flags2 & flag) != 0)
            ++count;
    }
    return count;
}

// The size is frames times bytes per frame, taken as a 64-bit product: 48000 frames of 6 bytes
// give 288000. A zone without a stream adds nothing, and deep adds the child patches.
int64_t VstSamplerPatch::getSampleDataSize(bool deep)
{
    int64_t bytes = 0;
    for (int32_t k = 0; k < sampleCount; ++k)
        if (const AFileStream* stream = samples[k]->getStream())
            bytes += stream->getFrameCount() * int64_t(stream->getBytesPerFrame());
    if (deep)
        for (int32_t k = 0; k < childCount; ++k)
            bytes += children[k]->getSampleDataSize(true);
    return bytes;
}

// --- Importing.

VstSample* VstSamplerPatch::loadSampleFile(const VstPath& path, KeyVelocityRangeStore& range, bool takeFileInfo,
                                           int32_t& status, bool merge)
{
    // Set before the first early return, so status is defined on each way out. Callers must judge
    // success by status and not by the returned zone: a REX, program, bank or text import gives
    // null even when it worked.
    status = kNothingLoaded;
    if (!samplesPool)
        return nullptr;
    // The new zone belongs to this method until addSample has taken it, so each path that does not
    // add it must give it back to the pool.
    VstSample* zone = samplesPool->createSample(nullptr);
    if (!zone)
        return nullptr;

    const std::string extension = extensionOf(path);
    // A loop file is handled by the sampler, which gets this patch and the range, so the zone made
    // above is not needed. The comparison ignores case, so ".RX2" matches too.
    if (strcasecmp(extension.c_str(), ".rex") == 0 || strcasecmp(extension.c_str(), ".rx2") == 0)
    {
        samplesPool->destroySample(zone);
        if (sampler)
            status = sampler->importRexFile(path, this, range, merge);
        return nullptr;
    }

    // The file is first tried as a plain sample. Only when that fails is it offered to the
    // program, bank and text loaders below.
    if (zone->setSampleFileAndRange(&path, range, false, takeFileInfo))
    {
        addSample(zone);
        // Looking the zone up in the table is how this method learns whether addSample took it.
        if (indexOfSample(zone) >= 0)
        {
            status = kOneItem;
            return zone;
        }
        // A full zone table leaves the zone with us: nothing was imported.
        samplesPool->destroySample(zone);
        return nullptr;
    }

    samplesPool->destroySample(zone);
    // The loaders are tried in this order and the first success ends the chain, so a file is not
    // imported twice. The bank loader gets neither this patch nor the merge choice.
    if (sampler && (sampler->loadProgramFile(path, this, merge) || sampler->loadBankFile(path, nullptr) ||
                    sampler->loadTextProgram(path, this, merge)))
        status = kOneItem;
    return nullptr;
}

VstSample* VstSamplerPatch::importFile(const VstPath& path, int32_t mode, KeyVelocityRangeStore& range,
                                       bool takeFileInfo, bool keep, int32_t& status)
{
    // With kImportContent the attempt as a sample is left out, so no zone is created and the
    // return value is null. In the other modes keep takes the role of merge.
    if (mode != kImportContent)
        return loadSampleFile(path, range, takeFileInfo, status, keep);
    status = kNothingLoaded;
    if (sampler && (sampler->loadProgramFile(path, this, keep) || sampler->loadBankFile(path, nullptr) ||
                    sampler->loadTextProgram(path, this, keep)))
        status = kOneItem;
    return nullptr;
}

VstSample* VstSamplerPatch::loadSampleFiles(const char* const* paths, int32_t count, KeyVelocityRangeStore& range,
                                            bool takeFileInfo, bool merge)
{
    // Gives the zone of the last path that was tried, which is null when that path failed or held
    // something other than a sample. Whether earlier paths changed the patch is not reported here.
    VstSample* last = nullptr;
    importFiles(paths, count, range, takeFileInfo, merge, &last);
    return last;
}

bool VstSamplerPatch::importFiles(const char* const* paths, int32_t count, KeyVelocityRangeStore& range,
                                  bool takeFileInfo, bool merge, VstSample** last)
{
    bool changed = false;
    VstSample* result = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        // A null entry is skipped without clearing result, so the zone of the path before it can
        // still be the one returned.
        if (!paths || !paths[i])
            continue;
        const VstPath path(paths[i]);
        int32_t status = kNothingLoaded;
        result = loadSampleFile(path, range, takeFileInfo, status, merge);
        if (status > kNothingLoaded)
        {
            changed = true;
            // Shifts the keys by the loaded status before the next path uses the range. It is the
            // caller's object, so it comes back shifted.
            range.shiftKeys(status, 0);
        }
        if (result)
        {
            // The old selection is dropped only if the very first path yields a zone; zones from
            // later paths are added to the selection.
            if (i == 0)
            {
                deselectAll();
                if (sampler)
                    sampler->setSelectedSample(result);
            }
            if (sampler)
                sampler->setSampleSelected(result, true, true);
            // From the first loaded zone on, the remaining paths are loaded with merge set,
            // whatever the caller asked for.
            merge = true;
        }
    }
    // Sorting and telling the sampler happen once after the last file, not per file, and not at
    // all if nothing was loaded.
    if (changed)
    {
        orderZoneTables();
        if (sampler)
        {
            sampler->patchChanged(this, true);
            sampler->notifyEditorReload();
        }
    }
    if (last)
        *last = result;
    return changed;
}

// Returns the reader that was registered before, so a caller can put it back later. Passing null
// switches the import off.
VstSamplerPatch::RegionXmlReader VstSamplerPatch::setRegionXmlReader(RegionXmlReader reader)
{
    return std::exchange(regionXmlReader, reader);
}

bool VstSamplerPatch::importRegionXml(const char* text, int32_t length, KeyVelocityRangeStore& range, bool append)
{
    // The marker must stand at the very start, so a leading blank is refused. Lengths from 1 to 4
    // are too short for its 5 characters. A length of 0 or less passes this test, and the
    // comparison then relies on the text ending with a 0 byte.
    if (!text || (length > 0 && length < 5) || std::strncmp(text, "<?xml", 5) != 0)
        return false;
    // The text imports nothing when no reader is registered, which is still
    // a successful parse of a region text.
    if (regionXmlReader && regionXmlReader(this, text, length, range, append))
    {
        orderZoneTables();
        if (sampler)
        {
            sampler->patchChanged(this, true);
            sampler->selectFirstSampleIfOutside();
            sampler->notifyEditorReload();
        }
    }
    return true;
}

// --- Exporting.

bool VstSamplerPatch::saveWithSamples(const VstPath& folder, VstPathMap* pathMap, UProgressHook* progress)
{
    // The children are exported first, each into a folder of its own below this one. A false from
    // a child, be it from a cancel or a failed copy, ends the export before this patch's own zones
    // are reached.
    for (int32_t k = 0; k < childCount; ++k)
    {
        char childName[kNameSize] = {};
        children[k]->getName(childName);
        // A patch name may hold characters that a folder name cannot, so it is converted before
        // the folder is made.
        makeValidFileName(childName);
        VstPath subFolder(folder);
        subFolder.appendAndCreateFolder(childName);
        if (!children[k]->saveWithSamples(subFolder, pathMap, progress))
            return false;
    }

    VstPath target(folder);
    if (progress)
    {
        char title[256];
        // The child index counts from 0 and is shown from 1: the second of five children with 12
        // zones gives "(2/5)" and "(12 Samples)". A patch without a parent shows 0 as the total.
        std::snprintf(title, sizeof title, "Current Folder (%d/%d): %s (%d Samples)", walkChildIndex + 1,
                      parent ? parent->getChildCount() : 0, name, sampleCount);
        progress->setMinimum(0);
        progress->setMaximum(sampleCount);
        progress->setProgress(0);
        progress->setText(title);
    }

    bool result = true;
    for (int32_t j = 0; j < sampleCount; ++j)
    {
        // A cancel is noticed between two files. Zones handled before it already point to their
        // copies and are not set back.
        if (progress && progress->isCanceled())
            return false;
        VstSample* zone = samples[j];
        const VstPath* source = zone->getSamplePath();
        if (!source || source->isEmpty() || source->isUrl())
            continue;
        char fileName[VstPath::kBufferSize] = {};
        source->getFileName(fileName);
        target.setFileName(fileName);

        VstPath newPath(target);
        // The map holds the copies made so far, so a source used by several zones is copied once
        // and those zones share the copy. Without a map each zone gets its own copy, and
        // makeUnique finds a new name when the file is already there.
        const VstPath* mapped = pathMap ? pathMap->lookup(*source) : nullptr;
        if (mapped)
            newPath = *mapped;
        else if (newPath.exists() && !newPath.makeUnique())
        {
            // Another file of this name is already there and no free name is
            // left: the zone keeps its file.
            result = false;
            continue;
        }
        if (progress)
        {
            char item[VstPath::kBufferSize + 128];
            std::snprintf(item, sizeof item, "Current Sample: %s (%s)", zone->name(), fileName);
            progress->setText(item);
        }
        if (!mapped)
        {
            // A failed copy leaves the zone on its old file and the loop goes on with the next
            // zone; the failure shows only in the result.
            if (!copyFileTo(*source, newPath, kOverwrite, progress))
            {
                result = false;
                continue;
            }
            if (pathMap)
                pathMap->addCopy(*source, newPath);
        }
        // The zone is moved to the copy with its load state kept. The request bit is saved first
        // and put back afterwards, so whatever setSampleFile does to it has no effect: a zone
        // unloaded on request stays so, and another zone does not become one. kFileOpened is
        // cleared for the call and set again after it.
        const uint32_t purged = zone->flags2 & VstSample::kUnloadedOnRequest;
        zone->flags2 &= ~VstSample::kFileOpened;
        zone->setSampleFile(&newPath);
        zone->flags2 = (zone->flags2 & ~VstSample::kUnloadedOnRequest) | purged | VstSample::kFileOpened;
        if (progress)
            progress->setProgress(j);
    }
    return result;
}

// --- Names and paths.

void VstSamplerPatch::trimNamesAndPaths()
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->trimNamesAndPaths();
    setName(trimmed(name).c_str());
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstPath* path = samples[k]->getSamplePath();
        if (!path || !path->getString())
            continue;
        char fileName[VstPath::kBufferSize] = {};
        path->getFileName(fileName);
        path->setFileName(trimmed(fileName).c_str());
        std::string text = path->getString();
        // Removes the blanks that directly follow a backslash, one per pass. Each search starts
        // again at the front, so a backslash with two blanks behind it takes two passes. The loop
        // ends because each pass shortens the text by one character.
        for (size_t at = text.find("\\ "); at != std::string::npos; at = text.find("\\ "))
            text.erase(at + 1, 1);
        path->setRawString(text.c_str());
    }
}

namespace
{
// The file of a missing sample path in a folder beside the one it names
// (another folder of the same parent), or an empty path.
VstPath findBesideItsFolder(const VstPath& missing)
{
    char name[VstPath::kBufferSize] = {};
    missing.getFileName(name);
    VstPath parent(missing);
    parent.toParentFolder();
    // The path must hold a text here, as a std::string cannot be built from null.
    const std::string text = missing.getString();
    // Keeps the slash at the end. Without a slash rfind gives npos, and npos + 1 wraps to 0, so
    // the folder becomes empty.
    const std::string ownFolder = text.substr(0, text.rfind('/') + 1);
    // The folders at the top of the tree are not searched.
    if (!parent.getString() || std::strlen(parent.getString()) < 2)
        return VstPath();
    FolderIterator folders(parent, FolderIterator::kFolders);
    VstPath folder;
    // Without a file name no folder is visited, since appending nothing would make the folder
    // itself look like the wanted file. Otherwise the first folder that holds the name wins.
    while (name[0] && folders.next(folder))
    {
        if (folder.equalsText(ownFolder.c_str()))
            continue;
        VstPath candidate(folder);
        candidate.append(name);
        if (candidate.exists())
            return candidate;
    }
    return VstPath();
}
}  // namespace

void VstSamplerPatch::repairNamesAndPaths()
{
    // Trimming comes first, so that the existence test and the comparison below work on the
    // cleaned text.
    trimNamesAndPaths();
    // The zones are gathered first: pointing a zone at a file may walk the
    // tree again.
    for (VstSample* zone : PatchSampleIterator::collect(this))
    {
        const VstPath* path = zone->getSamplePath();
        if (!path || !path->getString() || path->isUrl())
            continue;
        // Only a Windows form is converted: any other text is kept as it is.
        VstPath repaired;
        if (repaired.classify(path->getString()) == VstPath::kWindowsForm)
            repaired.setPath(path->getString());
        else
            repaired.setRawString(path->getString());
        // The neighbouring folders are searched only when the file is not at its own place. If
        // nothing is found there either, the converted path is kept.
        if (!repaired.exists())
        {
            if (VstPath beside = findBesideItsFolder(repaired); !beside.isEmpty())
                repaired = beside;
        }
        // A zone whose path did not change is left alone, so its file is not set again.
        if (!repaired.pathEquals(*path))
            zone->setSampleFile(&repaired);
    }
}

// Only the file name is searched, not the folders, and just the first match in it is replaced. A
// zone whose file name has no match is skipped entirely, so its zone name stays even if it holds
// the search text.
void VstSamplerPatch::replaceInSamplePaths(const char* search, const char* replacement, bool alsoNames,
                                           bool selectedOnly)
{
    // An empty search text has no meaningful place to match, so it is refused before the walk
    // starts.
    if (!search || !search[0])
        return;
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->replaceInSamplePaths(search, replacement, alsoNames, selectedOnly);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        const VstPath* path = zone->getSamplePath();
        if ((selectedOnly && !isSelected(zone)) || !path || !path->getString())
            continue;
        char fileName[VstPath::kBufferSize] = {};
        path->getFileName(fileName);
        std::string newName;
        if (!replaceFirst(fileName, search, replacement, newName))
            continue;
        // The file is closed while the zone still has its old path; the matching open comes at the
        // end, after path and name are settled.
        zone->closeSampleFile(true);
        // Zones share path objects: the zone gets a new path rather than an
        // edit of the shared one, which would rename the others' files too.
        VstPath renamed(*path);
        renamed.setFileName(newName.c_str());
        zone->setSampleFile(&renamed);
        std::string newZoneName;
        if (alsoNames && replaceFirst(zone->name(), search, replacement, newZoneName))
        {
            zone->closeSampleFile(true);
            // With a sampler the rename goes through it instead of straight to the zone.
            if (sampler)
                sampler->renameSample(zone, newZoneName.c_str());
            else
                zone->setName(newZoneName.c_str());
        }
        zone->openSampleFile(false);
    }
}

// --- Selection and order.

bool VstSamplerPatch::deselectAllSamples()
{
    bool changed = false;
    // The operator |= runs the call on its right each time. A short-circuiting || would skip the
    // remaining children after the first change and leave their zones selected.
    for (int32_t k = 0; k < childCount; ++k)
        changed |= children[k]->deselectAllSamples();
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (isSelected(samples[k]))
        {
            samples[k]->zoneFlags &= ~VstSampleParameters::kSelected;
            changed = true;
        }
    }
    return changed;
}

bool VstSamplerPatch::deselectAllChildren()
{
    bool changed = false;
    for (int32_t k = 0; k < childCount; ++k)
    {
        // Only the folders below this patch are cleared; the selection of this patch itself is not
        // touched.
        changed |= children[k]->setFolderSelected(false);
        changed |= children[k]->deselectAllChildren();
    }
    return changed;
}

bool VstSamplerPatch::deselectAll()
{
    // Both calls are made before their results are joined, because || alone would skip the folders
    // once a zone had changed.
    const bool zones = deselectAllSamples();
    const bool folders = deselectAllChildren();
    return zones || folders;
}

void VstSamplerPatch::reorderZones()
{
    // The channel's zone lists follow the table order: the audio thread
    // sees either the old tables or the new ones.
    ZoneEditGuard gate(sampler);
    // orderZoneTables takes no guard itself, so the one above has to cover the sort and the call
    // to the sampler.
    orderZoneTables();
    if (sampler)
        sampler->patchChanged(this, false);
}

void VstSamplerPatch::orderZoneTables()
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->orderZoneTables();
    // Sorts by low key, then low velocity, then high velocity. Key 60 with velocities 64 to 127
    // thus comes after key 60 with 0 to 63, and both come after key 48. The sort is stable, so
    // zones equal in all three keep their order and a repeated sort moves nothing.
    std::stable_sort(samples, samples + sampleCount,
                     [](const VstSample* a, const VstSample* b)
                     {
                         if (a->lowKey != b->lowKey)
                             return a->lowKey < b->lowKey;
                         if (a->lowVelocity != b->lowVelocity)
                             return a->lowVelocity < b->lowVelocity;
                         return a->highVelocity < b->highVelocity;
                     });
    // sortIndex must equal the position in the table, so it is renewed for the whole table after
    // the sort.
    for (int32_t k = 0; k < sampleCount; ++k)
        samples[k]->sortIndex = k;
}
