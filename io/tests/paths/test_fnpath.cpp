// Native paths: the native text boundary, standard folders, unique names,
// extensions, file-type detection and the platform bridges.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/hostclasses/fhostclasses.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformfolders.h"

namespace
{

using namespace nativetest;

// The platform started for one scope, with its preferences under the
// scratch folder, never in the user's folders.
class ScopedPlatform
{
public:
    // The config member is built before the body runs, so XDG_CONFIG_HOME already points into the
    // scratch folder when the platform starts and makes its preferences folder.
    explicit ScopedPlatform(const ScratchFolder& scratch) : config("XDG_CONFIG_HOME", scratch.at("config"))
    {
        PlatformFolders::start("OrveluneTests");
    }
    // The body runs before config is destroyed, so the platform stops first. The overrides are set
    // through static functions and would otherwise reach later tests, so kinds 1 to 4 are cleared
    // here.
    ~ScopedPlatform()
    {
        PlatformFolders::stop();
        for (int32_t kind = 1; kind <= 4; ++kind)
            PlatformFolders::setFolderOverride(kind, nullptr);
    }

private:
    ScopedEnv config;
};

// The native file system, counting the folder scans of makeUnique.
class ListingFileSystem : public FNFileSystem
{
public:
    // Counted before the call is passed on, so a scan that yields no iterator counts as well.
    FFileIterator* newIterator(FPath& folder, int32_t flags) override
    {
        ++scans;
        return FNFileSystem::newIterator(folder, flags);
    }
    // Public, so that a test can set it back to 0 between cases that share one installed system.
    int scans = 0;
};

TEST(FNPathTest, FromNativeSplitsIntoFolderAndName)
{
    struct Case
    {
        const char* native;
        const char* folder;
        const char* name;
    };
    // One trailing '/' is dropped, then the text splits at the last '/' left: "rel/x/" becomes
    // "rel/x" and then "rel/" and "x". A text without any '/' is all name, unlike
    // FPath::setFromString, which puts it into the folder. The type never follows from the text,
    // so even "a.txt" stays a folder here.
    const Case cases[] = {
        {"/Volumes/Disk/a.txt", "/Volumes/Disk/", "a.txt"},
        {"/Applications/", "/", "Applications"},
        {"notes", "", "notes"},
        {"/", "/", ""},
        {"/a", "/", "a"},
        {"rel/x/", "rel/", "x"},
    };
    for (const Case& c : cases)
    {
        FNPath path(FPath::kFolder);
        ASSERT_TRUE(path.fromNative(c.native)) << c.native;
        EXPECT_STREQ(path.getFolder(), c.folder) << c.native;
        EXPECT_STREQ(path.getName(), c.name) << c.native;
        EXPECT_EQ(path.getType(), FPath::kFolder) << "the type is kept";
    }
}

TEST(FNPathTest, NativeTextsCrossTheBoundaryOnlyWithAFormInTheProgramEncoding)
{
    // Starts from a known path so that the two refusals below can be seen to leave both folder and
    // name alone.
    FNPath path = nativePath("/keep/me.txt");
    // U+4E00 has no Mac Roman form: refused, nothing changes.
    EXPECT_FALSE(path.fromNative("/x/\xE4\xB8\x80.txt"));
    EXPECT_FALSE(path.fromNative(nullptr));
    EXPECT_EQ(fullText(path), "/keep/me.txt");

    // U+00E9 is Mac Roman 0x8E and goes back to the same UTF-8.
    ASSERT_TRUE(path.fromNative("/Caf\xC3\xA9/Th\xC3\xA9.txt"));
    EXPECT_EQ(fullText(path), "/Caf\x8E/Th\x8E.txt");
    // Inside the path the letter is one byte, 0x8E; only the native text has the two bytes 0xC3
    // 0xA9. Byte lengths therefore differ on the two sides of the boundary.
    EXPECT_EQ(nativeText(path), "/Caf\xC3\xA9/Th\xC3\xA9.txt");

    // A text that is not UTF-8 is taken as already being program text.
    ASSERT_TRUE(path.fromNative("/a/\x8E"));
    // A lone 0x8E is a continuation byte and so not valid UTF-8; the bytes are stored as they are.
    // The way out still converts, so "/a/\x8E" goes in and "/a/\xC3\xA9" comes out.
    EXPECT_STREQ(path.getName(), "\x8E");
    EXPECT_EQ(nativeText(path), "/a/\xC3\xA9");
}

// The limit is 1024 bytes with the terminator, measured on the converted text: 1 + 1022 bytes fit,
// while 1 + 1021 + 1 program bytes grow to 1024 in UTF-8 and do not. A path that is too long gives
// the empty text rather than a shortened one, which could name a different file.
TEST(FNPathTest, ToNativeGivesTheEmptyTextWhenTheResultDoesNotFit)
{
    FNPath path = nativePath("/x");
    path.setFolder("/");
    path.setName(std::string(1022, 'a').c_str());  // 1023 bytes: fits
    EXPECT_EQ(nativeText(path).size(), 1023u);
    path.setName(std::string(1023, 'a').c_str());  // 1024 bytes
    EXPECT_EQ(nativeText(path), "");
    // 1023 program bytes, but the last one takes two bytes in UTF-8.
    path.setName((std::string(1021, 'a') + "\x8E").c_str());
    EXPECT_EQ(nativeText(path), "");
}

TEST(FNPathTest, PathsCompareAndHashWithoutRegardToCase)
{
    FNPath upper = nativePath("/A/Song.FXP");
    FNPath lower = nativePath("/a/song.fxp");
    FNPath other = nativePath("/a/song2.fxp");
    EXPECT_TRUE(upper.isEqual(lower));
    EXPECT_EQ(upper.compare(lower), 0);
    // Equal paths must hash alike, and since equality ignores case, the hash has to ignore it too.
    EXPECT_EQ(upper.hash(1021), lower.hash(1021));
    // The first difference is '.' against '2'. '.' is 0x2E and '2' is 0x32, so "song.fxp" sorts
    // first.
    EXPECT_EQ(lower.compare(other), -1);
    EXPECT_EQ(other.compare(lower), 1);
    EXPECT_FALSE(upper.isCaseSensitive());

    // A plain path with the same text is neither equal to a native path nor compares as 0; the
    // class counts too. Only equalsIgnoringCase looks at nothing but the text.
    FPath plain("song.fxp", "/a/", FPath::kFile);
    EXPECT_FALSE(lower.isEqual(plain));
    EXPECT_EQ(lower.compare(plain), -1);
    EXPECT_TRUE(lower.equalsIgnoringCase(plain));
}

TEST(FNPathTest, ConstructionInAFolderAndCopies)
{
    FNPath root = nativePath("/", FPath::kFolder);
    // The root already ends in '/', so the result is "/x" and not "//x". For "/a/b" the folder's
    // own name is joined to its folder text first.
    EXPECT_EQ(fullText(FNPath::FNPathInFolder("x", root, FPath::kFile)), "/x");
    FNPath folder = nativePath("/a/b", FPath::kFolder);
    EXPECT_EQ(fullText(FNPath::FNPathInFolder("c", folder, FPath::kFile)), "/a/b/c");

    FNPath copy(folder);
    EXPECT_EQ(copy.getReserved(), 0);
    copy.setAttributes(FPath::kInvisible);
    // The attribute is set on the copy only, so it can be told apart from anything assign brings
    // over. The type does come over: the copy was a folder and ends up a file.
    copy.assign(nativePath("/z/y.txt"));
    EXPECT_EQ(fullText(copy), "/z/y.txt");
    EXPECT_EQ(copy.getType(), FPath::kFile);
    EXPECT_EQ(copy.getAttributes(), FPath::kInvisible) << "assign keeps the attributes";
}

TEST(FNPathTest, HostClassesMakeEmptyNativePaths)
{
    // The classes must be registered before findClass can make an object from an id.
    FHostClasses::runRegistrations();
    for (const FUID* iid : {&IPath::iid, &IPath2::iid})
    {
        // The result is used as IPath2 for both ids, so the object made for the older IPath id
        // must offer the larger interface as well.
        auto* path = static_cast<IPath2*>(FHostClasses::findClass(iid->getBytes()));
        ASSERT_NE(path, nullptr);
        void* object = nullptr;
        ASSERT_EQ(path->queryInterface(FUID(), &object), kResultOk);  // the object itself
        EXPECT_TRUE(static_cast<CmObject*>(object)->isClass("FNPath"));
        char text[IPath::kTextBufferSize];
        ASSERT_EQ(path->getPath(text), kResultOk);
        EXPECT_STREQ(text, "");
        // Preset to a value that is no type, so a call that writes nothing would be noticed.
        int32_t type = -1;
        path->getType(&type);
        EXPECT_EQ(type, FPath::kFile);
        path->setPath("/a/B.txt", FPath::kFile);
        path->getName(text);
        EXPECT_STREQ(text, "B.txt");
        path->release();
    }
}

TEST(FNPathTest, AbsoluteAndRootTexts)
{
    EXPECT_TRUE(nativePath("/a/b").isAbsolute());
    EXPECT_FALSE(nativePath("notes").isAbsolute());
    EXPECT_FALSE(nativePath("../up/x").isAbsolute());
    EXPECT_TRUE(nativePath("/").isRoot());
    // "/a" also has the folder text "/", so being the root depends on the empty name too.
    EXPECT_FALSE(nativePath("/a").isRoot());
}

TEST(FNPathTest, MakeLegalFixesNameAndFolder)
{
    FNPath path = nativePath("/x*/y?/a*b?c");
    ASSERT_TRUE(path.makeLegal(0));
    EXPECT_STREQ(path.getName(), "a_b_c");
    EXPECT_STREQ(path.getFolder(), "/xx/yS/");
    path = nativePath("/p*/q?r");
    path.makeLegal('-');
    EXPECT_EQ(fullText(path), "/p-/q-r");
}

TEST(FNPathTest, SetFolderLocationNeedsTheStartedPlatform)
{
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    // The started state is static and may be left over from an earlier test, so it is ended before
    // the refusal is checked.
    PlatformFolders::stop();
    FNPath path = nativePath("/keep/file.txt");
    EXPECT_FALSE(path.setFolderLocation(FNPath::kPreferencesFolder, nullptr, true));
    EXPECT_EQ(fullText(path), "/keep/file.txt");

    // Declared after scratch, so it is destroyed first and the platform stops while the scratch
    // folder still exists.
    ScopedPlatform platform(scratch);
    const std::string preferences = scratch.at("Prefs/App");
    // Neither "Prefs" nor "App" exists yet, so the creating call below has to make both levels.
    PlatformFolders::setFolderOverride(FNPath::kPreferencesFolder, preferences.c_str());
    EXPECT_FALSE(path.setFolderLocation(FNPath::kPreferencesFolder, nullptr, false)) << "not there, not created";
    EXPECT_FALSE(fs::exists(preferences));

    ASSERT_TRUE(path.setFolderLocation(FNPath::kPreferencesFolder, nullptr, true));
    EXPECT_TRUE(fs::is_directory(preferences));
    EXPECT_EQ(fullText(path), preferences + "/file.txt") << "the name stays";

    ASSERT_TRUE(path.setFolderLocation(FNPath::kPreferencesFolder, "Presets", true));
    EXPECT_TRUE(fs::is_directory(preferences + "/Presets"));
    EXPECT_STREQ(path.getFolder(), (preferences + "/Presets/").c_str());

    // A sub-folder that cannot be made: false, the folder text ends in it.
    writeFile(scratch.at("Prefs/App/Blocked"), "a file");
    // "Blocked" is a plain file, so nothing can be created under it. Unlike the failure before the
    // platform was started, this one has already replaced the folder text, and that text lacks its
    // closing '/'. After a false result a caller cannot count on the old folder.
    EXPECT_FALSE(path.setFolderLocation(FNPath::kPreferencesFolder, "Blocked/Deeper", true));
    EXPECT_STREQ(path.getFolder(), (preferences + "/Blocked/Deeper").c_str());

    // A preferences folder the platform did not find is no place at all,
    // not the root folder.
    PlatformFolders::setFolderOverride(FNPath::kPreferencesFolder, "");
    // A fresh path is used because the failed call above has changed the folder of the other one.
    FNPath unset = nativePath("/keep/file.txt");
    EXPECT_FALSE(unset.setFolderLocation(FNPath::kPreferencesFolder, "Presets", true));
    EXPECT_EQ(fullText(unset), "/keep/file.txt");

    EXPECT_TRUE(path.setFolderLocation(FNPath::kFourthFolder, nullptr, false));
    EXPECT_STREQ(path.getFolder(), "/");
    PlatformFolders::setFolderOverride(FNPath::kTemporaryFolder, scratch.path().c_str());
    FNPath temporary = FNPath::FNPathFromFolder("t.bin", FNPath::kTemporaryFolder, FPath::kFile, nullptr, false);
    EXPECT_EQ(fullText(temporary), scratch.at("t.bin"));
}

TEST(FNPathTest, PlatformStartCreatesThePreferencesFolder)
{
    ScratchFolder scratch;
    ScopedPlatform platform(scratch);
    FNPath path = FNPath::FNPathFromFolder("Defaults.xml", FNPath::kPreferencesFolder, FPath::kFile, nullptr, false);
    EXPECT_EQ(fullText(path), scratch.at("config/OrveluneTests/Defaults.xml"));
    // The lookup above passes false for creation, so the folder can only come from starting the
    // platform.
    EXPECT_TRUE(fs::is_directory(scratch.at("config/OrveluneTests")));
}

TEST(FNPathTest, MakeUniqueNumbersTakenNames)
{
    ScratchFolder scratch;
    struct Case
    {
        std::vector<const char*> files;
        std::vector<const char*> folders;
        const char* name;
        int16_t type;
        const char* expected;
    };
    // The number goes in front of the extension with at least two digits. A name that already ends
    // in a number is counted up, so "Song-07" becomes "Song-08" and not "Song-07-01". An empty
    // name starts from "Untitled", and ".fxp", which has nothing before the dot, starts from
    // "file".
    const Case cases[] = {
        {{}, {}, "Free.fxp", FPath::kFile, "Free.fxp"},
        {{"Song.fxp"}, {}, "Song.fxp", FPath::kFile, "Song-01.fxp"},
        {{"Song-07.fxp"}, {}, "Song-07.fxp", FPath::kFile, "Song-08.fxp"},
        {{"Notes"}, {}, "Notes", FPath::kFile, "Notes-01"},
        {{}, {"New"}, "New", FPath::kFolder, "New-01"},
        {{}, {"Old", "Old-01"}, "Old", FPath::kFolder, "Old-02"},
        {{"Untitled"}, {}, "", FPath::kFile, "Untitled-01"},
        {{".fxp"}, {}, ".fxp", FPath::kFile, "file-01.fxp"},
    };
    for (const Case& c : cases)
    {
        // The folder is emptied for each case, since names left by an earlier one would count as
        // taken.
        fs::remove_all(scratch.path());
        fs::create_directories(scratch.path());
        for (const char* file : c.files)
            writeFile(scratch.at(file), "x");
        for (const char* folder : c.folders)
            fs::create_directory(scratch.at(folder));
        // The name is set afterwards because an empty one cannot come in through the native text:
        // a trailing '/' is dropped, and the scratch folder itself would become the name.
        FNPath path = nativePath(scratch.at("placeholder"), c.type);
        path.setName(c.name);
        EXPECT_TRUE(path.makeUnique());
        EXPECT_STREQ(path.getName(), c.expected) << c.name;
    }
}

TEST(FNPathTest, MakeUniqueContinuesAboveTheHighestNumberInTheFolder)
{
    ScratchFolder scratch;
    // makeUnique is given no file system; it uses the installed one, which is how its scans reach
    // this counter.
    Installed<ListingFileSystem> system;
    struct Case
    {
        std::vector<const char*> files;
        const char* expected;
    };
    // The highest number decides, not the first gap: with 01 and 07 taken, 02 is free but the
    // result is 08. "Sample-12.wav" shares only the 'S' and not even the extension, yet it pushes
    // the result to 13. Numbers above 99 simply grow to three digits.
    const Case cases[] = {
        {{"Song.fxp", "Song-01.fxp", "Song-07.fxp"}, "Song-08.fxp"},
        // A short base lets names count that agree on one character only.
        {{"Song.fxp", "Song-01.fxp", "Sample-12.wav"}, "Song-13.fxp"},
        {{"Song.fxp", "Song-01.fxp", "Song-100.fxp"}, "Song-101.fxp"},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(scratch.path());
        fs::create_directories(scratch.path());
        for (const char* file : c.files)
            writeFile(scratch.at(file), "x");
        system->scans = 0;
        FNPath path = nativePath(scratch.at("Song.fxp"));
        path.makeUnique();
        EXPECT_STREQ(path.getName(), c.expected);
        EXPECT_EQ(system->scans, 1) << "the folder is scanned once";
    }

    // Folders are numbered without a scan.
    fs::create_directory(scratch.at("New"));
    fs::create_directory(scratch.at("New-01"));
    system->scans = 0;
    FNPath folder = nativePath(scratch.at("New"), FPath::kFolder);
    folder.makeUnique();
    EXPECT_STREQ(folder.getName(), "New-02");
    EXPECT_EQ(system->scans, 0);
}

TEST(FNPathTest, DefaultPathsRestoreFolderAndNameButNoFileType)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    // The pool is shared by the process. The test removes the group at its end, so it must not
    // start with one that belongs to something else.
    ASSERT_EQ(pool->getGroup("Default Paths", 0, false), nullptr) << "the case makes and removes the group";

