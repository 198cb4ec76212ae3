#pragma once
// The mounted volumes of the platform, read from the mount table
// (/proc/self/mounts), with their kinds and space (statvfs).
//
// A volume is a mounted folder holding storage: the root "/" always, every
// other mount whose source is a device path ("/dev/...") or whose file
// system is a network one; pseudo file systems (proc, sysfs, tmpfs, cgroup
// and the like) and mounts of single files are not volumes. A mount point
// listed twice counts once.
//
// Kinds (bit values, as the native file system reports them):
//   32 a network file system (nfs, nfs4, cifs, smb3, smbfs, sshfs, 9p, afs,
//      ceph, glusterfs and FUSE mounts of such a file system)
//    4 a local volume whose disk is removable
//      (/sys/block/<disk>/removable holds 1)
//    2 any other local volume
//
// Tests replace the mount table and the /sys root with files of their own
// and put them back with null. Paths are native (UTF-8). Calls read the
// tables anew each time and are safe from any thread.

#include <cstdint>
#include <string>
#include <vector>

class PlatformVolumes
{
public:
    enum Kind : int32_t
    {
        kFixed = 2,
        kRemovable = 4,
        kNetwork = 32,
    };

    struct Volume
    {
        std::string root;        // the mount point, absolute, "/" for the root
        std::string name;        // the mount point's last component; for "/"
                                 // the last component of its source
        std::string fileSystem;  // the file-system type of the mount table
        int32_t kind = kFixed;
    };

    // The volumes in the order of the mount table.
    static std::vector<Volume> list();
    // The volume holding the existing item at path (the volume with the
    // longest root that the item's resolved path lies in); false when the
    // item cannot be resolved or no volume holds it.
    static bool findVolume(const char* path, Volume* out);
    // Free bytes (available to the process) and total bytes of the file
    // system holding path; false when it cannot be read.
    static bool getSpace(const char* path, uint64_t* freeBytes, uint64_t* totalBytes);

    // Replaces the mount table or the /sys folder (null puts the system's
    // back).
    static void setMountTableOverride(const char* path);
    static void setSysRootOverride(const char* path);
};
