// The IFileSystem2 face of the native file system: argument checks, results,
// streams, paths made from texts, and the selectors reached through it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/object/casttoclass.h"
#include "base/streams/ibstream.h"
#include "base/values/cmtime.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/ifilesystem.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/tests/filesystem/test_fileselector_helpers.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"

namespace
{

using namespace nativetest;
using namespace selectortest;

// Drives the native file system through the interface pointer from getInterface() instead of its
// C++ methods. Paths are built in a scratch folder and passed as FUnknown pointers; the tests then
// compare result codes with what is on disk or in the out values. textOf() turns objects handed
// back into text. The fixture supplies the folder and clears the default path that a selector run
// can leave in the program-wide defaults, so that cases stay independent.
IFileSystem2* face()
{
    return FNFileSystem::getNative()->getInterface();
}

std::string textOf(FUnknown* unknown)
{
    auto* path = static_cast<FPath*>(castToClass(unknown, "FNPath"));
    return path ? fullText(*path) : "<none>";
}

class FNFileSystemFaceTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no case works on paths below a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    // A selector run without a start folder remembers the chosen folder of
    // its file type in the program-wide defaults: it goes with the case.
    void TearDown() override
    {
        FDefaultPool* pool = FDefaultPool::get();
        FDefaults* paths = pool->getGroup("Default Paths", 0, false);
        // A case that ran no selector may leave no such group, and then there is nothing to undo.
        if (!paths)
            return;
        // The key contains the extension of the file type used in SelectorsThroughTheFace. A case
        // with another extension needs its own key removed here.
        paths->remove("Default Path for \".fxp\" Files");
        // The group goes only when it has become empty, so entries under other keys survive.
        if (paths->isEmpty())
            pool->removeGroup("Default Paths", 0);
    }
    ScratchFolder scratch;
};

TEST_F(FNFileSystemFaceTest, HostClassesAndQueriesHandOutTheFace)
{
    FHostClasses::runRegistrations();
    // Both identifiers must lead to one object. The cast brings face() to the FUnknown base, the
    // type the comparison is made in.
    for (const FUID* iid : {&IFileSystem::iid, &IFileSystem2::iid})
        EXPECT_EQ(FHostClasses::findClass(iid->getBytes()), static_cast<FUnknown*>(face()));
    void* object = nullptr;
    EXPECT_EQ(FNFileSystem::getNative()->queryInterface(IFileSystem::iid, &object), kResultOk);
    // Compared as untyped addresses: the query must give exactly the pointer that getInterface()
    // gives, not just another base of the same object.
    EXPECT_EQ(object, static_cast<void*>(face()));
    EXPECT_EQ(face()->queryInterface(IFileSystem2::iid, &object), kResultOk);
    EXPECT_EQ(face()->queryInterface(FUID(1, 2, 3, 4), &object), kNoInterface);
}

TEST_F(FNFileSystemFaceTest, ObjectsThatAreNotNativePathsAreInvalidArguments)
{
    // A path, but a plain FPath: being some kind of path is not enough, as the face accepts only
    // the native class here.
    FPath plain("x", "/tmp/", FPath::kFile);
    FUnknown* wrong = plain.getInterface();
    FNPath path = nativePath(scratch.at("f"));
    FUnknown* right = path.getInterface();
    IBStream* stream = nullptr;
    bool exists = true;
    int32_t flags = -1;
    CmTime time;
    FUnknown* out = nullptr;
    // The calls run in list order while the array is filled, and the index in the failure message
    // names the call: 6 is move with a wrong source, 7 the same with a wrong target. Entries 11 to
    // 13 give getDate a wrong path, then a wrong time object, then selector 2, which is refused
    // while 0 and 1 work in StreamsAndDates.
    const int32_t results[] = {
        face()->createFile(wrong, 2, &stream),
        face()->openFile(wrong, 5, &stream),
        face()->closeStream(wrong),
        face()->remove(wrong),
        face()->exists(wrong, &exists),
        face()->rename(wrong, "y"),
        face()->move(wrong, right, false),
        face()->move(right, wrong, false),
        face()->folderExists(wrong),
        face()->createFolder(wrong),
        face()->getPathFlags(wrong, &flags),
        face()->getDate(wrong, 0, static_cast<CmObject*>(&time)),
        face()->getDate(right, 0, wrong),
        face()->getDate(right, 2, static_cast<CmObject*>(&time)),
        face()->makeLegalName(nullptr),
        face()->createPath(nullptr, &out),
        face()->chooseFiles("t", nullptr, 0, 0, nullptr, 0, &out),
    };
    for (size_t i = 0; i < std::size(results); ++i)
        EXPECT_EQ(results[i], kInvalidArgument) << "operation " << i;
    // It began as true and a refused exists() must not write to it, so a caller cannot take the
    // refusal for an answer.
    EXPECT_TRUE(exists) << "left alone";
}

