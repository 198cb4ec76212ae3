// Volumes of the native file system, read from a mount table of the test's
// own: listing by kind, kinds, names, roots, space, and the announcements of
// mounted and unmounted volumes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/frecursivefileiterator.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformvolumes.h"

namespace
{

using namespace nativetest;

FNFileSystem& native()
{
    return *FNFileSystem::getNative();
}

// A mount table and a /sys folder under the scratch folder, in force for one
// scope. Volumes: "/" (overlay, fixed), mnt/usb (a device whose disk is
// removable), mnt/net (nfs4), mnt/disk (a device without removable flag);
// proc, a mount of a single file and a second mount on mnt/disk are no
// volumes of their own.
class FakeMounts
{
public:
    // Writes all files before the overrides are set, so the volumes code never sees a half-built
    // table. In the body the name means the parameter, which is the same object as the member.
    explicit FakeMounts(const ScratchFolder& scratch) : scratch(scratch)
    {
        for (const char* folder :
             {"mnt/usb", "mnt/net", "mnt/disk", "mnt/proc", "sys/devices/disk/part1", "sys/dev/block"})
            fs::create_directories(scratch.at(folder));
        writeFile(scratch.at("mnt/file"), "");
        writeFile(scratch.at("mnt/net/shared.txt"), "shared");
        // The removable flag belongs to the disk, not to the partition. The way to it goes from
        // the device number through the link 1:3 to part1, whose "partition" file marks it as a
        // part, and from there to the parent folder with the flag "1".
        writeFile(scratch.at("sys/devices/disk/removable"), "1\n");
        writeFile(scratch.at("sys/devices/disk/part1/partition"), "1\n");
        // /dev/null stands for the removable disk's partition (1:3).
        fs::create_directory_symlink("../../devices/disk/part1", scratch.at("sys/dev/block/1:3"));
        const std::string mnt = scratch.at("mnt");
        // Each line gives device, mount point, type, options and two numbers. The order matters,
        // since the expected lists below follow it: "/", usb, net, disk. /dev/zero has no link in
        // the fake sys folder, so its volume finds no removable flag and counts as fixed.
        writeFile(scratch.at("mounts"), "proc " + mnt +
                                            "/proc proc rw 0 0\n"
                                            "overlay / overlay rw 0 0\n"
                                            "/dev/null " +
                                            mnt +
                                            "/usb vfat rw 0 0\n"
                                            "server:/export " +
                                            mnt +
                                            "/net nfs4 rw 0 0\n"
                                            "/dev/zero " +
                                            mnt +
                                            "/disk ext4 rw 0 0\n"
                                            "/dev/zero " +
                                            mnt +
                                            "/disk ext4 rw 0 0\n"
                                            "/dev/zero " +
                                            mnt + "/file ext4 rw 0 0\n");
        // Both overrides are static and hold for the whole process. Two objects at a time would
        // disturb each other, because the first one destroyed clears the overrides for both.
        PlatformVolumes::setMountTableOverride(scratch.at("mounts").c_str());
        PlatformVolumes::setSysRootOverride(scratch.at("sys").c_str());
    }
    ~FakeMounts()
    {
        PlatformVolumes::setMountTableOverride(nullptr);
        PlatformVolumes::setSysRootOverride(nullptr);
    }
    // A copy would clear the overrides in its own destructor while the original still relies on
    // them.
    FakeMounts(const FakeMounts&) = delete;
    FakeMounts& operator=(const FakeMounts&) = delete;