    FNPath stored = nativePath("/Users/me/Programs/Song.fxp");
    stored.setFileType(FFileType("Effect Program", "FxPr", "fxp"));
    stored.storeDefaultPath("loadProgram");
    // Neither an empty nor a null key may disturb the entry just stored, which is read back below.
    stored.storeDefaultPath("");
    stored.storeDefaultPath(nullptr);
    EXPECT_STREQ(pool->getString("Default Paths", "loadProgram"), "/Users/me/Programs/Song.fxp");

    // Folder, name, type and file type all differ from the stored path, so it shows which of them
    // a load replaces.
    FNPath loaded = nativePath("/elsewhere/x.txt", FPath::kOther);
    loaded.setFileType(FFileType("Text", "TEXT", "txt"));
    EXPECT_FALSE(loaded.loadDefaultPath("missing"));
    EXPECT_FALSE(loaded.loadDefaultPath(nullptr));
    EXPECT_EQ(fullText(loaded), "/elsewhere/x.txt") << "unchanged";
    ASSERT_TRUE(loaded.loadDefaultPath("loadProgram"));
    EXPECT_STREQ(loaded.getFolder(), "/Users/me/Programs/");
    EXPECT_STREQ(loaded.getName(), "Song.fxp");
    // The pool holds only the path text. The old "Text" record would not suit "Song.fxp", so it is
    // cleared instead of being kept.
    EXPECT_FALSE(loaded.getFileTypeRecord().isValid()) << "an empty record";
    EXPECT_EQ(loaded.getType(), FPath::kOther) << "the type stays";

