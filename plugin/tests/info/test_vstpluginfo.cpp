// The plug-in information record: its attribute form and the edges of
// reading it, the XML file written and read back, finding the file in a
// skin folder or a packed skin, and the class records archives create it by.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/info/vstpluginfo.h"
#include "plugin/streams/vstpath.h"
#include "plugin/tests/streams/streamtesthelpers.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using streamtest::readFile;
using streamtest::writeFile;

// The first character lands in the highest byte, so "QtNi" gives 0x51744E69. The cast to an
// unsigned byte matters for characters above 0x7F: as a negative char, 0x80 in the third place
// would set every bit above it. Four characters are read without looking at the length.
constexpr int32_t fourCharacters(const char* code)
{
    return int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                   uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
}

const char* kClassIdText = "{0123ABCD-4567-89EF-0011-223344556677}";

// The return value is ignored, so a missing name and an empty one both come out as "". An empty
// FString may give a null text, which std::string cannot take.
std::string nameAt(const VSTPluginInfo& info, int32_t kind, int32_t index)
{
    FString name;
    info.getOutputName(kind, index, name);
    return name.text() ? name.text() : "";
}

// A record with every value set away from its default.
void fill(VSTPluginInfo& info)
{
    info.uniqueId = fourCharacters("QtNi");
    // The angle brackets, ampersand and quotes have to be escaped in the XML file; written raw
    // they would break the markup. The ampersand in the first link below does the same for a list
    // entry.
    info.effectName = "Orvelune <Grand> & \"Upright\"";
    info.effectAppName = "Orvelune";
    info.skinDefine = "PIANO";
    info.helpFileName = "manual.pdf";
    // 0 is a real count here and differs from the default of -1, so a writer that left zeros out
    // would be noticed.
    info.numMonoOutputs = 0;
    info.numStereoOutputs = 8;
    info.num51Outputs = 2;
    // 442.125 is exact in binary, since 0.125 is 1/8. It can go through decimal text and still
    // pass the exact comparison in expectEqual.
    info.masterTuneCenterHz = 442.125;
    info.defaultCategory = 3;
    info.receiveMidiCC = 0;
    ASSERT_TRUE(info.classId.fromRegistryString(kClassIdText));
    ASSERT_TRUE(info.editorClassId.fromRegistryString("{FFEEDDCC-BBAA-9988-7766-554433221100}"));
    info.menuTitle = "Pianos";
    info.addLink("Home", "https://example.invalid/?a=1&b=2");
    info.addLink("Manual", "file:///Docs/manual.pdf");
    info.stereoOutputNames.append(new CmString("Main"));
    info.stereoOutputNames.append(new CmString("Room"));
    info.surroundOutputNames.append(new CmString("Hall 5.1"));
}

// Leaves out the reserved field, which fill does not set either; the clone test checks it by
// itself.
void expectEqual(VSTPluginInfo& read, VSTPluginInfo& written)
{
    EXPECT_EQ(read.uniqueId, written.uniqueId);
    EXPECT_TRUE(read.effectName == written.effectName);
    EXPECT_TRUE(read.effectAppName == written.effectAppName);
    EXPECT_TRUE(read.skinDefine == written.skinDefine);
    EXPECT_TRUE(read.helpFileName == written.helpFileName);
    EXPECT_EQ(read.numMonoOutputs, written.numMonoOutputs);
    EXPECT_EQ(read.numStereoOutputs, written.numStereoOutputs);
    EXPECT_EQ(read.num51Outputs, written.num51Outputs);
    EXPECT_EQ(read.masterTuneCenterHz, written.masterTuneCenterHz);
    EXPECT_EQ(read.defaultCategory, written.defaultCategory);
    EXPECT_EQ(read.receiveMidiCC, written.receiveMidiCC);
    EXPECT_TRUE(read.classId == written.classId);
    EXPECT_TRUE(read.editorClassId == written.editorClassId);
    EXPECT_TRUE(read.menuTitle == written.menuTitle);
    // A difference in count ends the comparison here, before the loop could ask for a link that
    // one of the records lacks.
    ASSERT_EQ(read.links.getCount(), written.links.getCount());
    for (int32_t i = 0; i < written.links.getCount(); ++i)
    {
        auto* a = cmCast<VSTPluginInfo::WebLink>(read.links.at(i));
        auto* b = cmCast<VSTPluginInfo::WebLink>(written.links.at(i));
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->title == b->title && a->url == b->url) << i;
    }
    // fill gives no kind more than two names, so index 2 lies past the end of each list and would
    // show a name added by mistake.
    for (int32_t kind = 0; kind < 3; ++kind)
        for (int32_t index = 0; index < 3; ++index)
            EXPECT_EQ(nameAt(read, kind, index), nameAt(written, kind, index)) << kind << "/" << index;
}