    std::string at(const std::string& name) const { return scratch.at("mnt/" + name); }

private:
    // Only a reference, so the scratch folder has to outlive this object. In the cases it does,
    // being a member of the fixture.
    const ScratchFolder& scratch;
};

// Collects the listed volumes as texts. getVolumes returns false even when it has filled the list,
// so the list alone tells the result. The list owns its paths, and they are copied into strings
// before it goes.
std::vector<std::string> volumesOf(int32_t kinds)
{
    CmLinkedList result;
    result.setOwnership(CmContainer::kOwned);
    EXPECT_FALSE(native().getVolumes(&result, kinds)) << "always false";
    std::vector<std::string> texts;
    for (auto* node = result.getHead(); node; node = node->next)
    {
        EXPECT_TRUE(static_cast<FPath*>(node->element)->isFolder());
        texts.push_back(fullText(*static_cast<FPath*>(node->element)));
    }
    return texts;
}

class FNFileSystemVolumesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    ScratchFolder scratch;
};

TEST_F(FNFileSystemVolumesTest, VolumesAreListedByKind)
{
    FakeMounts mounts(scratch);
    struct Case
    {
        int32_t kinds;
        std::vector<std::string> expected;
    };
    // Covers single kinds, all kinds together and kinds without a volume in the table, which give
    // an empty list. With kFixedVolume, "/" and disk come out in table order although usb and net
    // stand between them.
    const Case cases[] = {
        {FNFileSystem::kFixedVolume, {"/", mounts.at("disk")}},
        {FNFileSystem::kRemovableVolume, {mounts.at("usb")}},
        {FNFileSystem::kNetworkVolume, {mounts.at("net")}},
        {FNFileSystem::kAllVolumes, {"/", mounts.at("usb"), mounts.at("net"), mounts.at("disk")}},
        {FNFileSystem::kArchiveVolume, {}},
        {FNFileSystem::kCompactDisc, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(volumesOf(c.kinds), c.expected) << c.kinds;
}

// The folders under mnt are ordinary folders, so their kinds, names and roots can come only from
// the fake table. The space, in contrast, is that of the real disk below them.
TEST_F(FNFileSystemVolumesTest, KindNameRootAndSpaceOfAPathsVolume)
{
    FakeMounts mounts(scratch);
    FNPath shared = nativePath(mounts.at("net/shared.txt"));
    FNPath usb = nativePath(mounts.at("usb"), FPath::kFolder);
    // The table file itself lies in the scratch folder but below none of the mounts in mnt, so
    // only "/" covers it.
    FNPath outside = nativePath(scratch.at("mounts"));
    // Neither this item nor its parent folder exists, unlike unborn.txt below, whose folder does.
    // That difference decides between no volume and a volume found through the folder.
    FNPath missing = nativePath(scratch.at("missing/deeper"));
    EXPECT_EQ(native().getVolumeKind(&shared), FNFileSystem::kNetworkVolume);
    EXPECT_EQ(native().getVolumeKind(&usb), FNFileSystem::kRemovableVolume);
    EXPECT_EQ(native().getVolumeKind(&outside), FNFileSystem::kFixedVolume) << "on the root volume";
    EXPECT_EQ(native().getVolumeKind(&missing), 0);
    EXPECT_EQ(native().getVolumeKind(nullptr), 0);

    FTypes::String name;
    EXPECT_TRUE(native().getVolumeName(shared, name));
    // The name is the last part of the mount point, not the server's "/export".
    EXPECT_STREQ(name.text(), "net");
    FNPath unborn = nativePath(mounts.at("net/unborn.txt"));
    EXPECT_TRUE(native().getVolumeName(unborn, name)) << "a missing item's folder names the volume";
    EXPECT_STREQ(name.text(), "net");

    FPath* root = native().getVolumeRoot(&shared);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(fullText(*root), mounts.at("net"));
    EXPECT_TRUE(root->isFolder());
    // The caller gets a reference of its own to the root and has to release it.
    root->release();
    EXPECT_EQ(native().getVolumeRoot(&missing), nullptr);

    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    EXPECT_TRUE(native().getVolumeSpace(&shared, &freeBytes, &totalBytes));
    // The real disk's numbers differ from machine to machine, so only their relation is checked.
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    EXPECT_FALSE(native().getVolumeSpace(&missing, &freeBytes, &totalBytes));
    // A failing call still writes both outputs: 2147483647, the largest signed 32-bit number, as
    // free space and 0 as total. A caller that ignores the result therefore sees more free space
    // than the volume holds.
    EXPECT_EQ(freeBytes, 2147483647u);
    EXPECT_EQ(totalBytes, 0u);

    struct KindName
    {
        int32_t kind;
        const char* name;
    };
    // Plain numbers instead of the enumerators pin the values themselves. 16, 64 and 0 have no
    // name and must give null, not an empty text.
    for (const KindName& c : std::vector<KindName>{{2, "Harddisk"},
                                                   {4, "Removable Drive"},
                                                   {8, "Compact Disc"},
                                                   {32, "Network Drive"},
                                                   {16, nullptr},
                                                   {64, nullptr},
                                                   {0, nullptr}})
    {
        const char* found = native().getVolumeKindName(c.kind);
        if (c.name)
        {
            EXPECT_STREQ(found, c.name);
        }
        else
        {
            EXPECT_EQ(found, nullptr) << c.kind;
        }
    }
}

// Limiting the walk to network volumes keeps it off "/", which is the machine's real tree. The
// mount point itself is not reported, only the file in it.
TEST_F(FNFileSystemVolumesTest, TreeWalkOverTheVolumesOfAKind)
{
    FakeMounts mounts(scratch);
    FRecursiveFileIterator* walk = FRecursiveFileIterator::FRecursiveFileIteratorOfKinds(FNFileSystem::kNetworkVolume);
    std::vector<std::string> texts;
    // The case copies each entry's text and releases none of the entries; it deletes only the
    // iterator.
    while (FPath* entry = walk->next())
        texts.push_back(fullText(*entry));
    delete walk;
    EXPECT_EQ(texts, std::vector<std::string>{mounts.at("net/shared.txt")});
}

// Records the volume messages posted to it.
class VolumeListener : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        // A message without a root path is recorded with "-", so that a missing path can be told
        // from an empty one. The cast relies on the sender putting nothing but a path under this
        // key.
        CmObject* root = message->getObject("kRootPath");
        received.push_back(std::string(message->getName()) + " " +
                           (root ? fullText(*static_cast<FPath*>(root)) : std::string("-")));
        return 1;
    }
    std::vector<std::string> received;
};

