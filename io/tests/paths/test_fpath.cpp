/*
 * Checks a path class that keeps a folder text, a name, a type, attributes and a file type, and
 * works here on text alone, without creating files. Stepping up or down moves one part between
 * folder text and name, while parsing splits a full text at its last separator. Later tests use
 * the same object through its reference-counted interface, which copies into buffers of fixed
 * size. How bytes are read depends on a static language service, so the Japanese cases install one
 * for a scope and put the earlier one back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/fclassregistry.h"
#include "base/text/ulanguageinfo.h"
#include "io/paths/ffullpathstring.h"
#include "io/paths/fpath.h"

namespace
{

// A null text becomes the empty string, because std::string must not be built from a null pointer.
std::string fullText(const FPath& path)
{
    FTypes::String full;
    path.getFullPath(full);
    return full.text() ? full.text() : "";
}

struct Step
{
    const char* folder;
    const char* name;
    bool result;
    const char* folderAfter;
    const char* nameAfter;
};

// Ascending drops the name and takes the last part of the folder text as the new one: "/a/b/" with
// "c" becomes "/a/" with "b".
TEST(FPath, AscendStepsToTheContainingFolder)
{
    const Step steps[] = {
        {"/a/b/", "c", true, "/a/", "b"}, {"/a/", "b", true, "/", "a"},
        {"/a//", "b", true, "/", "a"},                                  // every trailing '/' goes
        {"/", "a", true, "/", ""},                                      // an item in the root: the root
        {"/", "", false, "/", ""},                                      // the root itself
        {"", "a", false, "", "a"},        {"a", "b", false, "a", "b"},  // no '/' to step to
        {"//", "x", true, "/", ""},
    };
    for (const Step& s : steps)
    {
        // Starts as a file, so the check below shows that ascend makes it a folder even when it
        // returns false.
        FPath path(s.name, s.folder, FPath::kFile);
        EXPECT_EQ(path.ascend(), s.result) << s.folder << s.name;
        EXPECT_STREQ(path.getFolder(), s.folderAfter) << s.folder << s.name;
        EXPECT_STREQ(path.getName(), s.nameAfter) << s.folder << s.name;
        EXPECT_TRUE(path.isFolder());  // even when nothing else changes
    }
    FPath root("", "/", FPath::kFolder);
    EXPECT_TRUE(root.isRoot());
    FPath item("a", "/", FPath::kFile);
    EXPECT_FALSE(item.isRoot());
    item.ascend();
    // The root is the folder text "/" with an empty name, which is what remains once "a" is
    // dropped.
    EXPECT_TRUE(item.isRoot());
}

TEST(FPath, DescendMovesTheNameIntoTheFolder)
{
    // The name joins the folder text, with a '/' put in where one is missing. An empty name adds
    // nothing, so "/" stays "/" instead of growing to "//", and an empty folder with "b" gives the
    // relative "b/".
    const Step steps[] = {
        {"/a", "b", true, "/a/b/", "x"}, {"/a/", "b", true, "/a/b/", "x"}, {"/", "", true, "/", "x"},
        {"", "", true, "", "x"},         {"", "b", true, "b/", "x"},
    };
    for (const Step& s : steps)
    {
        FPath path(s.name, s.folder, FPath::kFolder);
        path.setAttributes(FPath::kInvisible);
        path.descend("x", FPath::kFile);
        EXPECT_STREQ(path.getFolder(), s.folderAfter) << s.folder << s.name;
        EXPECT_STREQ(path.getName(), s.nameAfter) << s.folder << s.name;
        EXPECT_TRUE(path.isFile());
        EXPECT_FALSE(path.isVisible());  // attributes are kept
    }
    FPath path("", "/", FPath::kFolder);
    // The argument is taken from the very field that descend replaces, so the call has to cope
    // with its own text as input.
    path.descend(path.getName(), FPath::kFile);  // its own (empty) name
    EXPECT_EQ(fullText(path), "/");
}

TEST(FPath, SetFromStringSplitsFolderAndName)
{
    struct
    {
        const char* text;
        int16_t type;
        const char* folder;
        const char* name;
        int16_t typeAfter;
    } cases[] = {
        {"/a/b/c/", FPath::kFolder, "/a/b/", "c", FPath::kFolder},
        {"/a/b/c", FPath::kFile, "/a/b/", "c", FPath::kFile},
        {"/", FPath::kFile, "/", "old", FPath::kFolder},  // the root: name kept
        {"", FPath::kFile, "", "old", FPath::kFile},
        {"plain", FPath::kFile, "plain", "old", FPath::kFile},  // no '/': name kept
        {"/a//", FPath::kFolder, "/a/", "", FPath::kFolder},    // one '/' only
    };
    for (const auto& c : cases)
    {
        // The old folder and name differ from those in the table, so a field that was left alone
        // can be recognised.
        FPath path("old", "/x/", FPath::kFile);
        EXPECT_TRUE(path.setFromString(c.text, c.type));
        EXPECT_STREQ(path.getFolder(), c.folder) << c.text;
        EXPECT_STREQ(path.getName(), c.name) << c.text;
        EXPECT_EQ(path.getType(), c.typeAfter) << c.text;
    }
    FPath parsed = FPath::FPathFromString("/a/b.txt", FPath::kFile);
    EXPECT_EQ(fullText(parsed), "/a/b.txt");
}

TEST(FPath, ConstructionAndFolderText)
{
    FPath folder("b", "/a/", FPath::kFolder);
    // A folder as parent contributes its own name: "/a/" and "b" give "/a/b/". A file as parent
    // contributes only the folder it lies in.
    FPath inFolder("c", folder, FPath::kFile);
    EXPECT_STREQ(inFolder.getFolder(), "/a/b/");
    FPath file("f", "/a/", FPath::kFile);
    FPath besideFile("c", file, FPath::kFile);  // a file parent adds nothing
    EXPECT_STREQ(besideFile.getFolder(), "/a/");
    // Null folder and name count as empty. An empty folder text is taken as absolute, while "rel/"
    // is not.
    FPath unnamed(nullptr, nullptr, FPath::kFile);
    EXPECT_EQ(fullText(unnamed), "");
    EXPECT_TRUE(unnamed.isAbsolute());
    EXPECT_FALSE(FPath("x", "rel/", FPath::kFile).isAbsolute());

    FPath path;
    // setFolder closes the text with one '/' if needed and does not double it. The empty text
    // stays empty, as adding a '/' would turn it into the root.
    path.setFolder("/a");
    EXPECT_STREQ(path.getFolder(), "/a/");
    path.setFolder("/a/");
    EXPECT_STREQ(path.getFolder(), "/a/");
    path.setFolder("");
    EXPECT_STREQ(path.getFolder(), "");

    // Copies take every field; the class creates empty file paths by name.
    FPath source("n.txt", "/d/", FPath::kPackage);
    // Each field gets a value other than its default, so one left out by the copy constructor or
    // the assignment would show.
    source.setAttributes(FPath::kInvisible);
    source.setFileType(FFileType("Text", "TEXT", "txt"));
    FPath copy(source);
    FPath assigned;
    assigned = source;
    for (FPath* p : {&copy, &assigned})
    {
        EXPECT_TRUE(p->isSame(source));
        EXPECT_TRUE(p->isPackage());
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->getFileType().getMacType(), FFileType::codeFromText("TEXT"));
    }
    CmObject* created = FClassRegistry::getInstance()->createInstance("FPath");
    ASSERT_NE(created, nullptr);
    // The registry returns the base type, so the cast checks that the name really led to this
    // class.
    auto* fresh = dynamic_cast<FPath*>(created);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isFile());
    EXPECT_EQ(fullText(*fresh), "");
    created->release();
}

// The full-path string holds a path's full text, or a copy of a string.
TEST(FPath, FullPathStringsHoldThePathsFullText)
{
    const struct
    {
        const char* what;
        FPath path;
        const char* full;
    } cases[] = {
        {"file", FPath("b.txt", "/a/", FPath::kFile), "/a/b.txt"},
        {"folder", FPath("b", "/a/", FPath::kFolder), "/a/b"},
        {"unnamed", FPath(nullptr, nullptr, FPath::kFile), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FFullPathString full(c.path);
        // The text of an empty path may be null, which EXPECT_STREQ would not treat as equal to
        // "".
        EXPECT_STREQ(full.text() ? full.text() : "", c.full);
    }
    FString text("/x/y");
    FFullPathString copy(text);
    EXPECT_STREQ(copy.text(), "/x/y");
    // This compares pointers, not text: the copy must have a buffer of its own.
    EXPECT_NE(copy.text(), text.text());
}

TEST(FPath, Extensions)
{
    struct
    {
        const char* name;
        bool found;
        const char* extension;
        const char* stem;
    } cases[] = {
        {"archive.tar.gz", true, "gz", "archive.tar"},
        {"My File.with space", false, "", "My File.with space"},
        {".hidden", true, "hidden", ""},
        {"noext", false, "", "noext"},
        {"trailing.", true, "", "trailing"},
        {"a b.c", true, "c", "a b"},  // a space before the dot is fine
    };
    for (const auto& c : cases)
    {
        FPath path(c.name, "/", FPath::kFile);
        // Starts with a marker text, because a search that finds nothing must leave the caller's
        // string alone.
        FTypes::String extension("unchanged");
        EXPECT_EQ(path.getExtension(extension), c.found) << c.name;
        EXPECT_STREQ(extension.text() ? extension.text() : "", c.found ? c.extension : "unchanged") << c.name;
        FTypes::String stem;
        EXPECT_TRUE(path.getNameWithoutExtension(stem, false));
        EXPECT_STREQ(stem.text() ? stem.text() : "", c.stem) << c.name;
    }

    // With a valid file type only its own extension counts, in any case.
    FPath typed("Song.AIF", "/", FPath::kFile);
    typed.setFileType(FFileType("AIFF", "AIFF", "aif"));
    FTypes::String extension;
    EXPECT_TRUE(typed.getExtension(extension));
    // Matching "aif" ignores case, but the result is cut from the name and keeps its capitals.
    EXPECT_STREQ(extension.text(), "AIF");
    typed.setName("Song.wav");
    EXPECT_FALSE(typed.getExtension(extension));
    FTypes::String stem;
    // With true the file type's rule applies: ".wav" is not this type's extension, so the name
    // stays whole. With false the part after the dot goes whatever the type is.
    typed.getNameWithoutExtension(stem, true);
    EXPECT_STREQ(stem.text(), "Song.wav");
    typed.getNameWithoutExtension(stem, false);
    EXPECT_STREQ(stem.text(), "Song");
    typed.setFileType(FFileType("Spaced", nullptr, "with space"));
    typed.setName("My File.with space");
    // The space after the dot would normally rule an extension out, but a match with the type's
    // own extension comes first.
    EXPECT_TRUE(typed.getExtension(extension));  // matching it is enough
}

TEST(FPath, DetectsTheFileTypeFromTheName)
{
    FPath path("Take.WAV", "/", FPath::kFile);
    // This getter can change the path: an invalid record is detected from the name and stored
    // before the reference is returned. "Take.WAV" gives the lower-case "wav".
    FFileType& type = path.getFileType();  // invalid: detected first
    EXPECT_STREQ(type.getExtension().text(), "wav");
    EXPECT_STREQ(type.getUnixType().text(), "wav");

    FPath bare("README", "/", FPath::kFile);
    EXPECT_STREQ(bare.getFileType().getExtension().text(), "???");

    FPath folder("Samples", "/", FPath::kFolder);
    EXPECT_STREQ(folder.getFileType().getName().text(), "Directory");
    // A folder gets the name "Directory" but no valid type, so code that needs to know about a
    // folder cannot rely on isValid.
    EXPECT_FALSE(folder.getFileType().isValid());  // nothing else is touched
}

TEST(FPath, IsInsideComparesTextPrefixes)
{
    FPath folder("b", "/a/", FPath::kFolder);
    struct
    {
        const char* text;
        bool inside;
    } cases[] = {
        {"/a/b/c", true}, {"/a/bc", true}, {"/a/b", true}, {"/a/", false}, {"/A/b/c", false}, {"/x/a/b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FPath::FPathFromString(c.text, FPath::kFile).isInside(folder), c.inside) << c.text;

    // The argument must be a folder with some text. An empty prefix would otherwise match every
    // path.
    FPath notAFolder("b", "/a/", FPath::kFile);
    EXPECT_FALSE(FPath::FPathFromString("/a/b/c", FPath::kFile).isInside(notAFolder));
    FPath empty(nullptr, nullptr, FPath::kFolder);
    EXPECT_FALSE(FPath::FPathFromString("/a", FPath::kFile).isInside(empty));
}

TEST(FPath, EqualityAndHash)
{
    FPath a("n", "/d/", FPath::kFile);
    FPath b("n", "/d/", FPath::kFolder);
    FPath c("N", "/d/", FPath::kFile);
    // Folder and name are compared one by one, so "/d/" with "n" differs from "/" with "d/n",
    // although both read "/d/n". The type is left out of the comparison.
    FPath split("d/n", "/", FPath::kFile);  // same full text, other split
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));  // case-sensitive
    EXPECT_FALSE(a.isEqual(split));
    FFileType notAPath;
    // An object of another class is simply unequal.
    EXPECT_FALSE(a.isEqual(notAPath));

    FPath high("\xE9t\xE9", "/\xC3\xA9/", FPath::kFile);  // bytes above 0x7F count as negative
    FPath highToo(high);
    // For these sizes only two things are checked: equal paths agree, and the result stays below
    // size. The sizes run from 1, where just 0 is possible, up to the largest 32-bit value.
    for (uint32_t size : {1u, 2u, 7u, 64u, 101u, 4096u, 65521u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    {
        EXPECT_EQ(a.hash(size), b.hash(size)) << size;
        EXPECT_EQ(high.hash(size), highToo.hash(size)) << size;
        EXPECT_LT(high.hash(size), size);
    }
    // A size of 0 has no remainder to take, so the result is fixed at 0.
    EXPECT_EQ(a.hash(0), 0u);
    // h = (h * 64 + c) mod size over "/d/" then "n", c signed.
    uint32_t expected = 0;
    // Worked through for size 1000: '/' is 47; 47 * 64 + 100 = 3108 gives 108; 108 * 64 + 47 =
    // 6959 gives 959; 959 * 64 + 110 = 61486 gives 486.
    for (char ch : std::string("/d/n"))
        expected = (expected * 64u + static_cast<uint32_t>(static_cast<int8_t>(ch))) % 1000u;
    EXPECT_EQ(a.hash(1000), expected);
    uint32_t negative = 0;
    // Here the sign matters: 0xC3 counts as -61, so the second step is 47 * 64 - 61 = 2947, which
    // gives 947. Reading the byte as 195 would give 203 instead.
    for (char ch : std::string("/\xC3\xA9/\xE9t\xE9"))
        negative = (negative * 64u + static_cast<uint32_t>(static_cast<int8_t>(ch))) % 1000u;
    EXPECT_EQ(high.hash(1000), negative);
}

// Japanese as the user-interface language, restored afterwards.
class JapaneseLanguage : public ILanguageService
{
public:
    // setService returns the service it replaces, and the destructor puts that one back. Scopes of
    // this kind must therefore end in the reverse order of their start.
    JapaneseLanguage() : previous(ULanguageInfo::setService(this)) {}
    ~JapaneseLanguage() { ULanguageInfo::setService(previous); }
    int32_t getLanguage() override { return ULanguageInfo::kJapanese; }
    int32_t detectSystemLanguage() override { return ULanguageInfo::kJapanese; }
    const char* lookupTranslation(const char* text) override { return text; }

private:
    ILanguageService* previous;
};

TEST(FPath, TrailBytesAreNeverSeparatorsOrDots)
{
    // "\x81" is a lead byte in Shift-JIS; the byte after it belongs to it.
    FPath english("ab\x81.x", "/", FPath::kFile);
    FTypes::String extension;
    EXPECT_TRUE(english.getExtension(extension));
    // Before the Japanese service is installed, 0x81 is a character of its own, so the '/' after
    // it separates and the dot after it starts an extension.
    FPath englishAscending("n", "/a/b\x81/", FPath::kFile);
    englishAscending.ascend();
    EXPECT_STREQ(englishAscending.getName(), "b\x81");

    // From here to the end of the test the same bytes are read as Shift-JIS, so the cases above
    // have to run first.
    JapaneseLanguage japanese;
    FPath path("ab\x81.x", "/", FPath::kFile);
    // The only dot in the name is now the second half of a character.
    EXPECT_FALSE(path.getExtension(extension));
    path.setName("a\x81.b.c");
    EXPECT_TRUE(path.getExtension(extension));
    // The first dot belongs to the character started by 0x81; the second stands alone and begins
    // the extension.
    EXPECT_STREQ(extension.text(), "c");

    path.setFolder("/q\x81/");  // ends with a two-byte character
    // The last '/' is part of a character, so the text does not yet end in a separator and one is
    // added.
    EXPECT_STREQ(path.getFolder(), "/q\x81//");

    // The folder text's last '/' is a trail byte: nothing to strip.
    FPath ascending("n", "/a/b\x81/", FPath::kFile);
    EXPECT_TRUE(ascending.ascend());
    EXPECT_STREQ(ascending.getFolder(), "/a/");
    // The search for a separator passes over the trail byte and stops at the '/' after "a", so the
    // whole two-byte character moves into the name.
    EXPECT_STREQ(ascending.getName(), "b\x81/");

    // setFromString works byte by byte.
    FPath parsed = FPath::FPathFromString("/a/b\x81/c", FPath::kFile);
    // The split falls after 0x81 even while Japanese is active, so a text and a path built from
    // parts can divide differently.
    EXPECT_STREQ(parsed.getFolder(), "/a/b\x81/");
    EXPECT_STREQ(parsed.getName(), "c");
}

TEST(FPath, InterfaceFace)
{
    FPath* path = new FPath("name.txt", "/folder/", FPath::kFile);
    IPath2* face = nullptr;
    ASSERT_EQ(path->queryInterface(IPath2::iid, reinterpret_cast<void**>(&face)), kResultOk);
    IPath* first = nullptr;
    ASSERT_EQ(face->queryInterface(IPath::iid, reinterpret_cast<void**>(&first)), kResultOk);
    // Both interfaces share one address, so a pointer to IPath2 serves as an IPath without
    // adjustment.
    EXPECT_EQ(static_cast<IPath*>(face), first);
    // One reference from new and one from each queryInterface call. Releasing first and face
    // brings the count back to 1, and the last release ends the object.
    EXPECT_EQ(path->getRefCount(), 3);
    first->release();

    char buffer[IPath::kTextBufferSize];
    EXPECT_EQ(face->getPath(buffer), kResultOk);
    EXPECT_STREQ(buffer, "/folder/name.txt");
    face->getName(buffer);
    EXPECT_STREQ(buffer, "name.txt");
    face->getFolder(buffer);
    EXPECT_STREQ(buffer, "/folder/");
    face->getNameWithoutExtension(buffer);
    EXPECT_STREQ(buffer, "name");

    int32_t type = -7;
    EXPECT_EQ(face->getType(&type), kResultOk);
    EXPECT_EQ(type, 0);
    path->setType(5);  // a type outside 0..3 leaves the answer alone
    // Set again because the earlier call has overwritten the marker.
    type = -7;
    face->getType(&type);
    EXPECT_EQ(type, -7);

    EXPECT_EQ(face->setPath("/x/y/", 9), kResultOk);  // unknown type codes: file
    face->getPath(buffer);
    // The closing '/' is dropped although the path ends up a file.
    EXPECT_STREQ(buffer, "/x/y");
    EXPECT_TRUE(path->isFile());
    face->descend("z", 1);
    EXPECT_TRUE(path->isFolder());
    face->getPath(buffer);
    EXPECT_STREQ(buffer, "/x/y/z");
    // "/x/y/z" goes to "/x/y", "/x" and "/". The fourth call has nowhere to go, where
    // FPath::ascend returns false, but the interface still reports success, so callers cannot use
    // the result to detect the root.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(face->ascend(), kResultOk);  // the last one at the root: still 0
    face->getPath(buffer);
    EXPECT_STREQ(buffer, "/");
    face->setName("song.aif");

    FileTypeRecord record{};
    EXPECT_EQ(face->getFileType(&record), kResultOk);  // folder: named, not detected
    EXPECT_STREQ(record.name, "Directory");
    // The braces clear the other fields, so only the extension and the name are given.
    FileTypeRecord in{};
    std::strcpy(in.dosType, "aif");
    std::strcpy(in.name, "AIFF File");
    face->setFileType(&in);
    // The path is still a folder, yet the record that was set is returned and not replaced by
    // "Directory".
    EXPECT_STREQ(path->getFileType().getName().text(), "AIFF File");
    EXPECT_EQ(face->makeUnique(), kResultOk);
    // The name already ends in "aif", so nothing is added; the clone below still reads
    // "/song.aif".
    EXPECT_EQ(face->appendExtension(true), kResultOk);

    IPath* copy = nullptr;
    ASSERT_EQ(face->clone(&copy), kResultOk);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, static_cast<IPath*>(face));
    copy->getPath(buffer);
    EXPECT_STREQ(buffer, "/song.aif");
    EXPECT_EQ(copy->release(), 0);  // the caller held the only reference

    EXPECT_EQ(face->release(), 1);
    path->release();
}

TEST(FPath, InterfaceCopiesAreBounded)
{
    // The path lives on the stack, so the interface pointer is only borrowed and is not released.
    FPath path;
    IPath2* face = path.getInterface();
    char extension[IPath2::kExtensionBufferSize];
    // 31 characters and the terminator fit. With 32 the call fails instead of shortening, since a
    // cut extension would be a different one; path and name texts, by contrast, are cut.
    path.setName(("n." + std::string(31, 'e')).c_str());
    EXPECT_EQ(face->getExtension(extension), kResultOk);
    EXPECT_EQ(std::string(extension), std::string(31, 'e'));
    path.setName(("n." + std::string(32, 'e')).c_str());
    EXPECT_EQ(face->getExtension(extension), kResultFalse);
    path.setName("none");
    EXPECT_EQ(face->getExtension(extension), kResultFalse);

    // A 2000-character path: 1023 characters and a terminator, no more.
    const std::string longName(2000 - 1, 'n');
    path.setFromString(("/" + longName).c_str(), FPath::kFile);
    // The 64 extra bytes are filled with 'X', so a write past the 1024 allowed bytes would show at
    // index 1024.
    char buffer[IPath::kTextBufferSize + 64];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(face->getPath(buffer), kResultOk);
    EXPECT_EQ(std::strlen(buffer), 1023u);
    EXPECT_EQ(buffer[1024], 'X');
    EXPECT_EQ(std::string(buffer), ("/" + longName).substr(0, 1023));
    // Filled again so that text left by getPath cannot pass for the result of getName.
    std::memset(buffer, 'X', sizeof buffer);
    face->getName(buffer);
    EXPECT_EQ(std::strlen(buffer), 1023u);
    EXPECT_EQ(buffer[1024], 'X');
    // The name has no dot, so the stem is the complete 1999-character name and is cut to 1023 as
    // well.
    face->getNameWithoutExtension(buffer);
    EXPECT_EQ(std::strlen(buffer), 1023u);

    // With no place to write to, the calls report a bad argument instead of writing.
    EXPECT_EQ(face->getPath(nullptr), kInvalidArgument);
    EXPECT_EQ(face->getType(nullptr), kInvalidArgument);
    EXPECT_EQ(face->clone(nullptr), kInvalidArgument);
}

}  // namespace
