// The safe save: the target is replaced whole or not at all, and no
// temporary file is left behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/streams/fstream.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "testsupport/filesystem/fulldisk.h"

namespace
{

using namespace nativetest;

// Longer than any text the cases write, so a new text written over it in place would leave a
// visible tail.
const std::string kOld = "the old content, which must survive";

class SafeSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        writeFile(scratch.at("doc.xml"), kOld);
    }
    FNPath target() { return nativePath(scratch.at("doc.xml")); }
    // Compared with the whole folder listing, so a forgotten temporary file shows up as a second
    // name.
    std::vector<std::string> onlyTheTarget() { return {"doc.xml"}; }

    ScratchFolder scratch;
};

// True only if the stream took every byte; a short write counts as a failure.
bool writeText(FStream& stream, const std::string& text)
{
    return stream.write(text.data(), static_cast<int64_t>(text.size())) == static_cast<int64_t>(text.size());
}

// The writer's stream leads to a temporary file until commit puts that in the target's place. The
// two entries in the folder are the target and this file.
TEST_F(SafeSaveTest, CommitReplacesTheTargetWhole)
{
    FNPath path = target();
    FSafeSave save;
    FStream* stream = save.begin(path);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(save.isRunning());
    EXPECT_EQ(listFolder(scratch.path()).size(), 2u) << "the temporary lies beside the target";
    ASSERT_TRUE(writeText(*stream, "new"));
    EXPECT_EQ(readFile(scratch.at("doc.xml")), kOld) << "untouched until the commit";
    ASSERT_TRUE(save.commit());
    EXPECT_FALSE(save.isRunning());
    EXPECT_EQ(readFile(scratch.at("doc.xml")), "new");
    EXPECT_EQ(listFolder(scratch.path()), onlyTheTarget());
    // A finished save is no longer running, so a second commit answers false and leaves the target
    // alone.
    EXPECT_FALSE(save.commit()) << "nothing left to commit";
}

// Three ways to give up: an explicit abort, the destructor, and a writer that reports failure. The
// inner blocks end each save before the folder is checked.
TEST_F(SafeSaveTest, AbortAndAFailingWriterKeepTheOldFile)
{
    {
        FNPath path = target();
        FSafeSave save;
        FStream* stream = save.begin(path);
        ASSERT_NE(stream, nullptr);
        writeText(*stream, "half");
        save.abort();
    }
    EXPECT_EQ(readFile(scratch.at("doc.xml")), kOld);
    EXPECT_EQ(listFolder(scratch.path()), onlyTheTarget());

    {
        FNPath path = target();
        FSafeSave save;
        ASSERT_NE(save.begin(path), nullptr);
        // Going out of scope unfinished aborts.
    }
    EXPECT_EQ(listFolder(scratch.path()), onlyTheTarget());

    FNPath path = target();
    // The text is really written before the writer answers false, so there is a filled temporary
    // file to throw away.
    EXPECT_FALSE(FSafeSave::saveSafely(path, [](FStream& stream) { return writeText(stream, "x") && false; }));
    EXPECT_EQ(readFile(scratch.at("doc.xml")), kOld);
    EXPECT_EQ(listFolder(scratch.path()), onlyTheTarget());
}

TEST_F(SafeSaveTest, AFullDiskKeepsTheOldFile)
{
    if (!orvtest::FullDisk::isAvailable())
        GTEST_SKIP() << "no /dev/full";
    // Stays alive to the end of the case, so it covers the whole save.
    orvtest::FullDisk fullDisk;
    FNPath path = target();
    EXPECT_FALSE(FSafeSave::saveSafely(path, [](FStream& stream) { return writeText(stream, "new content"); }));
    EXPECT_EQ(readFile(scratch.at("doc.xml")), kOld);
    EXPECT_EQ(listFolder(scratch.path()), onlyTheTarget());
}

TEST_F(SafeSaveTest, SaveSafelyCreatesNewFilesAndFolders)
{
    // The folder "sub" does not exist yet; saveSafely has to create it before the file.
    FNPath path = nativePath(scratch.at("sub/new.xml"));
    ASSERT_TRUE(FSafeSave::saveSafely(path, [](FStream& stream) { return writeText(stream, "fresh"); }));
    EXPECT_EQ(readFile(scratch.at("sub/new.xml")), "fresh");
    EXPECT_EQ(listFolder(scratch.path() / "sub"), std::vector<std::string>{"new.xml"});
}

TEST_F(SafeSaveTest, RefusesWhatItCannotReplace)
{
    FSafeSave save;
    // Names the same existing doc.xml as target(), so only the type of the path can be the reason
    // for the refusal.
    FPath plain("doc.xml", (scratch.path().string() + "/").c_str(), FPath::kFile);
    EXPECT_EQ(save.begin(plain), nullptr) << "only native paths";
    FNPath folder = nativePath(scratch.path().string(), FPath::kFolder);
    EXPECT_EQ(save.begin(folder), nullptr);

    FNPath path = target();
    // The same object still starts a save, so a refused begin does not leave it running.
    ASSERT_NE(save.begin(path), nullptr);
    FNPath other = target();
    EXPECT_EQ(save.begin(other), nullptr) << "one save at a time";
    save.abort();

    // A folder where the target should be: the rename fails, nothing changes.
    FNPath blocked = nativePath(scratch.at("blocked"));
    fs::create_directory(scratch.at("blocked"));
    // The target is now a folder with content, which a rename cannot replace by a file. The writer
    // succeeds, so the failure comes only at the end, and the temporary file still has to go.
    writeFile(scratch.at("blocked/inside"), "x");
    EXPECT_FALSE(FSafeSave::saveSafely(blocked, [](FStream& stream) { return writeText(stream, "y"); }));
    EXPECT_TRUE(fs::is_directory(scratch.at("blocked")));
    EXPECT_EQ(listFolder(scratch.path()), (std::vector<std::string>{"blocked", "doc.xml"}));
}

}  // namespace
