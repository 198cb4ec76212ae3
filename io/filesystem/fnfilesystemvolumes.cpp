// FNFileSystem: volumes, their kinds, names and space, and the listeners
// told of mounted and unmounted volumes.

#include <cstring>

#include "base/containers/cmcontainer.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fnnativetext.h"
#include "io/filesystem/mounts/farchivemanager.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformvolumes.h"

using fnfiles::isInArchive;
using fnfiles::nativeText;

namespace
{

// These are source texts; getVolumeKindName looks up the translation on each call.
UTranslatableText kHarddiskText = {"Harddisk"};
UTranslatableText kRemovableDriveText = {"Removable Drive"};
UTranslatableText kCompactDiscText = {"Compact Disc"};
UTranslatableText kNetworkDriveText = {"Network Drive"};

// The largest free space reported when the space cannot be read.
constexpr uint64_t kUnknownFreeSpace = 2147483647;

// A new folder path of a volume's root.
FNPath* newRootPath(const std::string& root)
{
    // The new path starts with one reference, which the caller must release or hand on.
    auto* path = new FNPath(FPath::kFolder);
    path->fromNative(root.c_str());
    return path;
}

// Adds path to result, or releases it when result does not keep it.
void addTo(CmContainer& result, FNPath* path)
{
    // A shared container has taken a reference of its own, so the one from creation is dropped. In
    // the other modes that reference goes into the container along with the path, and only a
    // refused path is released.
    const bool kept = result.add(path);
    if (!kept || result.getOwnership() == CmContainer::kShared)
        path->release();
}

}  // namespace

// kinds is a bit mask, and result receives the roots of the volumes whose kind is in it. Archive
// roots come first, straight from the archive manager; the platform's volumes follow.
bool FNFileSystem::getVolumes(CmContainer* result, int32_t kinds)
{
    if (!result)
        return false;
    if (kinds & kArchiveVolume)
        FArchiveManager::instance()->collectArchiveRoots(*result);
    for (const PlatformVolumes::Volume& volume : PlatformVolumes::list())
    {
        FNPath* root = newRootPath(volume.root);
        // The kind is looked up again through the root path. A root whose volume cannot be found
        // has kind 0, matches no mask and is released.
        if (getVolumeKind(root) & kinds)
            addTo(*result, root);
        else
            root->release();
    }
    return false;
}

// Zero means that no kind could be determined, which suits callers that test the result against a
// mask.
int32_t FNFileSystem::getVolumeKind(FPath* path)
{
    if (!path)
        return 0;
    // Archives must be recognised first: nativeText refuses paths inside them, so they would
    // otherwise end as 0.
    if (isInArchive(*path))
        return kArchiveVolume;
    char native[FNPath::kNativeSize];
    PlatformVolumes::Volume volume;
    if (!nativeText(*path, native) || !PlatformVolumes::findVolume(native, &volume))
        return 0;
    return volume.kind;
}

const char* FNFileSystem::getVolumeKindName(int32_t kind)
{
    switch (kind)
    {
        case kFixedVolume:
            return getTranslatedText(kHarddiskText);
        case kRemovableVolume:
            return getTranslatedText(kRemovableDriveText);
        case kCompactDisc:
            return getTranslatedText(kCompactDiscText);
        case kNetworkVolume:
            return getTranslatedText(kNetworkDriveText);
        // Archive volumes and kind 0 have no name here, so callers must be ready for null.
        default:
            return nullptr;
    }
}

// Returns a new path that the caller must release, or null for a path that is not native, lies
// inside an archive or is on no known volume.
FPath* FNFileSystem::getVolumeRoot(FPath* path)
{
    if (!path || !path->isKindOf("FNPath"))
        return nullptr;
    // The lookup works on a copy, so stepping up to the parent leaves the caller's path as it was.
    FNPath item(*static_cast<FNPath*>(path));
    if (!fileExists(item))
        item.ascend();
    char native[FNPath::kNativeSize];
    PlatformVolumes::Volume volume;
    if (!nativeText(item, native) || !PlatformVolumes::findVolume(native, &volume))
        return nullptr;
    return newRootPath(volume.root);
}

bool FNFileSystem::getVolumeName(FPath& path, FTypes::String& name)
{
    // A path inside an archive is named by the archive manager and never reaches the volume
    // lookup.
    if (isInArchive(path))
    {
        name = FArchiveManager::getRootText(path);
        return true;
    }
    if (!path.isKindOf("FNPath"))
        return false;
    if (!fileExists(path))
        path.ascend();
    char native[FNPath::kNativeSize];
    PlatformVolumes::Volume volume;
    if (!nativeText(path, native) || !PlatformVolumes::findVolume(native, &volume))
        return false;
    // The platform's name is native text, so the result also depends on whether its conversion
    // succeeds.
    return FNPath::nativeToPortable(volume.name.c_str(), name);
}

// Either output pointer may be null. True means that the figures were determined, false that
// *freeBytes holds only the substitute value.
bool FNFileSystem::getVolumeSpace(FPath* path, uint64_t* freeBytes, uint64_t* totalBytes)
{
    // Cleared first, so the archive case and the early failures report a total of 0.
    if (totalBytes)
        *totalBytes = 0;
    // An archive counts as a volume with no room: 0 free of 0, reported as success.
    if (path && isInArchive(*path))
    {
        if (freeBytes)
            *freeBytes = 0;
        return true;
    }
    if (path && path->isKindOf("FNPath"))
    {
        FNPath item(*static_cast<FNPath*>(path));
        if (!fileExists(item))
            item.ascend();
        char native[FNPath::kNativeSize];
        // Free space goes through a local, so *freeBytes is written only once the query has
        // succeeded.
        uint64_t available = 0;
        if (nativeText(item, native) && PlatformVolumes::getSpace(native, &available, totalBytes))
        {
            if (freeBytes)
                *freeBytes = available;
            return true;
        }
    }
    // A null path, a path of another kind and a failed query all end here. A caller that ignores
    // the result sees 2147483647 free bytes.
    if (freeBytes)
        *freeBytes = kUnknownFreeSpace;
    return false;
}

bool FNFileSystem::addListener(CmObject* listener)
{
    return listeners.add(listener);
}

bool FNFileSystem::removeListener(CmObject* listener)
{
    return listeners.removeObject(listener);
}

// Takes over the caller's reference to root: it is released here when the name is refused, and
// otherwise goes into the message. Only the two names tested below are accepted.
bool FNFileSystem::broadcastVolumeChange(const char* name, FNPath* root)
{
    if (!name || (std::strcmp(name, "VolMount") != 0 && std::strcmp(name, "VolUnmount") != 0))
    {
        if (root)
            root->release();
        return false;
    }
    auto* message = new FMessage(name);
    if (root)
        message->setObject("kRootPath", root, 1);
    FMessenger* messenger = FMessenger::getGlobal();
    for (auto* node = listeners.getHead(); node; node = node->next)
    {
        // Each listener gets its own clone, and post takes that clone over; without a messenger it
        // is released at once. The original serves only as the pattern and is released after the
        // loop.
        auto* copy = static_cast<FMessage*>(message->clone());
        if (messenger)
            messenger->post(node->element, copy);
        else
            copy->release();
    }
    message->release();
    return true;
}