TEST_F(FNFileSystemFaceTest, ExistenceNamesAndFolders)
{
    FNPath missing = nativePath(scratch.at("missing"));
    // Preset to the opposite of the expected answer, so the check below proves that the call wrote
    // it.
    bool exists = true;
    EXPECT_EQ(face()->exists(missing.getInterface(), &exists), kResultFalse);
    EXPECT_FALSE(exists);
    writeFile(scratch.at("there"), "");
    FNPath there = nativePath(scratch.at("there"));
    EXPECT_EQ(face()->exists(there.getInterface(), &exists), kResultOk);
    EXPECT_TRUE(exists);
    // The out value is optional, since the result code already carries the answer.
    EXPECT_EQ(face()->exists(there.getInterface(), nullptr), kResultOk);

    // The name is changed in place, so it has to be a writable array. Each of '/', '*' and '?'
    // becomes '_'. A second call finds nothing to replace and says so with kResultFalse, which is
    // not an error here.
    char name[1025] = "a/b*c?";
    EXPECT_EQ(face()->makeLegalName(name), kResultOk);
    EXPECT_STREQ(name, "a_b_c_");
    EXPECT_EQ(face()->makeLegalName(name), kResultFalse) << "nothing to change";
    EXPECT_STREQ(name, "a_b_c_");

    // Neither "new" nor "deeper" exists yet, so createFolder has to make the missing parent as
    // well.
    FNPath folder = nativePath(scratch.at("new/deeper"), FPath::kFolder);
    EXPECT_EQ(face()->folderExists(folder.getInterface()), kResultFalse);
    EXPECT_EQ(face()->createFolder(folder.getInterface()), kResultOk);
    EXPECT_EQ(face()->folderExists(folder.getInterface()), kResultOk);
    int32_t flags = -1;
    EXPECT_EQ(face()->getPathFlags(folder.getInterface(), &flags), kResultOk);
    EXPECT_EQ(flags, 0);

    writeFile(scratch.at("new/deeper/f"), "");
    EXPECT_EQ(face()->rename(there.getInterface(), "renamed"), kResultOk);
    EXPECT_TRUE(fs::exists(scratch.at("renamed")));
    FNPath target = nativePath(scratch.at("new/moved"));
    // The source is still the object built for "there", a file that no longer has that name. The
    // move can succeed only because rename() updated the path object, and move() updates it again
    // to the target.
    EXPECT_EQ(face()->move(there.getInterface(), target.getInterface(), true), kResultOk);
    EXPECT_EQ(fullText(there), scratch.at("new/moved"));
    FNPath top = nativePath(scratch.at("new"), FPath::kFolder);
    EXPECT_EQ(face()->remove(top.getInterface()), kResultOk) << "a folder goes with its content";
    EXPECT_FALSE(fs::exists(scratch.at("new")));
    // Removing what is already gone gives kResultFalse, not kInvalidArgument: the path is valid,
    // there is just nothing behind it.
    EXPECT_EQ(face()->remove(top.getInterface()), kResultFalse);
}

TEST_F(FNFileSystemFaceTest, CreatePathTakesNativeTextsAndUrls)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/x", "/tmp/x"},
        {"notes", "notes"},
        {"file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"http://host/docs/a%20b", "docs/a b"},
    };
    for (const Case& c : cases)
    {
        FUnknown* path = nullptr;
        ASSERT_EQ(face()->createPath(c.text, &path), kResultOk) << c.text;
        EXPECT_EQ(textOf(path), c.expected) << c.text;
        // createPath hands its caller a reference, which is given back in each round.
        path->release();
    }
}

TEST_F(FNFileSystemFaceTest, StreamsAndDates)
{
    FNPath path = nativePath(scratch.at("data.bin"));
    IBStream* stream = nullptr;
    // 0x22 is 0x20 plus 2, the mode used in the argument checks; the extra bit must not stop the
    // file from being created.
    ASSERT_EQ(face()->createFile(path.getInterface(), 0x22, &stream), kResultOk) << "only the low bits count";
    ASSERT_NE(stream, nullptr);
    int32_t written = 0;
    stream->write("abc", 3, &written);
    // Closing comes before reading back, so that bytes still buffered in the stream have reached
    // the file.
    EXPECT_EQ(face()->closeStream(stream), kResultOk);
    EXPECT_EQ(readFile(scratch.at("data.bin")), "abc");

    ASSERT_EQ(face()->openFile(path.getInterface(), 5, &stream), kResultOk);
    // Four zeroed bytes for three read ones: the last stays zero and ends the text for the
    // comparison.
    char buffer[4] = {};
    int32_t read = 0;
    stream->read(buffer, 3, &read);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(face()->closeStream(stream), kResultOk);

    FNPath missing = nativePath(scratch.at("missing"));
    // Just a value that is not null, so the check after the failed open proves that the out
    // pointer was cleared.
    stream = reinterpret_cast<IBStream*>(&path);
    EXPECT_EQ(face()->openFile(missing.getInterface(), 5, &stream), kResultFalse);
    EXPECT_EQ(stream, nullptr);

    CmTime created;
    CmTime modified;
    EXPECT_EQ(face()->getDate(path.getInterface(), 0, static_cast<CmObject*>(&created)), kResultOk);
    EXPECT_EQ(face()->getDate(path.getInterface(), 1, static_cast<CmObject*>(&modified)), kResultOk);
    EXPECT_NE(modified.getSeconds(), 0);
    EXPECT_EQ(face()->getDate(missing.getInterface(), 1, static_cast<CmObject*>(&modified)), kResultFalse);
}

