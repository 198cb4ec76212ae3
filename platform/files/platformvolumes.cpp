/*
 * Turns the mount table into a list of volumes and answers from it which volume holds a path;
 * getSpace asks the file system directly. list filters the entries, then sorts each into a kind by
 * its file-system type and, for local devices, by the removable mark under /sys. findVolume calls
 * list again for each question, so nothing read is cached. The only state shared between calls is
 * the pair of override paths, which the readers copy out under one mutex.
 */
#include "platform/files/platformvolumes.h"

#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace
{

std::mutex overrideLock;
// Empty stands for the system's own path in both overrides.
std::string mountTableOverride;
std::string sysRootOverride;

std::string mountTable()
{
    std::lock_guard<std::mutex> hold(overrideLock);
    return mountTableOverride.empty() ? std::string("/proc/self/mounts") : mountTableOverride;
}

std::string sysRoot()
{
    std::lock_guard<std::mutex> hold(overrideLock);
    return sysRootOverride.empty() ? std::string("/sys") : sysRootOverride;
}

bool isNetworkFileSystem(const std::string& type)
{
    static const char* const kNetworkTypes[] = {"nfs", "nfs4", "cifs", "smb3",      "smbfs", "sshfs",
                                                "9p",  "afs",  "ceph", "glusterfs", "ncpfs", "davfs"};
    std::string base = type;
    // FUSE mounts name their file system after a dot: "fuse.sshfs".
    if (base.compare(0, 5, "fuse.") == 0)
        base = base.substr(5);
    for (const char* network : kNetworkTypes)
        if (base == network)
            return true;
    return false;
}

bool isFolder(const char* path)
{
    struct stat status;
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether the disk behind the device at source is marked removable.
bool isRemovable(const std::string& source)
{
    struct stat status;
    // False means "not known to be removable", and list then reports the volume as fixed.
    if (::stat(source.c_str(), &status) != 0 || status.st_rdev == 0)
        return false;
    char number[32];
    std::snprintf(number, sizeof number, "%u:%u", ::major(status.st_rdev), ::minor(status.st_rdev));
    std::string device = sysRoot() + "/dev/block/" + number;
    char resolved[PATH_MAX];
    if (!::realpath(device.c_str(), resolved))
        return false;
    device = resolved;
    // A partition's disk is the folder above it.
    struct stat partition;
    // For device 8:1 the link may resolve to ".../block/sda/sda1"; a "partition" entry there means
    // the mark is read from ".../block/sda".
    if (::stat((device + "/partition").c_str(), &partition) == 0)
        device = device.substr(0, device.rfind('/'));
    std::ifstream removable(device + "/removable");
    int flag = 0;
    return (removable >> flag) && flag == 1;
}

// "/dev/sda1" gives "sda1" and "/media/usb/" gives "usb"; "/" alone gives an empty string.
std::string lastComponent(const std::string& text)
{
    std::string trimmed = text;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// root lies at or above path (whole components).
bool holds(const std::string& root, const std::string& path)
{
    if (root == "/")
        return !path.empty() && path[0] == '/';
    // The character after the match must end a component: "/media/usb" holds "/media/usb/a" but
    // not "/media/usb2".
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

std::vector<PlatformVolumes::Volume> PlatformVolumes::list()
{
    std::vector<Volume> volumes;
    FILE* table = ::setmntent(mountTable().c_str(), "r");
    if (!table)
        return volumes;
    struct mntent record;
    char buffer[4096];
    while (::getmntent_r(table, &record, buffer, sizeof buffer))
    {
        // The record's strings point into buffer, which the next getmntent_r call overwrites, so
        // they are copied.
        const std::string root = record.mnt_dir;
        const std::string source = record.mnt_fsname;
        const std::string type = record.mnt_type;
        const bool network = isNetworkFileSystem(type);
        if (root != "/" && source.compare(0, 5, "/dev/") != 0 && !network)
            continue;
        if (!isFolder(root.c_str()))
            continue;
        bool seen = false;
        for (const Volume& volume : volumes)
            seen = seen || volume.root == root;
        if (seen)
            continue;

        Volume volume;
        volume.root = root;
        volume.name = root == "/" ? lastComponent(source) : lastComponent(root);
        volume.fileSystem = type;
        // The network test comes first, so a network source is not looked up as a device.
        volume.kind = network ? kNetwork : isRemovable(source) ? kRemovable : kFixed;
        volumes.push_back(volume);
    }
    ::endmntent(table);
    return volumes;
}

bool PlatformVolumes::findVolume(const char* path, Volume* out)
{
    char resolved[PATH_MAX];
    // realpath resolves links and "..", so the item is matched by where it really lies.
    if (!path || !::realpath(path, resolved))
        return false;
    const std::string item = resolved;
    bool found = false;
    Volume best;
    for (const Volume& volume : list())
    {
        // Of nested volumes the innermost holds the item; of two with one
        // root (not listed twice) the later mount would hide the earlier.
        if (holds(volume.root, item) && (!found || volume.root.size() >= best.root.size()))
        {
            // With "/" and "/media/usb" both holding "/media/usb/a", the lengths 1 and 10 make the
            // second win in either order.
            best = volume;
            found = true;
        }
    }
    if (found && out)
        *out = best;
    return found;
}

bool PlatformVolumes::getSpace(const char* path, uint64_t* freeBytes, uint64_t* totalBytes)
{
    struct statvfs status;
    if (!path || ::statvfs(path, &status) != 0)
        return false;
    // f_bavail leaves out blocks reserved for the superuser. The cast widens the count before
    // multiplying: 1000 blocks of 4096 bytes give 4096000.
    if (freeBytes)
        *freeBytes = static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
    if (totalBytes)
        *totalBytes = static_cast<uint64_t>(status.f_blocks) * status.f_frsize;
    return true;
}

void PlatformVolumes::setMountTableOverride(const char* path)
{
    std::lock_guard<std::mutex> hold(overrideLock);
    mountTableOverride = path ? path : "";
}

void PlatformVolumes::setSysRootOverride(const char* path)
{
    std::lock_guard<std::mutex> hold(overrideLock);
    sysRootOverride = path ? path : "";
}