TEST(VSTPluginInfo, NewRecordHasTheDefaults)
{
    VSTPluginInfo info;
    EXPECT_EQ(info.uniqueId, 0);
    EXPECT_TRUE(info.effectName.isEmpty());
    EXPECT_EQ(info.numMonoOutputs, -1);
    EXPECT_EQ(info.numStereoOutputs, -1);
    EXPECT_EQ(info.num51Outputs, -1);
    EXPECT_EQ(info.masterTuneCenterHz, 440.0);
    EXPECT_EQ(info.defaultCategory, -1);
    EXPECT_EQ(info.receiveMidiCC, 1);
    EXPECT_FALSE(info.classId.isSet());
    EXPECT_EQ(info.links.getOwnership(), CmContainer::kOwned);
    // Two calls have to return the same object, so the addresses are compared and not the
    // contents.
    EXPECT_EQ(&VSTPluginInfo::getInstance(), &VSTPluginInfo::getInstance());
}

TEST(VSTPluginInfo, ReadingKeepsOrEmptiesMissingAndMalformedValues)
{
    // classIdChanged also tells whether the class id is set at all, since a new record starts
    // without one. The refused identifiers are one without braces and one whose last group has ten
    // digits in place of twelve. A unique id shorter than four characters is refused as well and
    // leaves the earlier one.
    struct Case
    {
        const char* uniqueId;  // null: the key is missing
        const char* classId;
        int32_t expectedId;
        bool classIdChanged;
    } cases[] = {
        {"QtNi", kClassIdText, fourCharacters("QtNi"), true},
        {"QtNiXY", kClassIdText, fourCharacters("QtNi"), true},            // the first four
        {"\xE9t\x80i", kClassIdText, fourCharacters("\xE9t\x80i"), true},  // unsigned bytes
        {"abc", "0123ABCD-4567-89EF-0011-223344556677", fourCharacters("Prev"), false},
        {"", "{0123ABCD-4567-89EF-0011-2233445566}", fourCharacters("Prev"), false},
        {nullptr, nullptr, fourCharacters("Prev"), false},
    };
    for (const Case& c : cases)
    {
        // The record starts with values of its own, so that keeping a value, emptying it and
        // replacing it can be told apart.
        VSTPluginInfo info;
        info.uniqueId = fourCharacters("Prev");
        info.effectName = "Earlier";
        info.numStereoOutputs = 4;
        info.masterTuneCenterHz = 415.0;
        info.addLink("Old", "https://old.invalid/");
        info.monoOutputNames.append(new CmString("Old"));

        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        // A null pointer leaves the key out of the tree, which is a different case from the empty
        // text two rows earlier.
        if (c.uniqueId)
            tree->setCString("uniqueID", c.uniqueId, true);
        if (c.classId)
            tree->setCString("CLSID", c.classId, true);
        // Reading reports success even when no value could be used; a malformed or missing value
        // is not an error.
        ASSERT_TRUE(info.readFromAttributes(*tree));

        EXPECT_EQ(info.uniqueId, c.expectedId) << (c.uniqueId ? c.uniqueId : "missing");
        EXPECT_EQ(info.classId.isSet(), c.classIdChanged) << (c.classId ? c.classId : "missing");
        // Texts and lists become empty; numbers stay.
        EXPECT_TRUE(info.effectName.isEmpty());
        EXPECT_EQ(info.links.getCount(), 0);
        EXPECT_EQ(info.monoOutputNames.getCount(), 0);
        EXPECT_EQ(info.numStereoOutputs, 4);
        EXPECT_EQ(info.masterTuneCenterHz, 415.0);
    }
}