    // A stored name comes back byte for byte, also when its bytes in the
    // program encoding (Mac Roman "\xC3\xA9", a root sign and a copyright
    // sign) happen to spell another name in UTF-8 ("e acute").
    FNPath accented(FPath::kFile);
    // fromNative would read these two bytes as UTF-8 and store 0x8E. This setter takes them as
    // program text, which gives the name that the test is about.
    accented.setFromPortableText("/a/\xC3\xA9.txt");
    accented.storeDefaultPath("accented");
    FNPath back(FPath::kFile);
    ASSERT_TRUE(back.loadDefaultPath("accented"));
    EXPECT_STREQ(back.getName(), "\xC3\xA9.txt");

    // Leaves the shared pool as it was found, so the check at the top also holds when the test is
    // repeated.
    pool->removeGroup("Default Paths", 0);
}

TEST(FNPathTest, AppendExtensionFromTheFileType)
{
    const FFileType effectProgram("Effect Program", "AFxP", "fxp");
    struct Case
    {
        const char* name;
        bool replace;
        const char* expected;
    };
    // An extension that is already there counts in either case, so "Song.FXP" keeps its capitals
    // even with replace. Without replace a foreign extension is treated as part of the name:
    // "Song.txt" becomes "Song.txt.fxp".
    const Case cases[] = {
        {"Song", false, "Song.fxp"},         {"Song.fxp", false, "Song.fxp"}, {"Song.FXP", true, "Song.FXP"},
        {"Song.txt", false, "Song.txt.fxp"}, {"Song.txt", true, "Song.fxp"},
    };
    for (const Case& c : cases)
    {
        FNPath path = nativePath(std::string("/p/") + c.name);
        path.setFileType(effectProgram);
        path.appendExtension(c.replace);
        EXPECT_STREQ(path.getName(), c.expected) << c.name << " replace " << c.replace;
    }
}

