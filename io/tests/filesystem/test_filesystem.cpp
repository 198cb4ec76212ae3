/*
 * Tests the copying, counting and default answers of the file system base class on files held in
 * memory. MemoryFileSystem supplies the streams, sizes and iterators the base works with, and its
 * switches make a read, write, create or close fail at a chosen point. Bytes written to a target
 * reach the file map when the stream is closed, so tests look at the map after the copy has
 * returned. RecordingHook takes down the progress reports and can cancel a copy midway. A file
 * system that overrides just clone shows what the base answers by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fpath.h"
#include "io/progress/iprogressvalue.h"
#include "io/progress/uprogresshook.h"

namespace
{

// The full text serves as the map key, so two path objects with the same text mean the same file.
// A null text becomes the empty key.
std::string keyOf(const FPath& path)
{
    FTypes::String full;
    path.getFullPath(full);
    return full.text() ? full.text() : "";
}

// A source that delivers its bytes until failAt, then fails (-1).
class SourceStream : public FMemoryStream
{
public:
    SourceStream(const std::string& bytes, int64_t failAt) : failAt(failAt)
    {
        FMemoryStream::write(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Writing left the position at the end, and reading must start at the first byte.
        rewind();
    }
    using FMemoryStream::read;
    int64_t read(void* buffer, int64_t count) override
    {
        // A negative failAt means the stream never fails.
        if (failAt >= 0)
        {
            if (tell() >= failAt)
                return -1;
            // The read is cut short at failAt and the error follows on the next call. With failAt
            // 70000 and blocks of 65536, the reads give 65536, then 4464, then -1, so the copy
            // meets a short read before the failure.
            count = std::min(count, failAt - tell());
        }
        return FMemoryStream::read(buffer, count);
    }

private:
    int64_t failAt;
};

// A target that takes at most limit bytes, like a disk that fills up.
class TargetStream : public FMemoryStream
{
public:
    TargetStream(std::string key, int64_t limit) : key(std::move(key)), limit(limit) {}
    using FMemoryStream::write;
    int64_t write(const void* data, int64_t count) override
    {
        // A negative limit means no limit. With 100000 and blocks of 65536, the first write takes
        // everything, the second 34464 bytes and a third none; the inner max keeps the count from
        // going negative.
        if (limit >= 0)
            count = std::min(count, std::max<int64_t>(limit - tell(), 0));
        return FMemoryStream::write(data, count);
    }
    // Tells closeStream which file the collected bytes belong to.
    std::string key;

private:
    int64_t limit;
};

// Holds its entries by value and hands out pointers into them, so a path is valid as long as the
// iterator lives. current stays on an entry while next returns it and then moves on; both give
// null at the end.
class MemoryIterator : public FFileIterator
{
public:
    MemoryIterator(FPath* folder, std::vector<FPath> entries) : FFileIterator(folder), entries(std::move(entries)) {}
    FPath* current() override { return cursor < entries.size() ? &entries[cursor] : nullptr; }
    FPath* next() override { return cursor < entries.size() ? &entries[cursor++] : nullptr; }
    void reset() override { cursor = 0; }

private:
    std::vector<FPath> entries;
    size_t cursor = 0;
};

// Files and folders in memory, keyed by full text; sizes may be reported
// larger than the bytes held, reads may fail at a byte, writes may stop at
// a limit.
class MemoryFileSystem : public FFileSystem
{
public:
    CmObject* clone() const override { return nullptr; }

    FStream* openFile(FPath& path, int32_t openFlags, int32_t* error) override
    {
        lastOpenFlags = openFlags;
        auto found = files.find(keyOf(path));
        if (found == files.end())
        {
            if (error)
                *error = ENOENT;
            return nullptr;
        }
        auto fail = failReadAt.find(found->first);
        // Counted up for each stream handed out and down in closeStream, so a value other than
        // zero after a copy means a stream was left open.
        ++openStreams;
        return new SourceStream(found->second, fail == failReadAt.end() ? -1 : fail->second);
    }
    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override
    {
        lastCreateFlags = openFlags;
        if (refuseCreate)
        {
            if (error)
                *error = EACCES;
            return nullptr;
        }
        // The file exists, and has lost its old content, from this moment on. A copy that fails
        // later must therefore remove it, which the failure tests check.
        files[keyOf(path)].clear();
        ++openStreams;
        return new TargetStream(keyOf(path), writeLimit);
    }
    bool closeStream(FStream* stream) override
    {
        // Worked out here because the release below may destroy the stream before the return value
        // needs the answer.
        const bool isTarget = dynamic_cast<TargetStream*>(stream) != nullptr;
        if (auto* target = dynamic_cast<TargetStream*>(stream))
        {
            // A file removed while its stream was open stays removed; the bytes are then dropped.
            auto found = files.find(target->key);
            if (found != files.end())
                found->second.assign(reinterpret_cast<const char*>(target->getData()),
                                     static_cast<size_t>(target->getSize()));
        }
        --openStreams;
        stream->release();
        // The failure is reported after the bytes are stored and the stream is released, and just
        // for targets, so closing a source still succeeds.
        return !(failClose && isTarget);
    }
    bool removeFile(FPath& path) override { return files.erase(keyOf(path)) > 0; }
    bool fileExists(FPath& path) override { return files.count(keyOf(path)) > 0; }
    int64_t getFileSize(FPath& path) override
    {
        const std::string key = keyOf(path);
        // A reported size wins over the real one, which lets tests claim gigabytes while holding
        // 100 bytes.
        if (auto reported = reportedSizes.find(key); reported != reportedSizes.end())
            return reported->second;
        auto found = files.find(key);
        return found == files.end() ? 0 : static_cast<int64_t>(found->second.size());
    }
    FFileIterator* newIterator(FPath& folder, int32_t) override
    {
        const std::string prefix = keyOf(folder) + "/";
        std::vector<FPath> entries;
        auto addChildren = [&](const std::string& key, int16_t type)
        {
            // Keeps direct children: the key must start with the prefix and have no further slash.
            // For "/r/" this takes "/r/a" and "/r/s" but leaves out "/r/s/c", which turns up when
            // "/r/s" is iterated.
            if (key.compare(0, prefix.size(), prefix) == 0 && key.find('/', prefix.size()) == std::string::npos)
                entries.emplace_back(key.c_str() + prefix.size(), prefix.c_str(), type);
        };
        for (const auto& [key, bytes] : files)
            addChildren(key, FPath::kFile);
        for (const std::string& key : folders)
            addChildren(key, FPath::kFolder);
        return new MemoryIterator(&folder, std::move(entries));
    }

    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::map<std::string, int64_t> reportedSizes;
    std::map<std::string, int64_t> failReadAt;
    int64_t writeLimit = -1;
    bool refuseCreate = false;
    bool failClose = false;  // closing a target reports unwritten bytes
    int32_t openStreams = 0;
    int32_t lastOpenFlags = -1;
    int32_t lastCreateFlags = -1;
};

// Records what a copy reports; optionally cancels at the first progress.
class RecordingHook : public UProgressHook, public IProgressValue
{
public:
    // The hook is its own progress value, so the reports on range and position land in the same
    // object as begin and end.
    RecordingHook() { setProgressValue(this); }

    int32_t begin() override
    {
        ++begins;
        // The base still runs, so its own bookkeeping stays in step with the counters here.
        return UProgressHook::begin();
    }
    void end() override
    {
        ++ends;
        UProgressHook::end();
    }
    void setText(const char* value) override { text = value; }

    void setProgressMinimum(int32_t value) override { minimum = value; }
    void setProgressMaximum(int32_t value) override { maximum = value; }
    void setProgressPosition(int32_t value) override
    {
        position = value;
        // Read during the report because a copy may install a cancel flag of its own for just that
        // time.
        flagDuringCopy = getCancelFlag();
        // A report of zero does not cancel, so the copy has moved at least some bytes by then.
        if (cancelAtFirstProgress && value > 0)
            cancel();
    }
    int32_t getProgressPosition() override { return position; }
    void setFromText(const char*) override {}

    int32_t begins = 0;
    int32_t ends = 0;
    // The values start at -1, which tells "never reported" from a reported zero.
    int32_t minimum = -1;
    int32_t maximum = -1;
    int32_t position = -1;
    std::string text;
    bool* flagDuringCopy = nullptr;
    bool cancelAtFirstProgress = false;
};

class CopyTest : public ::testing::Test
{
protected:
    FPath from{"a.bin", "/src/", FPath::kFile};
    FPath to{"b.bin", "/dst/", FPath::kFile};
    MemoryFileSystem system;

    static std::string pattern(size_t size)
    {
        std::string bytes(size, '\0');
        // The second term shifts the pattern by one in each 65536-byte block. Without it the
        // blocks would be identical, as 65536 * 7 is a multiple of 256, and a swapped or repeated
        // block would go unnoticed.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 65536);
        return bytes;
    }
};

TEST_F(CopyTest, CopiesEveryBlock)
{
    const std::string content = pattern(200000);  // three full blocks and a rest
    system.files["/src/a.bin"] = content;
    EXPECT_EQ(system.copyFile(from, to, nullptr, nullptr), &to);
    EXPECT_EQ(system.files["/dst/b.bin"], content);
    EXPECT_EQ(system.lastOpenFlags, 5);
    EXPECT_EQ(system.lastCreateFlags, 2);
    EXPECT_EQ(system.openStreams, 0);

    // Between two file systems, and onto an existing file when asked to.
    MemoryFileSystem target;
    target.files["/dst/b.bin"] = "old";
    EXPECT_EQ(FFileSystem::copyFileBetween(system, from, target, to, nullptr, true, nullptr), &to);
    EXPECT_EQ(target.files["/dst/b.bin"], content);
}

TEST_F(CopyTest, RefusedCopiesTouchNothing)
{
    system.files["/src/a.bin"] = "source";
    system.files["/dst/b.bin"] = "target";
    RecordingHook hook;
    // The target exists and copyFile has no argument to allow overwriting, so it gives null before
    // any progress begins.
    EXPECT_EQ(system.copyFile(from, to, &hook, nullptr), nullptr);
    EXPECT_EQ(system.files["/src/a.bin"], "source");
    EXPECT_EQ(system.files["/dst/b.bin"], "target");
    EXPECT_EQ(hook.begins, 0);

    FPath missing("none", "/src/", FPath::kFile);
    FPath fresh("new", "/dst/", FPath::kFile);
    // The missing source must be noticed before the target is created, or an empty file would be
    // left behind.
    EXPECT_EQ(system.copyFile(missing, fresh, nullptr, nullptr), nullptr);
    EXPECT_FALSE(system.fileExists(fresh));

    system.refuseCreate = true;
    int32_t error = 0;
    // The code set by createFile reaches the caller unchanged.
    EXPECT_EQ(system.copyFile(from, fresh, nullptr, &error), nullptr);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(system.openStreams, 0);  // the source was closed again
}

TEST_F(CopyTest, EmptyFilesShowNoProgress)
{
    system.files["/src/a.bin"] = "";
    RecordingHook hook;
    EXPECT_EQ(system.copyFile(from, to, &hook, nullptr), &to);
    EXPECT_TRUE(system.fileExists(to));
    EXPECT_EQ(hook.begins, 0);
    // The range was not even set, so an empty file succeeds without touching the progress value.
    EXPECT_EQ(hook.maximum, -1);
}

TEST_F(CopyTest, ProgressUnitsKeepTheTotalWithinInt32)
{
    system.files["/src/a.bin"] = pattern(100);
    // The divisor is the smallest that brings the reported size within int32, unless the hook's
    // scale is larger. For 10000000000 a divisor of 4 would give 2500000000, still too large, so 5
    // gives 2000000000. The final position counts the 100 bytes really copied: 100 / 5 is 20.
    struct
    {
        int64_t reported;
        int32_t scale;
        int32_t maximum;
        int32_t finalPosition;
    } cases[] = {
        {100, 1, 100, 100},
        {2147483647, 1, 2147483647, 100},    // fits: divisor 1
        {2147483648LL, 1, 1073741824, 50},   // divisor 2
        {3000000000LL, 1, 1500000000, 50},   // divisor 2
        {10000000000LL, 1, 2000000000, 20},  // divisor 5
        {3000000000LL, 10, 300000000, 10},   // the hook's own scale
        {100, 0, 100, 100},                  // a nonsense scale counts as 1
    };
    for (const auto& c : cases)
    {
        system.reportedSizes["/src/a.bin"] = c.reported;
        // The last round's target must go, or this copy would be refused.
        system.files.erase("/dst/b.bin");
        RecordingHook hook;
        hook.setScale(c.scale);
        // The source ends long before the reported size in most rows, and the copy still counts as
        // done.
        EXPECT_EQ(system.copyFile(from, to, &hook, nullptr), &to) << c.reported;
        EXPECT_EQ(hook.minimum, 0);
        EXPECT_EQ(hook.maximum, c.maximum) << c.reported << "/" << c.scale;
        EXPECT_EQ(hook.position, c.finalPosition) << c.reported << "/" << c.scale;
        EXPECT_EQ(hook.begins, 1);
        EXPECT_EQ(hook.ends, 1);
        EXPECT_EQ(hook.text, "Copying File: a.bin");
        // A local cancel flag served the copy and is gone again.
        EXPECT_NE(hook.flagDuringCopy, nullptr);
        EXPECT_EQ(hook.getCancelFlag(), nullptr);
    }
}

TEST_F(CopyTest, CancellingRemovesThePartialTarget)
{
    system.files["/src/a.bin"] = pattern(300000);
    // Runs once with the flag the copy provides and once with one the caller installed.
    for (bool ownFlag : {false, true})
    {
        RecordingHook hook;
        hook.cancelAtFirstProgress = true;
        bool flag = false;
        if (ownFlag)
            hook.setCancelFlag(&flag);
        EXPECT_EQ(system.copyFile(from, to, &hook, nullptr), nullptr);
        EXPECT_FALSE(system.fileExists(to));
        EXPECT_EQ(hook.position, 65536);  // stopped after the first block
        EXPECT_EQ(hook.ends, 1);
        EXPECT_EQ(hook.getCancelFlag(), ownFlag ? &flag : nullptr);  // the caller's flag stays
        // cancel sets the caller's flag when it is installed; in the other round this variable is
        // not involved and stays false.
        EXPECT_EQ(flag, ownFlag);
        EXPECT_EQ(system.openStreams, 0);
    }
}

TEST_F(CopyTest, FailedTransfersRemoveTheTarget)
{
    system.files["/src/a.bin"] = pattern(200000);
    system.failReadAt["/src/a.bin"] = 70000;  // a read error after the first block
    EXPECT_EQ(system.copyFile(from, to, nullptr, nullptr), nullptr);
    EXPECT_FALSE(system.fileExists(to));

    // Clears the read error so that the next failure can come from the target alone.
    system.failReadAt.clear();
    system.writeLimit = 100000;  // the target fills up
    RecordingHook hook;
    EXPECT_EQ(system.copyFile(from, to, &hook, nullptr), nullptr);
    EXPECT_FALSE(system.fileExists(to));
    // end is called on the failure path too, keeping begin and end paired.
    EXPECT_EQ(hook.ends, 1);
    EXPECT_EQ(system.openStreams, 0);

    system.writeLimit = -1;
    // All bytes arrive this time, but a target that fails to close still makes the copy fail, and
    // the file is removed.
    system.failClose = true;
    EXPECT_EQ(system.copyFile(from, to, nullptr, nullptr), nullptr);
    EXPECT_FALSE(system.fileExists(to));
}

class CountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Under /r lie two files of 2 and 3 bytes and the folder s with one of 4 bytes; /other
        // lies outside and must not be counted.
        system.files = {{"/r/a", "12"}, {"/r/b", "345"}, {"/r/s/c", "6789"}, {"/other", "x"}};
        system.folders = {"/r/s"};
    }
    MemoryFileSystem system;
    FPath root{"r", "/", FPath::kFolder};
};

TEST_F(CountTest, CountsByFlags)
{
    // A folder adds one to the count and nothing to the size. The last row shows that recursion
    // enters s even when folders are not counted: three files, 2 + 3 + 4 = 9 bytes.
    struct
    {
        bool countFolders;
        bool recursive;
        int32_t count;
        int64_t size;
    } cases[] = {
        {false, false, 2, 5},
        {true, false, 3, 5},
        {true, true, 4, 9},
        {false, true, 3, 9},
    };
    for (const auto& c : cases)
    {
        int64_t total = 100;  // the count adds to what the caller holds
        EXPECT_EQ(system.countFiles(root, c.countFolders, c.recursive, &total), c.count)
            << c.countFolders << c.recursive;
        EXPECT_EQ(total, 100 + c.size);
        // The total is optional; the count is the same without it.
        EXPECT_EQ(system.countFiles(root, c.countFolders, c.recursive, nullptr), c.count);
    }
}

// A file system that overrides nothing it need not.
class BareFileSystem : public FFileSystem
{
public:
    CmObject* clone() const override { return new BareFileSystem(*this); }
};

TEST(FileSystemBase, AnswersNullFalseOrZero)
{
    BareFileSystem system;
    FPath path("f", "/", FPath::kFile);
    FPath other("g", "/", FPath::kFile);
    // An arbitrary value that must survive: the base answers null without writing an error code.
    int32_t error = 77;
    EXPECT_EQ(system.createFile(path, 2, &error), nullptr);
    EXPECT_EQ(system.openFile(path, 5, &error), nullptr);
    EXPECT_EQ(error, 77);
    EXPECT_FALSE(system.closeStream(nullptr));
    EXPECT_FALSE(system.removeFile(path));
    EXPECT_FALSE(system.fileExists(path));
    EXPECT_FALSE(system.rename(path, "h"));
    EXPECT_FALSE(system.move(path, other, true));
    EXPECT_EQ(system.copyFile(path, other, nullptr, &error), nullptr);
    EXPECT_EQ(system.chooseFolder("Choose", &path), nullptr);
    EXPECT_EQ(system.chooseExistingFolder("Choose", &path), nullptr);
    EXPECT_FALSE(system.createFolder(path));
    EXPECT_FALSE(system.setCurrentFolder(path));
    FTypes::String name("same");
    EXPECT_FALSE(system.getVolumeName(path, name));
    EXPECT_FALSE(system.removeFolder(path, true));
    // Unlike most of the answers here this one is true, even with nowhere to put the dates.
    EXPECT_TRUE(system.getDates(path, nullptr, nullptr));
    EXPECT_EQ(system.getFileSize(path), 0);
    EXPECT_EQ(system.getStreamSize(nullptr), 0);
    EXPECT_EQ(system.reservedQuery(1, 2), 0);
    // The base accepts any name as legal and leaves the text as it is.
    EXPECT_TRUE(system.makeLegalName(name, '_'));
    EXPECT_STREQ(name.text(), "same");
    EXPECT_EQ(system.newIterator(path, 1), nullptr);
    int64_t total = 0;
    // The base has no iterator to offer, so counting must cope with null and leave the total
    // alone.
    EXPECT_EQ(system.countFiles(path, true, true, &total), 0);
    EXPECT_EQ(total, 0);
}

TEST(FileSystemBase, IteratorBaseAndClassRecords)
{
    FPath folder("d", "/", FPath::kFolder);
    FFileIterator iterator(&folder);
    EXPECT_EQ(iterator.current(), nullptr);
    EXPECT_EQ(iterator.next(), nullptr);
    iterator.reset();
    CmObject* copy = iterator.clone();
    auto* cloned = dynamic_cast<FFileIterator*>(copy);
    ASSERT_NE(cloned, nullptr);
    // The clone points to the same folder object and not to a copy. With no reference taken, the
    // folder must outlive both iterators.
    EXPECT_EQ(cloned->getFolder(), &folder);
    EXPECT_EQ(folder.getRefCount(), 1);  // the iterator takes no reference
    copy->release();

    FClassRegistry* registry = FClassRegistry::getInstance();
    CmObject* created = registry->createInstance("FFileIterator");
    ASSERT_NE(created, nullptr);
    // An iterator made by class name has had no folder passed to it, so it reports null.
    EXPECT_EQ(static_cast<FFileIterator*>(created)->getFolder(), nullptr);
    created->release();
    EXPECT_EQ(registry->createInstance("FFileSystem"), nullptr);  // abstract
    BareFileSystem system;
    // BareFileSystem declares no class record of its own, so the name is answered by the one it
    // inherits.
    EXPECT_TRUE(system.isKindOf("FFileSystem"));
}

}  // namespace