// Broadcasting only posts; the listeners hear of it in dispatchPosted. Both are stack objects, so
// the dispatch and the removal of each have to happen before the case ends.
TEST_F(FNFileSystemVolumesTest, VolumeChangesArePostedToEveryListener)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    VolumeListener first;
    VolumeListener second;
    ASSERT_TRUE(native().addListener(&first));
    ASSERT_TRUE(native().addListener(&second));

    // A name other than the volume messages is refused, and nothing is posted for it. A null name
    // is refused as well.
    EXPECT_FALSE(native().broadcastVolumeChange("Foo", nullptr));
    EXPECT_FALSE(messenger->hasPosted(&first));
    EXPECT_FALSE(native().broadcastVolumeChange(nullptr, nullptr));

    auto* root = new FNPath(nativePath("/media/Stick", FPath::kFolder));
    EXPECT_TRUE(native().broadcastVolumeChange("VolMount", root));
    EXPECT_TRUE(native().broadcastVolumeChange("VolUnmount", nullptr));
    // Removed between post and dispatch on purpose: the receivers are settled when a message is
    // posted, so this listener still gets both.
    EXPECT_TRUE(native().removeListener(&second));
    messenger->dispatchPosted();
    const std::vector<std::string> expected = {"VolMount /media/Stick", "VolUnmount -"};
    EXPECT_EQ(first.received, expected);
    EXPECT_EQ(second.received, expected) << "posted before it left";

    EXPECT_TRUE(native().removeListener(&first));
    // The second removal finds no registration and answers false.
    EXPECT_FALSE(native().removeListener(&first));
}

}  // namespace