// Both types live at namespace scope, so the pointers passed to the registry or returned by the
// detector stay valid after a test ends.
const FFileType kAiffFile("AIFF File", "AIFF", "aif");
const FFileType kRz9File("RZ9/RZ5 File", "RZ9 ", "rz9");

const FFileType* detectRz9(const uint8_t* buffer, int32_t count)
{
    // "vst samples" has 11 characters. The count is tested first so that memcmp never reads past a
    // shorter buffer; null means the content is not recognised.
    return count >= 11 && std::memcmp(buffer, "vst samples", 11) == 0 ? &kRz9File : nullptr;
}

TEST(FNPathTest, DetectFileTypeByExtensionThenContent)
{
    FFileType::registerFileType(&kAiffFile);
    FFileType::registerTypeDetector(&detectRz9);
    ScratchFolder scratch;
    writeFile(scratch.at("loop.aif"), "FORM");
    writeFile(scratch.at("x"), "vst samples and more");

    FNPath aiff = nativePath(scratch.at("loop.aif"));
    aiff.detectFileType(false);
    EXPECT_STREQ(aiff.getFileTypeRecord().getName().text(), "AIFF File");

    FNPath content = nativePath(scratch.at("x"));
    // "x" has no extension, so only reading the content can identify it.
    content.detectFileType(true);
    EXPECT_STREQ(content.getFileTypeRecord().getName().text(), "RZ9/RZ5 File");
    content.detectFileType(false);
    EXPECT_STREQ(content.getFileTypeRecord().getExtension().text(), "???");
    EXPECT_TRUE(content.getFileTypeRecord().getName().isEmpty());

    FNPath folder = nativePath(scratch.path().string(), FPath::kFolder);
    // The folder starts with a valid record; without one, clearing could not be told from doing
    // nothing.
    folder.setFileType(kAiffFile);
    folder.detectFileType(true);
    EXPECT_FALSE(folder.getFileTypeRecord().isValid()) << "a folder's record is only cleared";
}

