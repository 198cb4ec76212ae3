// The clipboard text functions, opening URLs and the bundle's documentation
// through a recording opener, the defaults group view and the memory
// routines.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/text/ulanguageinfo.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/files/platformfolders.h"
#include "platform/files/platformlaunch.h"
#include "plugin/streams/vstpath.h"
#include "plugin/system/clipboardtext.h"
#include "plugin/system/defaultsgroupref.h"
#include "plugin/system/documentlauncher.h"
#include "plugin/system/memoryroutines.h"
#include "plugin/tests/streams/streamtesthelpers.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using streamtest::readFile;
using streamtest::writeFile;

// Ownership runs through the out pointer: a fetch hands back a new array that the caller frees
// with delete[], or null with a length of 0 when there is no text.
TEST(ClipboardText, PutGetAndClear)
{
    // The clipboard may hold text from before the test, so it is emptied first; the zero checks
    // below depend on that.
    clearClipboard();
    // A junk value that is not null, so the null check shows that the pointer is written even when
    // there is nothing to fetch. It is never dereferenced.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(getClipboardText(text), 0);
    EXPECT_EQ(text, nullptr);

    ASSERT_TRUE(setClipboardText("abc"));
    EXPECT_EQ(getClipboardTextSize(), 3);
    // The cast gives both list entries the type const char*; a bare nullptr beside a string
    // literal would leave the loop without one element type.
    for (const char* refused : {"", static_cast<const char*>(nullptr)})
    {
        EXPECT_FALSE(setClipboardText(refused));
        EXPECT_EQ(getClipboardTextSize(), 3) << "the clipboard is left alone";
    }
    ASSERT_EQ(getClipboardText(text), 3);
    ASSERT_NE(text, nullptr);
    // Four bytes are compared because the returned length, 3, leaves out the terminating zero.
    EXPECT_EQ(std::memcmp(text, "abc", 4), 0) << "the text and its terminator";
    delete[] text;

    ASSERT_TRUE(setClipboardText("longer text"));
    EXPECT_EQ(getClipboardTextSize(), 11);
    clearClipboard();
    EXPECT_EQ(getClipboardTextSize(), 0);
    EXPECT_EQ(getClipboardText(text), 0);
}

// A language service that answers one language.
class FixedLanguage : public ILanguageService
{
public:
    // In language(language) the outer name is the member and the inner one the parameter, so the
    // two may share a name.
    explicit FixedLanguage(int32_t language) : language(language) {}
    int32_t getLanguage() override { return language; }
    int32_t detectSystemLanguage() override { return language; }
    const char* lookupTranslation(const char* text) override { return text; }

private:
    int32_t language;
};