TEST(VSTPluginInfo, ListsKeepOnlyObjectsOfTheirKind)
{
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    CmRef<VSTPluginInfo::WebLink> link = CmRef<VSTPluginInfo::WebLink>::adopt(new VSTPluginInfo::WebLink("A", "u"));
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("Main"));
    // The same two objects go into both lists in opposite order, so each list has one entry to
    // keep and one to drop.
    tree->appendListObject("links", text.get(), false);
    tree->appendListObject("links", link.get(), false);
    tree->appendListObject("monoOutputNames", link.get(), false);
    tree->appendListObject("monoOutputNames", text.get(), false);

    VSTPluginInfo info;
    ASSERT_TRUE(info.readFromAttributes(*tree));
    ASSERT_EQ(info.links.getCount(), 1);
    EXPECT_EQ(info.findLink("A"), info.links.at(0));
    EXPECT_EQ(info.findLink("B"), nullptr);
    // The text was second in the list and is now at index 0: an object of the wrong kind is left
    // out without leaving a gap.
    EXPECT_EQ(nameAt(info, VSTPluginInfo::kMonoOutputs, 0), "Main");
    EXPECT_EQ(info.monoOutputNames.getCount(), 1);
}

TEST(VSTPluginInfo, OutputNamesByKindAndIndex)
{
    VSTPluginInfo info;
    info.monoOutputNames.append(new CmString("Left"));
    info.monoOutputNames.append(new CmString(""));
    // The second mono name exists but is empty and counts as not found, just like an index past
    // the end. Kinds 1 and 2 are valid with empty lists; 3 and -1 are no kinds at all.
    struct Case
    {
        int32_t kind, index;
        bool found;
        const char* name;
    } cases[] = {
        {0, 0, true, "Left"}, {0, 1, false, ""}, {0, 2, false, ""}, {0, -1, false, ""},
        {1, 0, false, ""},    {2, 0, false, ""}, {3, 0, false, ""}, {-1, 0, false, ""},
    };
    for (const Case& c : cases)
    {
        // The old text shows that a failed lookup empties the result and does not merely leave it
        // alone.
        FString name("stale");
        EXPECT_EQ(info.getOutputName(c.kind, c.index, name), c.found) << c.kind << "/" << c.index;
        EXPECT_STREQ(name.text() ? name.text() : "", c.name);
    }
}

TEST(VSTPluginInfo, ClassRecordsCreateBothClassesAndCloneIsDeep)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    // The nested class is registered under its qualified name but calls itself plain "WebLink", so
    // the name used to create it and the one from getClassName differ.
    CmRef<CmObject> link = CmRef<CmObject>::adopt(registry->createInstance("VSTPluginInfo::WebLink"));
    ASSERT_NE(cmCast<VSTPluginInfo::WebLink>(link.get()), nullptr);
    EXPECT_STREQ(link->getClassName(), "WebLink");
    EXPECT_TRUE(link->isKindOf("WebLink") && link->isKindOf("CmObject"));
    CmRef<CmObject> info = CmRef<CmObject>::adopt(registry->createInstance("VSTPluginInfo"));
    ASSERT_NE(cmCast<VSTPluginInfo>(info.get()), nullptr);
    EXPECT_STREQ(info->getClassName(), "VSTPluginInfo");

    VSTPluginInfo original;
    fill(original);
    // Set by hand because fill leaves this field alone and expectEqual does not compare it.
    original.reserved = 77;
    CmRef<VSTPluginInfo> copy = CmRef<VSTPluginInfo>::adopt(static_cast<VSTPluginInfo*>(original.clone()));
    expectEqual(*copy, original);
    EXPECT_EQ(copy->reserved, 77u);
    // Equal contents would also pass with shared list objects, where a change to the copy would
    // reach the original. Different addresses rule that out.
    EXPECT_NE(copy->links.at(0), original.links.at(0)) << "links are copied, not shared";
    EXPECT_NE(copy->stereoOutputNames.at(0), original.stereoOutputNames.at(0));
}

class VSTPluginInfoFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        // The file system instance must exist before a test begins; finding it missing here stops
        // the test before any path is used.
        ASSERT_NE(FFileSystem::instance, nullptr);
        // Packed skins open through the resource archive's handler, which
        // the program's start-up registers; no start-up may have run yet.
        ASSERT_TRUE(registerResourceFileType());
    }

    // The XML text of a filled record written to a file.
    std::string writtenText()
    {
        VSTPluginInfo info;
        fill(info);
        const std::string path = scratch.at("written.xml");
        // EXPECT and not ASSERT, because an ASSERT needs a function that returns void. After a
        // failed write the caller gets whatever can be read from the path.
        EXPECT_TRUE(info.writeXmlFile(VstPath(path.c_str())));
        return readFile(path);
    }

    orvtest::TempFolder scratch;
};

TEST_F(VSTPluginInfoFileTest, WrittenFileIsWellFormedAndReadsBackEqual)
{
    VSTPluginInfo written;
    fill(written);
    const std::string path = scratch.at("Skin/vstpluginfo.xml");
    fs::create_directories(scratch.at("Skin"));
    ASSERT_TRUE(written.writeXmlFile(VstPath(path.c_str())));
    // Needs xmllint on the search path; without it the command's result is not 0 and the test
    // fails. The single quotes keep a path with spaces in one piece.
    const std::string command = "xmllint --noout '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(path);

    VSTPluginInfo read;
    // Only the folder is given, so the name vstpluginfo.xml used for writing has to be the one
    // loadFromSkin looks for.
    FNPath skin = FNPath::FNPathFromNative(scratch.at("Skin").c_str(), FPath::kFolder);
    ASSERT_TRUE(read.loadFromSkin(skin, nullptr));
    expectEqual(read, written);

    // Passes when the write is refused, and also when it succeeds and the file is there. What it
    // rules out is a reported success without a file.
    EXPECT_FALSE(written.writeXmlFile(VstPath(scratch.at("No/Such/Folder/x.xml").c_str())) &&
                 !fs::exists(scratch.at("No/Such/Folder/x.xml")));
    EXPECT_FALSE(written.writeXmlFile(VstPath()));
}

TEST_F(VSTPluginInfoFileTest, OnlyARootedDocumentIsRead)
{
    const std::string good = writtenText();
    std::string otherRoot = good;
    // With the closing bracket in the search text, only places where the name ends a tag are
    // found. Both names have 13 characters, so nothing else moves, and a replaced place no longer
    // matches, which lets the search go on from the same position and come to an end.
    for (size_t at = otherRoot.find("VSTPluginInfo>"); at != std::string::npos;
         at = otherRoot.find("VSTPluginInfo>", at))
        otherRoot.replace(at, 13, "SomethingElse");
    // The half document breaks off before its root is closed, and the name with an X added shows
    // that a root which merely begins with the right name is not enough.
    struct Case
    {
        std::string text;
        bool readable;
    } cases[] = {
        {otherRoot, false},
        {good.substr(0, good.size() / 2), false},
        {"not xml at all", false},
        {"", false},
        {"<VSTPluginInfoX></VSTPluginInfoX>", false},
        // A declaration and a comment may come before the root; an empty
        // record empties the texts and keeps the numbers.
        {"<?xml version=\"1.0\"?>\n<!-- info -->\n<VSTPluginInfo>\r</VSTPluginInfo>\r", true},
    };
    for (const Case& c : cases)
    {
        VSTPluginInfo info;
        // A refused document must leave the record as it was, while a readable one without a name
        // empties this text. One flag therefore gives the expected result for both checks below.
        info.effectName = "Kept";
        info.uniqueId = 5;
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        ASSERT_EQ(stream->write(c.text.data(), int64_t(c.text.size())), int64_t(c.text.size()));
        // Writing leaves the position at the end, where a reader would find nothing.
        stream->seek(0, 0);
        EXPECT_EQ(info.readXmlStream(stream.get()), c.readable) << c.text.substr(0, 60);
        EXPECT_EQ(info.effectName.isEmpty(), c.readable) << c.text.substr(0, 60);
        EXPECT_EQ(info.uniqueId, 5);
    }
}