TEST_F(FNFileSystemFaceTest, SelectorsThroughTheFace)
{
    ScriptedSelectors selectors;
    RecordingHostLists lists;
    FileTypeRecord record = {};
    FFileType("Effect Program", "FxPr", "fxp").toRecord(record);

    FUnknown* chosen = nullptr;
    // The answer is set before the call, because the scripted selector returns it during
    // chooseFile.
    selectors.answer({scratch.at("Song.fxp")});
    ASSERT_EQ(face()->chooseFile(false, "Open", &record, &chosen), kResultOk);
    EXPECT_EQ(textOf(chosen), scratch.at("Song.fxp"));
    chosen->release();
    EXPECT_EQ(selectors.made.back().mode, FFileSelector::kOpenFile);
    EXPECT_EQ(selectors.made.back().typeCount, 1);
    // An empty answer plays the user who cancels. The result is kResultFalse and chosen, which
    // still held the released path, must be reset to null.
    selectors.answer({});
    EXPECT_EQ(face()->chooseFile(true, "Save", &record, &chosen), kResultFalse);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(selectors.made.back().mode, FFileSelector::kSaveFile);

    fs::create_directory(scratch.at("start"));
    FNPath start = nativePath(scratch.at("start"), FPath::kFolder);
    // This folder does not exist beforehand, yet it must be there after the call, and the start
    // path passed in must then name it.
    selectors.answer({scratch.at("picked")});
    ASSERT_EQ(face()->chooseFolder(true, "Folder", start.getInterface(), &chosen), kResultOk);
    EXPECT_TRUE(fs::is_directory(scratch.at("picked")));
    EXPECT_EQ(fullText(start), scratch.at("picked"));
    chosen->release();

    // chooseFiles: several, one to open, one to save; each in a host list.
    struct Case
    {
        uint32_t flags;
        std::vector<std::string> answer;
        int32_t mode;
        int32_t result;
    };
    const FileTypeRecord records[2] = {record, record};
    // 0x02 asks for one file and 0x04 for saving. With both set (6) saving wins, and without
    // either several files can be opened.
    const Case cases[] = {
        {0, {scratch.at("a"), scratch.at("b")}, FFileSelector::kOpenFiles, kResultOk},
        {0x02, {scratch.at("a")}, FFileSelector::kOpenFile, kResultOk},
        {0x04, {scratch.at("s")}, FFileSelector::kSaveFile, kResultOk},
        {0x04 | 0x02, {scratch.at("s")}, FFileSelector::kSaveFile, kResultOk},
        {0, {}, FFileSelector::kOpenFiles, kResultFalse},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        selectors.answer(c.answer);
        FUnknown* result = nullptr;
        EXPECT_EQ(face()->chooseFiles("Files", records, 2, 1, nullptr, c.flags, &result), c.result);
        EXPECT_EQ(selectors.made.back().mode, c.mode);
        EXPECT_EQ(selectors.made.back().typeCount, 2);
        EXPECT_EQ(selectors.made.back().typeIndex, 1);
        // A cancelled run makes no list, so there is nothing to look into or release.
        if (c.result != kResultOk)
        {
            EXPECT_EQ(result, nullptr);
            continue;
        }
        ASSERT_NE(result, nullptr);
        // The cast goes through IHostList, the interface the result stands for, and relies on the
        // recording lists installed above having made the object.
        auto* list = static_cast<RecordingHostList*>(static_cast<IHostList*>(result));
        ASSERT_EQ(list->items.size(), c.answer.size());
        for (size_t i = 0; i < c.answer.size(); ++i)
        {
            EXPECT_EQ(textOf(list->items[i]), c.answer[i]);
            // A count of 1 shows that chooseFiles kept no reference of its own, so releasing the
            // list below frees the paths too.
            EXPECT_EQ(static_cast<FPath*>(castToClass(list->items[i], "FNPath"))->getRefCount(), 1)
                << "held by the list alone";
        }
        result->release();
    }
}

}  // namespace