// The opener is a script that writes how many arguments it got and the
// first one; the bundle's Contents folder is a scratch folder.
class OpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(scratch.isValid());
        contents = scratch.at("Orvelune.component/Contents");
        fs::create_directories(contents + "/Documentation");
        const std::string script = scratch.at("opener.sh");
        // The script writes to a ".part" file and renames it when done. takeOpened polls for the
        // final name, so it cannot read a half-written record.
        ASSERT_TRUE(writeFile(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record + ".part'\nmv '" + record +
                                          ".part' '" + record + "'\n"));
        // Without the execute bit the script could not be started as a program.
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        PlatformLaunch::setOpenerOverride(script.c_str());
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.c_str());
    }
    void TearDown() override
    {
        // Both overrides name paths in this test's own scratch folder, so they are set back to
        // null before the next test, which gets another folder.
        PlatformLaunch::setOpenerOverride(nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }

    // Parent folders are made as needed, so "deu/manual.pdf" also creates "deu". A failed
    // assertion leaves only this helper, not the test that called it.
    void addDocument(const std::string& relative)
    {
        const std::string path = contents + "/Documentation/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(writeFile(path, "%PDF"));
    }
    std::string documentPath(const std::string& relative) const { return contents + "/Documentation/" + relative; }

    // What the opener received ("<argument count>|<first argument>"), waiting
    // a bounded time for it; "" when it never ran.
    std::string takeOpened()
    {
        // The opener is a process of its own and may finish after the opening call has returned.
        // 1000 attempts of 10 ms give it about 10 seconds.
        for (int attempt = 0; attempt < 1000 && !fs::exists(record); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string opened = readFile(record);
        // Removing the record makes the next call wait for a new one instead of reading the old
        // answer again.
        fs::remove(record);
        return opened;
    }

    // Must stay declared before record: members are initialised in declaration order, and record's
    // initialiser calls scratch.at.
    orvtest::TempFolder scratch;
    std::string contents;
    std::string record = scratch.at("opened.txt");
};

TEST_F(OpenerTest, UrlsAndFilesReachTheOpenerAsOneArgument)
{
    struct Case
    {
        const char* url;
        std::string expected;
    } cases[] = {
        {"https://example.invalid/a b?x=1&y=2", "1|https://example.invalid/a b?x=1&y=2"},
        {"http://x.invalid/;touch pwned;$(id)`id`", "1|http://x.invalid/;touch pwned;$(id)`id`"},
    };
    // Each record is taken before the next URL is opened, since a second run of the script would
    // replace the first one's record.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(openUrl(c.url));
        EXPECT_EQ(takeOpened(), c.expected);
    }
    // A shell that ran the "touch" in the second URL would leave this file in its working folder,
    // so both the scratch folder and the current folder are looked at.
    EXPECT_FALSE(fs::exists(scratch.at("pwned")));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(openUrl(""));
    EXPECT_FALSE(openUrl(nullptr));

    VstPath file;
    ASSERT_TRUE(file.setString("/Docs\\Manual.pdf"));
    ASSERT_TRUE(openFileInBrowser(file));
    EXPECT_EQ(takeOpened(), "1|file:///Docs/Manual.pdf");

    // An opener that cannot be started has to show in the return value, as no record would ever
    // appear.
    PlatformLaunch::setOpenerOverride(scratch.at("no-such-opener").c_str());
    EXPECT_FALSE(openUrl("https://example.invalid/"));
}