TEST(FNPathTest, FileReferencesSpecificationsAndUrls)
{
    ScratchFolder scratch;
    writeFile(scratch.at("a b.txt"), "x");
    FNPath file = nativePath(scratch.at("a b.txt"));

    FSRef ref;
    ASSERT_TRUE(file.getFSRef(&ref));
    FNPath fromRef;
    ASSERT_TRUE(fromRef.setFromFSRef(&ref));
    EXPECT_TRUE(fromRef.isEqual(file));
    // A reference stands for an existing item, so a missing file has none.
    EXPECT_FALSE(nativePath(scratch.at("missing")).getFSRef(&ref));

    FSSpec spec;
    ASSERT_TRUE(file.getFSSpec(&spec));
    EXPECT_STREQ(spec.name, "a b.txt");
    std::strcpy(spec.name, "new.txt");  // does not exist: its folder resolves
    // Starts as a folder to show that the specification sets the type as well. It holds parent and
    // name apart, so the file may be missing as long as the parent resolves.
    FNPath fromSpec(FPath::kFolder);
    ASSERT_TRUE(fromSpec.setFromFSSpec(&spec));
    EXPECT_EQ(fullText(fromSpec), scratch.at("new.txt"));
    EXPECT_EQ(fromSpec.getType(), FPath::kFile);
    std::strcpy(spec.parent, scratch.at("missing").c_str());
    EXPECT_FALSE(fromSpec.setFromFSSpec(&spec));

    CFURLRef url = file.copyCFURL();
    ASSERT_NE(url, nullptr);
    // The space is escaped in the URL and must be turned back when the path is read from it.
    EXPECT_NE(std::strstr(CFURLGetText(url), "a%20b.txt"), nullptr);
    FNPath fromUrl;
    ASSERT_TRUE(fromUrl.setFromCFURL(url));
    EXPECT_TRUE(fromUrl.isEqual(file));
    // A Copy or Create call leaves the caller owning the result, so each URL is ended with
    // CFRelease.
    CFRelease(url);

    // This URL does not name a file, so no path can be taken from it; a null URL is refused the
    // same way.
    CFURLRef noPath = CFURLCreateWithText("http://example.org");
    EXPECT_FALSE(fromUrl.setFromCFURL(noPath));
    EXPECT_FALSE(fromUrl.setFromCFURL(nullptr));
    CFRelease(noPath);
    EXPECT_EQ(nativePath(scratch.at("missing")).copyCFURL(), nullptr);
}

}  // namespace
