/*
 * Reads, saves and builds resource files with FResourceArchive and checks the results against
 * literal contents, raw file bytes and a separate Python reader. A test usually copies a fixture
 * into the scratch folder, opens it through openArchive, changes the entry tree if needed, saves,
 * and then reads the entries back through the same archive or a freshly opened one. The save tests
 * also make a save fail on purpose by deleting the local copy of an entry. The write version, the
 * registered formats, the engine lookup and the alert hook are program-wide, so a test that
 * changes one has to leave the earlier state behind for the next test.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "io/alerts/falerthook.h"
#include "io/console/fconsole.h"
#include "io/resources/archiveentry.h"
#include "io/resources/archiveformatdesc.h"
#include "io/resources/fresourcearchive.h"
#include "io/resources/fresourceentry.h"
#include "io/tests/resources/test_resource_helpers.h"

using namespace resourcetest;

namespace
{

// Collects note alerts instead of showing them. It installs itself as the program-wide hook while
// it lives and puts the previous one back when destroyed, so it has to be a local object whose
// scope encloses the calls being watched.
class NoteAlerts : public FAlertHook
{
public:
    NoteAlerts() { previous = setHook(this); }
    ~NoteAlerts() override { setHook(previous); }
    int32_t showCautionAlert(const char*, const char*, const char*, const char*, bool*) override { return 0; }
    void showNoteAlert(const char* message, const char*, const char*, const char*) override
    {
        // The text is copied into the list, so a note can still be compared after the caller's
        // message buffer has gone.
        notes.push_back(message);
    }
    std::vector<std::string> notes;

private:
    FAlertHook* previous = nullptr;
};

using ArchivePtr = std::unique_ptr<FResourceArchive, void (*)(FResourceArchive*)>;

// Opens a resource file and hands the reference to the returned pointer, whose deleter calls
// release() because archives are reference counted and must not be deleted directly. The pointer
// is empty when the file does not open, which is what the tests check.
ArchivePtr openArchive(const std::string& file)
{
    FNPath path = filePath(file);
    return ArchivePtr(createResourceArchive(&path),
                      [](FResourceArchive* archive)
                      {
                          if (archive)
                              archive->release();
                      });
}

// The whole content of an entry, read through the archive.
std::string readEntry(FFileSystem& archive, const char* path)
{
    FPath entry = innerPath(path);
    FStream* stream = archive.openFile(entry, FFileSystem::kOpenForReading, nullptr);
    // A marker text rather than an empty string, so that an entry that cannot be opened is not
    // mistaken for one without content.
    if (!stream)
        return "<no stream>";
    std::string content = readAll(stream);
    archive.closeStream(stream);
    return content;
}

// Gives the entry at path a local copy and deletes that file, so that the
// entry cannot be read until it comes back; the local file's native path
// ("" when the entry got none).
std::string takeLocalCopyAway(FResourceArchive& archive, const char* path)
{
    FPath entry = innerPath(path);
    // Opening for reading and writing makes the archive put the entry into a local file. The
    // stream is closed at once because only that side effect is wanted.
    FStream* stream = archive.openFile(entry, FNFileSystem::kReadWrite, nullptr);
    if (!stream)
        return "";
    archive.closeStream(stream);
    FNPath* local = archive.getLocalFile(&entry, archive.findNode(entry));
    if (!local)
        return "";
    // The path text is copied before the path object is released. Callers can later write the same
    // bytes back to this path, which makes the entry readable again.
    const std::string file = nativetest::nativeText(*local);
    local->release();
    fs::remove(file);
    return file;
}

std::string skinText()
{
    std::string text;
    for (int i = 0; i < 120; ++i)
    {
        char line[64];
        std::snprintf(line, sizeof line, "<view name=\"knob%d\" x=\"%d\" y=\"12\"/>\n", i, i * 3);
        text += line;
    }
    return text;
}

// Rebuilds the content of the fixtures' KNOB.png: 5000 bytes in runs of seven equal values. The
// value wraps to 0 after 256 * 7 = 1792 bytes, and the last byte is 4999 / 7 = 714, masked to 202.
std::string knobBytes()
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<char>((i / 7) & 0xFF));
    return bytes;
}

// Checksum with zlib's usual start value 0, for comparison with the one the Python reader prints.
uint32_t crcOf(const std::string& bytes)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Keeps what an archive dump writes, piece by piece. A test joins the pieces before comparing, so
// it does not depend on how the dump splits its output.
class ArchiveDumpConsole : public FConsole
{
    CM_DECLARE_CLASS(ArchiveDumpConsole, FConsole)
public:
    ArchiveDumpConsole() = default;
    int32_t write(const char* text) override
    {
        writes.push_back(text);
        return 1;
    }
    char readChar() override { return 0; }
    std::vector<std::string> writes;
};

}  // namespace

// Placed between two unnamed namespace blocks, at global scope. The class itself stays visible
// here, because names of an unnamed namespace can be used in the rest of the same source file.
CM_DEFINE_CLASS(ArchiveDumpConsole, FConsole)

namespace
{

// Adds nothing to the shared set-up; it gives these tests their suite name and is the base of the
// folder build tests.
class ResourceArchiveTest : public ResourceTest
{
};

TEST_F(ResourceArchiveTest, VersionOneFileOpensWithNarrowRecords)
{
    ArchivePtr archive = openArchive(copyFixture("resource_v1.kbw"));
    ASSERT_TRUE(archive);
    EXPECT_EQ(readEntry(*archive, "/a/b"), "0123456789");
    EXPECT_EQ(readEntry(*archive, "/c"), "hello, resource");

    // a (folder), b, ".." closing a, c: four records, three nodes.
    FFileArchiveNode* root = archive->getRoot();
    EXPECT_EQ(root->countEntries(true, true, nullptr), 3);
    FPath folderA = innerPath("/a", FPath::kFolder);
    auto* b = static_cast<FResourceEntry*>(archive->findNode(folderA)->getFirstChild());
    // The header line is 25 bytes long including its line end, so the data of b starts right
    // behind it. Its 10 bytes put c at offset 35, as the listing below shows.
    EXPECT_EQ(b->getOffset(), 25);
    EXPECT_EQ(b->getSize(), 10);
    EXPECT_FALSE(b->isPacked());

    ArchiveDumpConsole console;
    archive->dump(&console);
    std::string listing;
    for (const std::string& write : console.writes)
        listing += write;
    // The dump indents by one tab for each level, puts folders in angle brackets and files in
    // quotes, and leaves no trace of the record that closes a.
    EXPECT_EQ(listing, "<root>\n\t<a>\n\t\t\"b\" size = 10 Bytes, offset = 25\n\t\"c\" size = 15 Bytes, offset = 35\n");
}

TEST_F(ResourceArchiveTest, VersionThreeFileUnpacksItsEntries)
{
    for (const char* name : {"resource_v3.kbw", "resource_qtni.kbw"})
    {
        SCOPED_TRACE(name);
        const bool registered = std::string(name) == "resource_qtni.kbw";
        if (registered)
            registerArchiveFormat(makeArchiveTag("QtNi"), 3, true);
        ArchivePtr archive = openArchive(copyFixture(name));
        // The registration is needed only while the file is being opened. It is dropped before the
        // first assertion, so a failing one cannot leave the tag registered, and the reads below
        // show that the open archive works without it.
        if (registered)
            unregisterArchiveFormats();
        ASSERT_TRUE(archive);
        ASSERT_NE(archive->getEngine(), nullptr) << "the engine the trailer names";

        EXPECT_EQ(readEntry(*archive, "/skin.xml"), skinText());
        // This path and the next spell the folder with different case, and both entries have to be
        // found.
        EXPECT_EQ(readEntry(*archive, "/Bitmaps/KNOB.png"), knobBytes());
        EXPECT_EQ(readEntry(*archive, "/bitmaps/noise.bin").size(), 3000u);

        // A packed entry reports its unpacked size through its stream.
        FPath skin = innerPath("/skin.xml");
        FStream* stream = archive->openFile(skin, FFileSystem::kOpenForReading, nullptr);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(archive->getStreamSize(stream), static_cast<int64_t>(skinText().size()));
        EXPECT_LT(archive->getFileSize(skin), archive->getStreamSize(stream)) << "the stored size is packed";
        EXPECT_TRUE(archive->closeStream(stream));
    }
    // Without the registration the tag is unknown.
    EXPECT_FALSE(openArchive(copyFixture("resource_qtni.kbw")));
}

TEST_F(ResourceArchiveTest, EngineOfTheTrailerDecidesWhetherTheFileOpens)
{
    struct Case
    {
        const char* file;
        bool showErrors;
        bool opens;
        size_t alerts;
    };
    // A trailer without an engine still opens, as its entries are stored plain. An engine that
    // cannot be found fails the open whether or not errors are shown; the flag decides only
    // whether one alert appears.
    const Case cases[] = {
        {"resource_v2_noengine.kbw", true, true, 0},
        {"resource_v2_unknown.kbw", true, false, 1},
        {"resource_v2_unknown.kbw", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Created anew for each case so that the alert count starts at zero.
        NoteAlerts alerts;
        setShowCompressionErrors(c.showErrors);
        ArchivePtr archive = openArchive(copyFixture(c.file));
        EXPECT_EQ(archive != nullptr, c.opens);
        // An assertion that stops the test, because the first note is read below.
        ASSERT_EQ(alerts.notes.size(), c.alerts);
        if (c.alerts)
        {
            EXPECT_EQ(alerts.notes[0], "Resource File Error: Compression not supported!");
        }
        if (archive)
        {
            EXPECT_EQ(archive->getEngine(), nullptr);
            EXPECT_EQ(readEntry(*archive, "/x.txt"), "plain text");
        }
    }

    // No engine can be found at all: the packed file does not open.
    setCompressionEngineLookup([](const FUID*) -> FCompressionEngine* { return nullptr; });
    // Set again because the last case of the table left it off. The lookup and this flag are put
    // back by TearDown.
    setShowCompressionErrors(true);
    NoteAlerts alerts;
    EXPECT_FALSE(openArchive(copyFixture("resource_v3.kbw")));
    EXPECT_EQ(alerts.notes.size(), 1u);
}

TEST_F(ResourceArchiveTest, MalformedFilesDoNotOpen)
{
    const char* files[] = {
        "resource_badheader.kbw",
        "resource_hostile_dotdot.kbw",
        "resource_hostile_slash.kbw",
        "resource_hostile_dot.kbw",
        "resource_hostile_parent.kbw",
        "resource_hostile_dotfolder.kbw",
        "resource_hostile_count.kbw",
        "resource_hostile_negative_count.kbw",
        "resource_hostile_dirsize.kbw",
        "resource_hostile_trailersize.kbw",
        "resource_hostile_truncated.kbw",
        "resource_hostile_nesting.kbw",
        "resource_hostile_longname.kbw",
        "resource_hostile_entry_offset_huge.kbw",
        "resource_hostile_entry_size_huge.kbw",
        "resource_hostile_entry_past_end.kbw",
        "resource_hostile_entry_negative_offset.kbw",
        "resource_hostile_entry_negative_size.kbw",
    };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        FNPath path = filePath(copyFixture(file));
        // Built directly instead of through openArchive, because the object is needed after the
        // failed open to check that neither a stream nor a root is left. It still holds a
        // reference that has to be released.
        auto* archive = new FResourceArchive(&path);
        EXPECT_FALSE(archive->open());
        EXPECT_EQ(archive->getStream(), nullptr) << "a failed open leaves the archive closed";
        EXPECT_EQ(archive->getRoot(), nullptr);
        archive->release();
    }

    // Too short to hold a header and a trailer, and a file that is no
    // resource file at all.
    writeFile(scratch.at("short.kbw"), "Morvalden Resource File\r\nKBWF");
    // Long enough for a header and a trailer, so it is the content that gets it refused. The third
    // name in the loop below is never written and stands for a file that does not exist.
    writeFile(scratch.at("other.kbw"), std::string(200, 'x'));
    for (const char* name : {"short.kbw", "other.kbw", "missing.kbw"})
        EXPECT_FALSE(openArchive(scratch.at(name))) << name;
}

TEST_F(ResourceArchiveTest, ArchiveOnAStreamReadsFromIt)
{
    const std::string bytes = readFile(fixturePath("resource_v1.kbw"));
    auto* memory = new FMemoryStream;
    memory->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    auto* archive = new FResourceArchive(static_cast<FStream*>(memory));
    // The test gives up its own reference here, so the archive has to hold one of its own for the
    // stream to survive the reads below.
    memory->release();
    ASSERT_TRUE(archive->open());
    EXPECT_FALSE(archive->isFileBased());
    EXPECT_EQ(readEntry(*archive, "/c"), "hello, resource");
    EXPECT_FALSE(archive->save(0, nullptr, nullptr)) << "without a path there is nothing to rebuild";
    archive->release();
}

TEST_F(ResourceArchiveTest, ContentDetectionAndRegistration)
{
    // The check needs the full 25-byte header line. 28 bytes hold it and three more, 24 bytes lack
    // the final line feed, and the third text has the right length but the wrong line end. A null
    // pointer gives false even with a length of 40.
    EXPECT_TRUE(isResourceFileData("Morvalden Resource File\r\n...", 28));
    EXPECT_FALSE(isResourceFileData("Morvalden Resource File\r", 24));
    EXPECT_FALSE(isResourceFileData("Morvalden Resource File\n\n", 25));
    EXPECT_FALSE(isResourceFileData(nullptr, 40));

    const FFileType& type = getResourceFileType();
    EXPECT_STREQ(type.getName().text(), "Morvalden Resource File");
    EXPECT_EQ(type.getMacType(), FFileType::codeFromText("KBWF"));
    EXPECT_STREQ(type.getExtension().text(), "kbw");
}

TEST_F(ResourceArchiveTest, WriteVersionAndTagFollowTheRegisteredFormats)
{
    struct Case
    {
        int16_t writeVersion;
        bool engine;
        bool registerQtNi;
        int16_t version;
        const char* tag;
    };
    // With the setting at 0 the engine decides: version 1 without one, 2 with one. A setting of 3
    // gives version 3 either way, and a registered tag then replaces KBW3. The last case asks for
    // 2 without an engine and falls back to version 1, whose tag the registration for version 3
    // leaves alone.
    const Case cases[] = {
        {0, false, false, 1, "KBWF"}, {0, true, false, 2, "KBW2"}, {3, false, false, 3, "KBW3"},
        {3, true, true, 3, "QtNi"},   {2, false, true, 1, "KBWF"},
    };
    // The setting is a global variable. The loop uses only checks that do not end the test, so the
    // line that restores it is reached.
    const int16_t kept = resourceFileFormatVersion;
    for (const Case& c : cases)
    {
        resourceFileFormatVersion = c.writeVersion;
        if (c.registerQtNi)
        {
            // The same tag and version are registered twice with a different last argument.
            // Afterwards the tag must still lead to version 3, and version 3 to the tag.
            registerArchiveFormat(makeArchiveTag("QtNi"), 3, false);
            registerArchiveFormat(makeArchiveTag("QtNi"), 3, true);
        }
        const int16_t version = getArchiveWriteVersion(c.engine);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(getArchiveFormatTag(version), makeArchiveTag(c.tag)) << c.tag;
        if (c.registerQtNi)
        {
            EXPECT_EQ(getArchiveFormatVersion(makeArchiveTag("QtNi")), 3);
        }
        unregisterArchiveFormats();
    }
    resourceFileFormatVersion = kept;
    // With the registrations gone, a tag that is not built in gives version 0.
    EXPECT_EQ(getArchiveFormatVersion(makeArchiveTag("ABCD")), 0);
}

}  // namespace

namespace
{

// The python reader's listing of a resource file; "<unreadable>" when it
// refuses the file.
std::string pythonListing(const std::string& file)
{
    // The quotes keep paths with spaces in one piece, and the reader's error output is thrown away
    // so that it does not clutter the test log.
    const std::string command =
        "python3 '" + fixturePath("make_resource_files.py") + "' read '" + file + "' 2>/dev/null";
    // Null only when the pipe itself cannot be set up. If the shell does not find python3, it ends
    // with a non-zero status and the result is "<unreadable>".
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "<no python>";
    std::string out;
    char block[256];
    while (size_t got = std::fread(block, 1, sizeof block, pipe))
        out.append(block, got);
    // Waits for the reader to end. Whatever it printed before failing is discarded, so a partly
    // read file never passes for a complete listing.
    return ::pclose(pipe) == 0 ? out : "<unreadable>";
}

// Formats one file the way the Python reader prints it: path, size in bytes and checksum,
// separated by tabs. "/c" with "hello, resource" gives the size 15. The checksum is padded to
// eight hex digits, so leading zeros are kept.
std::string listingLine(const char* path, const std::string& content)
{
    char line[300];
    std::snprintf(line, sizeof line, "%s\t%zu\t%08x\n", path, content.size(), crcOf(content));
    return line;
}

// The trailer's record count of a file.
int32_t recordCount(const std::string& bytes)
{
    // The count starts 12 bytes before the end: in a file of 100 bytes it takes bytes 88 to 91. It
    // is copied out because that place need not be aligned for an integer. The file has to hold at
    // least 12 bytes.
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + bytes.size() - 12, 4);
    return count;
}

TEST_F(ResourceArchiveTest, SaveInPlaceDropsRemovedEntriesAndTakesLocalFiles)
{
    const std::string file = copyFixture("resource_v1.kbw");
    ArchivePtr archive = openArchive(file);
    ASSERT_TRUE(archive);
    FPath b = innerPath("/a/b");
    ASSERT_TRUE(archive->removeFile(b));
    FPath added = innerPath("/added.txt");
    FStream* stream = archive->createFile(added, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("written later", 13);
    archive->closeStream(stream);

    RecordingHook hook;
    // Without a target path the archive rebuilds its own file and goes on reading from the new
    // one.
    ASSERT_TRUE(archive->save(0, nullptr, &hook));
    EXPECT_EQ(hook.maximum, 3) << "files of the tree, removed ones included";
    // The tree holds b, c and added.txt, hence the maximum of 3. b is removed and not stored, so
    // the position ends at 2.
    EXPECT_EQ(hook.position, 2);
    EXPECT_EQ(hook.begins, 1);
    EXPECT_EQ(hook.ends, 1);
    EXPECT_NE(std::find(hook.texts.begin(), hook.texts.end(), "Adding File: added.txt..."), hook.texts.end());

    EXPECT_FALSE(archive->fileExists(b)) << "reopened from the new file";
    EXPECT_EQ(readEntry(*archive, "/added.txt"), "written later");
    EXPECT_EQ(readEntry(*archive, "/c"), "hello, resource");
    const std::string bytes = readFile(file);
    EXPECT_EQ(bytes.find("0123456789"), std::string::npos) << "no data of the removed entry";
    EXPECT_EQ(recordCount(bytes), 4) << "a, its closing record, c and added.txt";
    EXPECT_EQ(pythonListing(file), listingLine("/c", "hello, resource") + listingLine("/added.txt", "written later"));
    // Looks only at the top level of the scratch folder. The archives' cache folder also starts
    // with a tilde, but it lies inside tmp and is not visited.
    for (const auto& item : fs::directory_iterator(scratch.path()))
        EXPECT_NE(item.path().filename().string().front(), '~') << "no temporary stays";
}

TEST_F(ResourceArchiveTest, FailedSaveInPlaceKeepsTheOriginal)
{
    const std::string file = copyFixture("resource_v1.kbw");
    const std::string original = readFile(file);
    ArchivePtr archive = openArchive(file);
    ASSERT_TRUE(archive);
    // c follows folder a in the tree, so the failure comes after b has had its turn rather than at
    // the very start.
    ASSERT_NE(takeLocalCopyAway(*archive, "/c"), "");

    EXPECT_FALSE(archive->save(0, nullptr, nullptr));
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(readEntry(*archive, "/a/b"), "0123456789") << "the archive is open again on the original";
    for (const auto& item : fs::directory_iterator(scratch.path()))
        EXPECT_NE(item.path().filename().string().front(), '~') << "the temporary is removed";
}

TEST_F(ResourceArchiveTest, FailedSaveKeepsUnsavedChangesForAnotherTry)
{
    const std::string file = copyFixture("resource_v1.kbw");
    ArchivePtr archive = openArchive(file);
    ASSERT_TRUE(archive);
    FPath added = innerPath("/added.txt");
    FStream* stream = archive->createFile(added, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("written later", 13);
    archive->closeStream(stream);

    // An entry whose local copy has gone cannot be written, so the save fails.
    const std::string localFile = takeLocalCopyAway(*archive, "/c");
    ASSERT_NE(localFile, "");
    EXPECT_FALSE(archive->save(0, nullptr, nullptr));

    // The archive still expects the local copy at this path, so putting the bytes back is enough
    // for the second save to succeed.
    writeFile(localFile, "hello, resource");
    EXPECT_EQ(readEntry(*archive, "/added.txt"), "written later") << "the unsaved entry is still there";
    ASSERT_TRUE(archive->save(0, nullptr, nullptr));
    EXPECT_EQ(readEntry(*archive, "/added.txt"), "written later");
    EXPECT_EQ(readEntry(*archive, "/a/b"), "0123456789");
}

TEST_F(ResourceArchiveTest, FailedSaveLeavesEveryEntryReadingItsOwnBytes)
{
    // The fixture's two entries and three more, stored in this order; y is
    // worth packing.
    std::string packable;
    // The lines repeat after 37 numbers, which gives the packer plenty to shorten.
    for (int i = 0; i < 2000; ++i)
        packable += "line " + std::to_string(i % 37) + "\n";
    const std::vector<std::pair<const char*, std::string>> entries = {{"/a/b", "0123456789"},
                                                                      {"/c", "hello, resource"},
                                                                      {"/x", "the earlier entry"},
                                                                      {"/y", packable},
                                                                      {"/z", "the entry that fails"}};
    // Built once and then copied for each case, so the cases start from identical bytes and do not
    // affect one another. The inner block releases the archive before the first copy is made.
    const std::string source = scratch.at("source.kbw");
    {
        ArchivePtr fixture = openArchive(copyFixture("resource_v1.kbw"));
        ASSERT_TRUE(fixture);
        // Starts at 2 because the fixture already holds the first two entries.
        for (size_t k = 2; k < entries.size(); ++k)
        {
            FPath path = innerPath(entries[k].first);
            FStream* stream = fixture->createFile(path, FFileSystem::kCreateForWriting, nullptr);
            ASSERT_NE(stream, nullptr);
            stream->write(entries[k].second.data(), static_cast<int64_t>(entries[k].second.size()));
            fixture->closeStream(stream);
        }
        FNPath target = filePath(source);
        ASSERT_TRUE(fixture->save(0, &target, nullptr));
    }

    struct Case
    {
        bool removeEarlier;
        int32_t options;
    };
    // Both choices move data in the rebuilt file: dropping x shifts what follows by its 17 bytes,
    // and packing changes the stored size of y. An entry that kept its place in the unfinished
    // file after a failed save would then read wrong bytes from the original.
    const Case cases[] = {
        {false, 0}, {true, 0}, {false, FResourceArchive::kPackEntries}, {true, FResourceArchive::kPackEntries}};
    for (const Case& c : cases)
    {
        // The index comes from the element's address, which works because c refers to the array
        // element and not to a copy. The third case gives 2 and the file work2.kbw.
        const size_t at = &c - cases;
        SCOPED_TRACE(at);
        const std::string file = scratch.at("work" + std::to_string(at) + ".kbw");
        fs::copy_file(source, file, fs::copy_options::overwrite_existing);
        ArchivePtr archive = openArchive(file);
        ASSERT_TRUE(archive);
        FPath x = innerPath("/x");
        if (c.removeEarlier)
        {
            ASSERT_TRUE(archive->removeFile(x));
        }
        // z's local copy goes before the save reaches it, after y is copied.
        const std::string localFile = takeLocalCopyAway(*archive, "/z");
        ASSERT_NE(localFile, "");
        EXPECT_FALSE(archive->save(c.options, nullptr, nullptr));
        for (const auto& [path, bytes] : entries)
        {
            // z is left out because its local copy is still gone, and x where it was removed.
            if (std::string(path) != "/z" && (!c.removeEarlier || std::string(path) != "/x"))
            {
                EXPECT_EQ(readEntry(*archive, path), bytes) << path << " after the failed save";
            }
        }

        writeFile(localFile, entries.back().second);
        ASSERT_TRUE(archive->save(c.options, nullptr, nullptr));
        // Opened separately while the first archive is still there, so the check sees what is in
        // the file and not what the first archive keeps in memory.
        ArchivePtr reopened = openArchive(file);
        ASSERT_TRUE(reopened);
        for (const auto& [path, bytes] : entries)
        {
            FPath entry = innerPath(path);
            if (c.removeEarlier && std::string(path) == "/x")
            {
                EXPECT_FALSE(reopened->fileExists(entry));
                continue;
            }
            EXPECT_EQ(readEntry(*reopened, path), bytes) << path << " in the saved file";
        }
    }
}

TEST_F(ResourceArchiveTest, SaveWithWriteVersionThreeEndsInTheRegisteredTag)
{
    const int16_t kept = resourceFileFormatVersion;
    resourceFileFormatVersion = 3;
    registerArchiveFormat(makeArchiveTag("QtNi"), 3, true);

    ArchivePtr archive = openArchive(copyFixture("resource_v1.kbw"));
    ASSERT_TRUE(archive);
    const std::string packable(20000, 'p');
    FPath big = innerPath("/a/big.txt");
    FStream* stream = archive->createFile(big, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write(packable.data(), static_cast<int64_t>(packable.size()));
    archive->closeStream(stream);

    const std::string target = scratch.at("rebuilt.kbw");
    FNPath targetPath = filePath(target);
    ASSERT_TRUE(archive->save(FResourceArchive::kPackEntries, &targetPath, nullptr));
    const std::string bytes = readFile(target);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "QtNi");
    // These 32 characters end 16 bytes before the end of the file, ahead of the record count,
    // which starts 12 bytes before it.
    EXPECT_EQ(bytes.substr(bytes.size() - 48, 32), "443752F15680439CAC5CB48A13A8D6DE");
    // Folder a, b, big.txt, the record closing a, and c.
    EXPECT_EQ(recordCount(bytes), 5);
    EXPECT_LT(bytes.size(), 2000u) << "the big entry is packed";
    // big.txt comes before c because it was created inside folder a, and the listing follows the
    // tree.
    EXPECT_EQ(pythonListing(target), listingLine("/a/b", "0123456789") + listingLine("/a/big.txt", packable) +
                                         listingLine("/c", "hello, resource"));

    ArchivePtr reopened = openArchive(target);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(readEntry(*reopened, "/a/big.txt"), packable);
    EXPECT_EQ(readEntry(*archive, "/c"), "hello, resource") << "the source archive is open again";

    // The registration and the write version are program-wide, so both are put back for the tests
    // that follow.
    unregisterArchiveFormats();
    resourceFileFormatVersion = kept;
}

}  // namespace

namespace
{

TEST_F(ResourceArchiveTest, ArchiveEntryIteratorYieldsTheArchives)
{
    FNPath first = filePath(copyFixture("resource_v1.kbw"));
    FNPath second = filePath(copyFixture("resource_v2_noengine.kbw"));
    FResourceArchive* firstArchive = createResourceArchive(&first);
    FResourceArchive* secondArchive = createResourceArchive(&second);
    ASSERT_NE(firstArchive, nullptr);
    ASSERT_NE(secondArchive, nullptr);
    firstArchive->addRef();  // kept to look at it after its record went

    CmLinkedList records;
    // The list owns its records, so removing them also destroys them.
    records.setOwnership(CmContainer::kOwned);
    records.add(new ArchiveEntry(firstArchive, "First", true, nullptr));
    auto* entry = new ArchiveEntry(secondArchive, "Second", false, new CmString("description"));
    records.add(entry);
    entry->streamOpened();
    // One stream is opened and two are closed; the count has to stop at 0 and not become negative.
    entry->streamClosed();
    entry->streamClosed();
    EXPECT_EQ(entry->getOpenStreams(), 0);
    EXPECT_STREQ(entry->getName().text(), "Second");

    // current() does not advance, and the first call of next() delivers the first archive rather
    // than the second. Past the last record both give null.
    ArchiveEntryIterator iterator(&records);
    EXPECT_EQ(iterator.current(), firstArchive);
    EXPECT_EQ(iterator.next(), firstArchive);
    EXPECT_EQ(iterator.next(), secondArchive);
    EXPECT_EQ(iterator.next(), nullptr);
    EXPECT_EQ(iterator.current(), nullptr);

    // Destroying the records closes their archives. Only the first may still be looked at, through
    // the extra reference taken above; the last line gives that one up.
    records.removeAll();
    EXPECT_EQ(firstArchive->getStream(), nullptr) << "the record closed its archive";
    firstArchive->release();
}

}  // namespace

namespace
{

// Adds a source folder with files at three depths, two empty files, and a branch that holds
// nothing but an empty file. The file sizes, 9 + 0 + 3000 + 3 + 0, add up to 3012.
class BuildFromFolderTest : public ResourceArchiveTest
{
protected:
    void SetUp() override
    {
        // Has to run first, as it checks the scratch folder and sets up the platform folders.
        ResourceArchiveTest::SetUp();
        fs::create_directories(scratch.at("src/sub/deeper"));
        fs::create_directories(scratch.at("src/empty/inner"));
        writeFile(scratch.at("src/top.txt"), "top level");
        writeFile(scratch.at("src/zero.txt"), "");
        writeFile(scratch.at("src/sub/one.bin"), std::string(3000, 'a'));
        writeFile(scratch.at("src/sub/deeper/two.txt"), "two");
        writeFile(scratch.at("src/empty/inner/nothing.txt"), "");
    }

    // The archive's files as "path size" lines, sorted.
    std::vector<std::string> listing(FFileArchive& archive, const char* folderText = "/")
    {
        std::vector<std::string> lines;
        FPath folder = innerPath(folderText, FPath::kFolder);
        // No iterator for a folder simply means no lines for it.
        FFileIterator* iterator = archive.newIterator(folder, 0);
        if (!iterator)
            return lines;
        while (FPath* entry = iterator->next())
        {
            FTypes::String full;
            entry->getFullPath(full);
            if (entry->isFolder())
            {
                lines.push_back(std::string(full.text()) + "/");
                // Descends with the folder's full path, so the lines below it are complete paths
                // too.
                for (const std::string& below : listing(archive, full.text()))
                    lines.push_back(below);
                continue;
            }
            lines.push_back(std::string(full.text()) + " " + std::to_string(archive.getFileSize(*entry)));
        }
        iterator->release();
        // Sorting makes the result independent of the order in which the disk lists the source
        // folder. The outermost call sorts the joined lines once more.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(BuildFromFolderTest, OptionsChooseWhatIsStored)
{
    struct Case
    {
        int32_t options;
        std::vector<std::string> entries;
    };
    // The empty files zero.txt and nothing.txt appear in none of the lists. That is why skipping
    // empty folders also drops empty/inner, although it holds a file on disk, and then empty,
    // which holds only that folder.
    const Case cases[] = {
        {0, {"/top.txt 9"}},
        {FResourceArchive::kIncludeSubfolders,
         {"/empty/", "/empty/inner/", "/sub/", "/sub/deeper/", "/sub/deeper/two.txt 3", "/sub/one.bin 3000",
          "/top.txt 9"}},
        {FResourceArchive::kIncludeSubfolders | FResourceArchive::kSkipEmptyFolders,
         {"/sub/", "/sub/deeper/", "/sub/deeper/two.txt 3", "/sub/one.bin 3000", "/top.txt 9"}},
    };
    FNPath source = folderPath(scratch.at("src"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        // The name is the same for each case, so the later builds also show that an existing file
        // is replaced entirely.
        const std::string file = scratch.at("built.kbw");
        FNPath target = filePath(file);
        auto* archive = new FResourceArchive(&target);
        ASSERT_TRUE(archive->buildFromFolder(source, c.options, nullptr, nullptr));
        EXPECT_EQ(listing(*archive), c.entries) << "the archive reads what it wrote";
        archive->release();

        ArchivePtr reopened = openArchive(file);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(listing(*reopened), c.entries);
        EXPECT_EQ(readEntry(*reopened, "/top.txt"), "top level");
        const std::string python = pythonListing(file);
        // Searched for a single line instead of compared as a whole, because the order of the
        // records is not fixed by the test.
        EXPECT_NE(python.find(listingLine("/top.txt", "top level")), std::string::npos) << python;
        if (c.options & FResourceArchive::kIncludeSubfolders)
        {
            EXPECT_NE(python.find(listingLine("/sub/deeper/two.txt", "two")), std::string::npos) << python;
        }
    }
}

TEST_F(BuildFromFolderTest, PackedBuildWithProgress)
{
    FNPath source = folderPath(scratch.at("src"));
    const std::string file = scratch.at("packed.kbw");
    FNPath target = filePath(file);
    auto* archive = new FResourceArchive(&target);
    RecordingHook hook;
    ASSERT_TRUE(archive->buildFromFolder(source, FResourceArchive::kIncludeSubfolders | FResourceArchive::kPackEntries,
                                         &hook, nullptr));
    // A build counts bytes, 9 + 3000 + 3, whereas a save counts files.
    EXPECT_EQ(hook.maximum, 3012) << "the sizes of every file below the folder";
    EXPECT_EQ(hook.begins, 1);
    EXPECT_EQ(hook.ends, 1);
    EXPECT_NE(std::find(hook.texts.begin(), hook.texts.end(), "one.bin"), hook.texts.end());
    archive->release();

    const std::string bytes = readFile(file);
    // The write version is left at its default, so the presence of an engine leads to version 2.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "KBW2") << "an engine packed the entries";
    // The 3000 equal bytes of one.bin alone would exceed this limit if stored plain.
    EXPECT_LT(bytes.size(), 1000u);
    const std::string python = pythonListing(file);
    EXPECT_NE(python.find(listingLine("/sub/one.bin", std::string(3000, 'a'))), std::string::npos) << python;
    ArchivePtr reopened = openArchive(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(readEntry(*reopened, "/sub/one.bin"), std::string(3000, 'a'));
}

TEST_F(BuildFromFolderTest, CancelAndUnreadableFilesFailTheBuild)
{
    FNPath source = folderPath(scratch.at("src"));
    const std::string file = scratch.at("cancelled.kbw");
    FNPath target = filePath(file);
    auto* archive = new FResourceArchive(&target);
    RecordingHook hook;
    // The hook cancels itself at the first reported position of 1 or more. The build then returns
    // false, but the file must still end properly and open.
    hook.cancelAt = 1;
    EXPECT_FALSE(archive->buildFromFolder(source, FResourceArchive::kIncludeSubfolders, &hook, nullptr));
    archive->release();
    EXPECT_TRUE(openArchive(file)) << "the file is still complete with what was stored";

    fs::permissions(scratch.at("src/top.txt"), fs::perms::none);
    // A user with full rights, such as root, can read the file in spite of the removed
    // permissions. The build would then succeed, so the check is skipped.
    if (::access(scratch.at("src/top.txt").c_str(), R_OK) != 0)
    {
        archive = new FResourceArchive(&target);
        EXPECT_FALSE(archive->buildFromFolder(source, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
        archive->release();
        ArchivePtr reopened = openArchive(file);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(readEntry(*reopened, "/sub/deeper/two.txt"), "two") << "the other files are stored";
    }
    fs::permissions(scratch.at("src/top.txt"), fs::perms::owner_all);

    // A plain file takes the name of the folder the target needs, so that folder cannot be created
    // and the build has to fail.
    FNPath nowhere = filePath(scratch.at("missing/folder/x.kbw"));
    fs::create_directories(scratch.at("missing"));
    writeFile(scratch.at("missing/folder"), "a file where the folder would be");
    archive = new FResourceArchive(&nowhere);
    EXPECT_FALSE(archive->buildFromFolder(source, 0, nullptr, nullptr));
    archive->release();
}

}  // namespace