TEST_F(VSTPluginInfoFileTest, FindsTheFileInASkinFolder)
{
    const std::string xml = writtenText();
    // The search covers the skin folder and the folders directly inside it, so a file two levels
    // down is not found. A named sub-folder narrows the search to itself: asking for "A" does not
    // fall back on the file in "B".
    struct Case
    {
        const char* name;
        std::vector<std::string> files;  // the skin's files holding the record
        std::vector<std::string> folders;
        const char* subFolder;
        bool found;
    } cases[] = {
        {"root", {"vstpluginfo.xml"}, {"A", "B"}, nullptr, true},
        {"second sub-folder", {"B/vstpluginfo.xml"}, {"A", "B"}, nullptr, true},
        {"named sub-folder", {"B/vstpluginfo.xml"}, {"A", "B"}, "B", true},
        {"named sub-folder without the file", {"B/vstpluginfo.xml"}, {"A", "B"}, "A", false},
        {"nowhere", {}, {"A", "B"}, nullptr, false},
        {"only deeper", {"A/Deep/vstpluginfo.xml"}, {"A/Deep"}, nullptr, false},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        // Each case gets a folder of its own, Skin1, Skin2 and so on, so that no file from an
        // earlier case can be found.
        const std::string skin = scratch.at("Skin" + std::to_string(++round));
        // The folders are made even where no file goes into them, so the search has to pass an
        // empty "A" before it reaches "B".
        for (const std::string& folder : c.folders)
            fs::create_directories(skin + "/" + folder);
        // Files that are not folders at the root do not stop the walk.
        ASSERT_TRUE(writeFile(skin + "/skin.xml", "<skin/>"));
        for (const std::string& file : c.files)
            ASSERT_TRUE(writeFile(skin + "/" + file, xml));
        VSTPluginInfo info;
        FNPath path = FNPath::FNPathFromNative(skin.c_str(), FPath::kFolder);
        EXPECT_EQ(info.loadFromSkin(path, c.subFolder), c.found) << c.name;
        // A failed search leaves the new record untouched, with its unique id still 0.
        EXPECT_EQ(info.uniqueId, c.found ? fourCharacters("QtNi") : 0) << c.name;
    }
}

// A packed skin: a resource file (version 1, entries stored as they are)
// holding the given files at its root.
std::string packedSkin(const std::vector<std::pair<std::string, std::string>>& files)
{
    // Appends the number with its lowest byte first, whatever the byte order of the machine: 25
    // becomes the bytes 25, 0, 0, 0.
    auto int32 = [](std::string& out, int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out += char(uint32_t(value) >> shift & 0xFF);
    };
    std::string data = "Morvalden Resource File\r\n";
    std::string records;
    for (const auto& [name, content] : files)
    {
        int32(records, 2);
        // The offset is the length of the data so far, so it has to be taken before the content is
        // appended. The heading has 25 bytes, so the first file starts at 25; after the seven
        // bytes of "<skin/>" the second starts at 32.
        int32(records, int32_t(data.size()));
        int32(records, int32_t(content.size()));
        records += name;
        // The zero byte ends the name; the records have no length field for it.
        records += '\0';
        data += content;
    }
    // The records can follow only when all contents are in place. The length of the records and
    // the number of files come after them, so a reader can work back from the end of the file to
    // the first record.
    data += records;
    int32(data, int32_t(records.size()));
    int32(data, int32_t(files.size()));
    int32(data, 16);
    return data + "KBWF";
}

TEST_F(VSTPluginInfoFileTest, ReadsThePackedSkinAndRefusesOtherFiles)
{
    const std::string xml = writtenText();
    const std::string packed = scratch.at("skin.kbw");
    // The wanted file is the second entry, so it has to be found by name and not by being first.
    ASSERT_TRUE(writeFile(packed, packedSkin({{"skin.xml", "<skin/>"}, {"vstpluginfo.xml", xml}})));
    VSTPluginInfo info;
    FNPath path = FNPath::FNPathFromNative(packed.c_str(), FPath::kFile);
    ASSERT_TRUE(info.loadFromSkin(path, nullptr));
    EXPECT_EQ(info.uniqueId, fourCharacters("QtNi"));
    // fill adds two links, so this shows that the lists come through the packed file as well as
    // the single values.
    EXPECT_EQ(info.links.getCount(), 2);

    // The text file holds a complete, readable record, so it is refused for what kind of file it
    // is and not for its content.
    const std::string plain = scratch.at("notes.txt");
    ASSERT_TRUE(writeFile(plain, xml));
    FNPath notASkin = FNPath::FNPathFromNative(plain.c_str(), FPath::kFile);
    EXPECT_FALSE(info.loadFromSkin(notASkin, nullptr));
}

}  // namespace
