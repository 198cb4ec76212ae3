/*
 * Checks that a tree survives being saved and loaded, both as a binary archive and as attributes
 * carried through XML, and that damaged binary data is refused. Trees are compared as text: one
 * helper flattens a tree into a line per entry, and the round trip expects the same lines back.
 * The damage test finds its targets by searching the written bytes for names and overwriting the
 * numbers beside them, so it depends on the layout of the archive. Further tests cover what is
 * left out of a saved tree and the tree that a file archive builds over its own nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "appframework/trees/gcontainertree.h"
#include "appframework/trees/gtreeiterator.h"
#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/resources/ffilearchive.h"
#include "io/resources/fresourceentry.h"
#include "treetesthelpers.h"

namespace
{

// One line per entry in walk order: depth, display name, ID, flags.
std::vector<std::string> describe(GTree& tree)
{
    std::vector<std::string> lines;
    GTreeIterator it(&tree, 0x09);
    while (!it.isDone())
    {
        GTreeEntry* entry = it.next();
        // The name's text can be null, and a std::string must not be built from a null pointer.
        std::string name = entry->getOwnName().text() ? entry->getOwnName().text() : "";
        // An entry with a model is listed by the model's name behind "=", so "=m" cannot be
        // confused with an entry that is itself named "m".
        if (const GModel* data = cmCast<GModel>(entry->getDataObject()))
            name = std::string("=") + data->getName().text();
        char flags[8];
        std::snprintf(flags, sizeof flags, "%04x", entry->getFlags());
        lines.push_back(std::to_string(entry->getDepth()) + " " + name + " #" + std::to_string(entry->getID()) + " " +
                        flags);
    }
    return lines;
}

// Root / A (expanded) / A1 (data object "m", marked) / A1x ; B
CmRef<GTree> threeLevels()
{
    // IDs follow the order of insertion: A is 1, A1 is 2, A1x is 3 and B is 4. The tests rely on
    // these numbers, so inserting in another order breaks them. The local reference to the model
    // ends on return, while describe still reads the model through its entry.
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kRetainData | GTree::kSorted));
    CmRef<GModel> data = model("m");
    GTreeEntry* a = tree->insertFolder(tree->getRoot(), "A", -1);
    GTreeEntry* a1 = tree->insertEntry(a, data.get(), nullptr, -1);
    tree->insertFolder(a1, "A1x", -1);
    tree->insertFolder(tree->getRoot(), "B", -1);
    tree->setExpanded(a, true);
    a1->setFlag(GTreeEntry::kMarked, true);
    return tree;
}

std::vector<uint8_t> writeBinary(GTree* tree)
{
    FMemoryStream stream;
    FNewArchive writer(&stream, true);
    // A failed write is reported but does not stop the test, and the bytes written so far are
    // still returned. Saving also clears the tree's modified flag.
    EXPECT_TRUE(writer.writeObject(tree));
    return std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize());
}

// The tree read from the bytes, or null.
CmRef<GTree> readBinary(std::vector<uint8_t> bytes)
{
    // The stream works on this function's own copy of the bytes, which outlives both the stream
    // and the reader.
    FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    FNewArchive reader(&stream, false);
    // Adopted before the status is checked, so an object that comes back from a failed read is
    // still released.
    CmRef<CmObject> object = CmRef<CmObject>::adopt(reader.readObject("GTree"));
    if (reader.getStatus() != 0)
        return {};
    // Takes a second reference for the caller, since object gives up its own on return.
    return CmRef<GTree>::retain(cmCast<GTree>(object.get()));
}

// The tree written to its attribute form as XML and read back; null when
// any step fails.
CmRef<GTree> throughAttributes(GTree* tree)
{
    FMemoryStream text;
    {
        // The writer ends with this block, before the stream is rewound, and the reading side
        // starts from an attribute set of its own.
        FAttributes attributes;
        FXmlArchive writer(&text, true);
        if (!tree->writeToAttributes(attributes) || !writer.writeAttributes("Tree", &attributes))
            return {};
    }
    text.rewind();
    // This form fills a tree that already exists, whereas readObject in the binary form creates
    // the object itself.
    CmRef<GTree> read = CmRef<GTree>::adopt(new GTree);
    FAttributes attributes;
    FXmlArchive reader(&text, false);
    if (!reader.readAttributes("Tree", &attributes) || !read->readFromAttributes(attributes))
        return {};
    return read;
}

size_t find(const std::vector<uint8_t>& bytes, const std::string& text)
{
    // The stored text ends with its terminator.
    const char* chars = text.c_str();
    // Including the terminator makes the match end where the name ends: "GTree" is not found
    // inside "GTreeEntry". When nothing matches, the test fails and the result is bytes.size(),
    // which is not a valid index.
    auto at = std::search(bytes.begin(), bytes.end(), chars, chars + text.size() + 1);
    EXPECT_NE(at, bytes.end()) << text;
    return size_t(at - bytes.begin());
}

void putInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value, const std::vector<uint8_t>& probe)
{
    // The stream's byte order is whatever wrote `probe` (the ID 3 of A1x).
    const bool bigEndian = probe[3] == 3;
    for (int32_t i = 0; i < 4; i++)
        bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (bigEndian ? 24 - 8 * i : 8 * i));
}

TEST(TreeArchives, BinaryAndAttributeFormsRoundTrip)
{
    CmRef<GTree> tree = threeLevels();
    const std::vector<std::string> expected = {
        "0 Root #0 0262", "1 A #1 0272", "2 =m #2 0267", "3 A1x #3 0262", "1 B #4 0262",
    };
    ASSERT_EQ(describe(*tree), expected);
    // Checked before saving; otherwise finding the flag clear after the save would prove nothing.
    EXPECT_TRUE(tree->getFlags() & GTree::kModified);

    CmRef<GTree> binary = readBinary(writeBinary(tree.get()));
    ASSERT_TRUE(binary);
    EXPECT_FALSE(tree->getFlags() & GTree::kModified) << "saving clears the modified flag";

    CmRef<GTree> attributed = throughAttributes(tree.get());
    ASSERT_TRUE(attributed);

    for (GTree* read : {binary.get(), attributed.get()})
    {
        EXPECT_EQ(describe(*read), expected);
        // An exact comparison, so a freshly read tree must not count as modified either.
        EXPECT_EQ(read->getFlags(), GTree::kRetainData | GTree::kSorted);
        EXPECT_EQ(read->getRoot()->getParent(), read);
        // The highest saved ID is 4 (B), so the next entry gets 5.
        EXPECT_EQ(read->insertFolder(read->getRoot(), "next", -1)->getID(), 5) << "highest saved ID + 1";
    }
}

TEST(TreeArchives, NoEntryReadsBackOpen)
{
    // A open with its children kept, B open, both saved so; each form reads
    // them back closed.
    CmRef<GTree> tree = threeLevels();
    GTreeEntry* a = tree->getRoot()->childAt(0);
    GTreeEntry* b = tree->getRoot()->childAt(1);
    a->setFlag(GTreeEntry::kOpen, true);
    b->setFlag(GTreeEntry::kOpen, true);

    CmRef<GTree> binary = readBinary(writeBinary(tree.get()));
    CmRef<GTree> attributed = throughAttributes(tree.get());
    ASSERT_TRUE(attributed);
    struct Case
    {
        const char* what;
        GTree* read;
    };
    for (const Case& c : {Case{"binary", binary.get()}, Case{"attributes", attributed.get()}})
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.read);
        for (int32_t index = 0; index < 2; index++)
        {
            GTreeEntry* entry = c.read->getRoot()->childAt(index);
            ASSERT_NE(entry, nullptr);
            EXPECT_FALSE(entry->hasFlag(GTreeEntry::kOpen)) << index;
        }
        EXPECT_TRUE(c.read->getRoot()->childAt(0)->hasFlag(GTreeEntry::kExpanded)) << "A stays expanded";
    }
}

TEST(TreeArchives, DamagedArchivesFailWithoutLeaks)
{
    CmRef<GTree> tree = threeLevels();
    const std::vector<uint8_t> good = writeBinary(tree.get());
    // Skips the three letters and the terminator to reach the ID stored right after the name.
    const size_t a1xID = find(good, "A1x") + 4;
    const std::vector<uint8_t> probe(good.begin() + long(a1xID), good.begin() + long(a1xID) + 4);
    // The untouched bytes must load, or the failures below would say nothing about the damage.
    ASSERT_TRUE(readBinary(good));

    // Tries each shorter length from 0 to one byte less than the whole, so a cut at any position
    // has to be noticed.
    for (size_t length = 0; length < good.size(); length++)
        EXPECT_FALSE(readBinary(std::vector<uint8_t>(good.begin(), good.begin() + long(length)))) << length;

    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
    };
    // The child count of A1x sits before its name (int32 length, then text).
    const size_t a1xCount = find(good, "A1x") - 8;
    const Case cases[] = {
        {"child count beyond the stream", a1xCount, 1000000},
        {"negative child count", a1xCount, -1},
        {"negative ID", a1xID, -7},
        {"ID leaving no next ID", a1xID, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        putInt32(bytes, c.at, c.value, probe);
        EXPECT_FALSE(readBinary(bytes)) << c.what;
    }
    // The largest ID that is accepted: the next one, 0x7FFFFFFF, still fits an int32_t. An entry
    // already holding 0x7FFFFFFF was refused above.
    std::vector<uint8_t> highest = good;
    putInt32(highest, a1xID, 0x7FFFFFFE, probe);
    CmRef<GTree> read = readBinary(highest);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getLastID(), 0x7FFFFFFE);

    // Class versions follow the class names in the archive.
    struct Version
    {
        const char* className;
        uint8_t version;
    };
    for (const Version& v : {Version{"GTreeEntry", 0}, Version{"GTreeEntry", 9}, Version{"GTree", 9}})
    {
        std::vector<uint8_t> bytes = good;
        // The version starts after the name and its terminator, for "GTree" 5 + 1 bytes past the
        // match. Both of its bytes are overwritten.
        const size_t at = find(bytes, v.className) + std::strlen(v.className) + 1;
        bytes[at] = 0;
        bytes[at + 1] = v.version;
        EXPECT_FALSE(readBinary(bytes)) << v.className << " version " << int(v.version);
    }
}

TEST(TreeArchives, ContainerTreeDoesNotReadItsFlagsBack)
{
    CmRef<GContainerTree> tree = CmRef<GContainerTree>::adopt(new GContainerTree("Root", nullptr, GTree::kSorted));
    tree->insertFolder(tree->getRoot(), "child", -1);
    CmRef<GTree> read = readBinary(writeBinary(tree.get()));
    ASSERT_TRUE(read);
    // The archive restores the class that was saved, although the reader asked for a GTree.
    EXPECT_TRUE(read->isClass("GContainerTree"));
    // The tree was created with kSorted, yet comes back with no flags, while its child survives.
    EXPECT_EQ(read->getFlags(), 0u);
    EXPECT_EQ(read->getRoot()->countChildren(), 1);
}

TEST(TreeArchives, LoadedChildrenAreNotSaved)
{
    CmRef<GModel> top = model("top");
    CmRef<GModel> child = model("child");
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree(nullptr, top.get(), 0));
    CmRef<RecordingInformer> informer = CmRef<RecordingInformer>::adopt(new RecordingInformer(tree.get()));
    informer->children[top.get()] = {child.get()};
    // The child now comes from the informer rather than from an insert, which is what keeps it out
    // of both saved forms.
    ASSERT_TRUE(tree->loadChildren(tree->getRoot()));

    FAttributes attributes;
    ASSERT_TRUE(tree->writeToAttributes(attributes));
    EXPECT_EQ(attributes.getObject("Root"), nullptr);

    CmRef<GTree> read = readBinary(writeBinary(tree.get()));
    ASSERT_TRUE(read) << "a tree saved without its loaded root reads back with an empty root";
    EXPECT_FALSE(read->getRoot()->hasChildren());
}

// An archive whose opening builds a root node, as a format subclass does.
class OpenedArchive : public FFileArchive
{
public:
    bool open() override
    {
        setRoot(new FResourceEntry(true));
        return true;
    }
};

TEST(TreeArchives, FileArchivesMakeTheirTreeModelHere)
{
    CmRef<OpenedArchive> archive = CmRef<OpenedArchive>::adopt(new OpenedArchive);
    ASSERT_TRUE(archive->open());
    GTree* tree = cmCast<GTree>(archive->getTree());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getFlags(), 4u);
    // The root entry shows the archive's own root node as its data object.
    EXPECT_EQ(tree->getRoot()->getDataObject(), archive->getRoot());
    // Comparing with nullptr passes only for a null pointer; an empty name would fail.
    EXPECT_STREQ(tree->getRoot()->getName(), nullptr);
    EXPECT_STREQ(tree->getEntryName(tree->getRoot()), nullptr) << "no informer names the node";
}

}  // namespace