TEST_F(OpenerTest, DocumentationFallsBackToEnglishThenTheNeutralFile)
{
    // setService returns the service it replaces; that one is kept and put back after the loop.
    ILanguageService* previous = ULanguageInfo::setService(nullptr);
    // The asked language is tried first, then "eng", then the file directly in Documentation. With
    // "fra" asked and both eng/manual.pdf and manual.pdf there, the English one opens; with only
    // other.pdf in the folders, nothing does.
    struct Case
    {
        std::vector<std::string> documents;
        const char* language;
        const char* uiCode;  // the UI language, used without a language
        const char* opened;  // relative to Documentation, null: nothing opens
    } cases[] = {
        {{"eng/manual.pdf"}, "deu", "us", "eng/manual.pdf"},
        {{"deu/manual.pdf", "eng/manual.pdf"}, "deu", "us", "deu/manual.pdf"},
        {{"manual.pdf"}, "deu", "us", "manual.pdf"},
        {{"eng/manual.pdf", "manual.pdf"}, "fra", "us", "eng/manual.pdf"},
        {{"fra/other.pdf", "eng/other.pdf"}, "deu", "us", nullptr},
        {{"deu/manual.pdf", "eng/manual.pdf"}, nullptr, "de", "deu/manual.pdf"},
        {{"dut/manual.pdf", "eng/manual.pdf"}, nullptr, "nl", "dut/manual.pdf"},
        {{"esp/manual.pdf", "eng/manual.pdf"}, nullptr, "es", "esp/manual.pdf"},
        {{"deu/manual.pdf", "eng/manual.pdf"}, nullptr, "jp", "eng/manual.pdf"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty folder. A document left by an earlier case could satisfy
        // a fallback that should find nothing.
        fs::remove_all(contents + "/Documentation");
        for (const std::string& document : c.documents)
            addDocument(document);
        // The two-letter code becomes the index the service answers with. It decides only where
        // the case's language is null: "nl" then leads to the folder "dut", while "jp" has no
        // matching document and ends at "eng".
        FixedLanguage language(ULanguageInfo::getLanguageIndexFromCode(c.uiCode));
        ULanguageInfo::setService(&language);
        const bool opened = openDocumentation("manual.pdf", c.language);
        // The service object lives for one pass of the loop, so its pointer is withdrawn before
        // the object is destroyed.
        ULanguageInfo::setService(nullptr);
        EXPECT_EQ(opened, c.opened != nullptr) << (c.opened ? c.opened : "nothing");
        if (c.opened)
        {
            EXPECT_EQ(takeOpened(), "1|file://" + documentPath(c.opened));
        }
    }
    ULanguageInfo::setService(previous);
    EXPECT_FALSE(fs::exists(record)) << "nothing opened when no file exists";
}

TEST(DefaultsGroupRef, ForwardsToItsGroupOfTheDefaultsPool)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    // Open as in a fresh process: the cases that shut an application down
    // open it again.
    ASSERT_FALSE(pool->isClosed());
    // A null name selects the group "defaults"; the pool is asked for that group by name further
    // down.
    DefaultsGroupRef defaults(nullptr);
    EXPECT_STREQ(defaults.getGroupName(), "defaults");

    // These getters answer 0, 0.0 or null for a missing key, so a stored zero looks the same as no
    // entry. getInt tells them apart by its bool and leaves the number as it was.
    EXPECT_EQ(defaults.getInt64("missing"), 0);
    EXPECT_EQ(defaults.getFloatValue("missing"), 0.0);
    EXPECT_EQ(defaults.getString("missing"), nullptr);
    int32_t number = 7;
    EXPECT_FALSE(defaults.getInt("missing", number));
    EXPECT_EQ(number, 7);

    defaults.setInt("Voices", 96);
    defaults.setFloat("Tune", 441.5);
    defaults.setString("Skin", "Dark");
    EXPECT_TRUE(defaults.getInt("Voices", number));
    EXPECT_EQ(number, 96);
    EXPECT_EQ(defaults.getInt64("Voices"), 96);
    EXPECT_EQ(defaults.getFloatValue("Tune"), 441.5);
    EXPECT_STREQ(defaults.getString("Skin"), "Dark");
    // Reading through the pool shows that the value is stored there and not in the view object.
    int32_t fromPool = 0;
    EXPECT_TRUE(pool->getInt("defaults", "Voices", &fromPool));
    EXPECT_EQ(fromPool, 96);

    DefaultsGroupRef other("Sampler");
    EXPECT_FALSE(other.getInt("Voices", number)) << "groups are separate";
    // The pool outlives the test, so the groups are removed; a later lookup would otherwise still
    // find these values.
    pool->removeGroup("defaults", 0);
    pool->removeGroup("Sampler", 0);
}

TEST(MemoryRoutines, ZeroAndCopyEveryLengthAndAlignment)
{
    // Offsets 0 and 16 are 16-byte aligned and 1 is not; the lengths lie on and around multiples
    // of 16. The furthest end is 16 + 48 = 64, which leaves bytes behind the range to watch.
    // Source values run from 1 to 80, so none equals the zero or the 0xEE looked for below.
    alignas(16) unsigned char source[80];
    for (int i = 0; i < 80; ++i)
        source[i] = static_cast<unsigned char>(i + 1);
    for (int offset : {0, 1, 16})
        for (int length : {0, 1, 15, 16, 17, 33, 48})
        {
            alignas(16) unsigned char target[80];
            std::memset(target, 0xEE, sizeof(target));
            copyMemory(source + offset, target + offset, length);
            for (int i = 0; i < 80; ++i)
            {
                // With offset 1 and length 15, bytes 1 to 15 must hold the source and byte 0 and
                // bytes 16 to 79 must still be 0xEE. A length of 0 changes nothing.
                const bool inside = i >= offset && i < offset + length;
                ASSERT_EQ(target[i], inside ? source[i] : 0xEE) << offset << "/" << length << " at " << i;
            }
            zeroMemory(target + offset, length);
            for (int i = 0; i < 80; ++i)
            {
                const bool inside = i >= offset && i < offset + length;
                ASSERT_EQ(target[i], inside ? 0 : 0xEE) << offset << "/" << length << " at " << i;
            }
        }
    // There is no result to compare; the call only has to return.
    purgeMemory();
}

}  // namespace
