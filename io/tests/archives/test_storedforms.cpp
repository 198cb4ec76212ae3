// The stored forms of file-type records and memory streams.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/filetypes/ffiletype.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "io/archives/fnewarchive.h"
#include "io/paths/fnpath.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Copies everything from the start of the stream up to its size. The read position plays no part,
// so tests can call this straight after a write without rewinding. An empty stream gives an empty
// vector.
Bytes bytesOf(const FMemoryStream& stream)
{
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// Writing leaves the position behind the last byte. The rewind puts it back at 0, so an archive
// opened on the stream next reads the form from its first byte.
void fill(FMemoryStream& stream, const Bytes& bytes)
{
    stream.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.rewind();
}

// text() may be null, and building a std::string from a null pointer is undefined, so null becomes
// "". A null text and an empty one therefore compare equal in these tests.
std::string str(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

// Writes a record, compares the bytes one by one, then reads them into a record that already holds
// other values. This shows which fields the form replaces and which it leaves alone.
TEST(StoredForms, FileTypeArchiveFormKeepsAllButTheMimeTypes)
{
    FFileType type("Wave File", "WAVE", "wav", "wave", "audio/wav", "audio/x-wav");
    FMemoryStream stream;
    TestArchive writer(&stream, true);
    ASSERT_TRUE(type.writeToArchive(writer));
    // After the four-byte Mac type come extension, Unix type and name, each as a four-byte length
    // and the characters. The length counts the closing zero: "wav" stores 4 and "Wave File"
    // stores 10. The whole form is 4 + 8 + 9 + 14 = 35 bytes.
    const Bytes expected = {
        'E', 'V', 'A', 'W',                                                  // 'WAVE', least significant byte first
        4,   0,   0,   0,   'w', 'a', 'v', 0,                                //
        5,   0,   0,   0,   'w', 'a', 'v', 'e', 0,                           //
        10,  0,   0,   0,   'W', 'a', 'v', 'e', ' ', 'F', 'i', 'l', 'e', 0,  //
    };
    EXPECT_EQ(bytesOf(stream), expected);

    stream.rewind();
    TestArchive reader(&stream, false);
    // Each field starts with a value that differs from the stored one, so a field the reader
    // skipped would show up as "old".
    FFileType back("old", "OLD ", "old", "old", "old/old", "old/older");
    ASSERT_TRUE(back.readFromArchive(reader));
    EXPECT_EQ(back.getMacType(), FFileType::codeFromText("WAVE"));
    EXPECT_EQ(str(back.getExtension()), "wav");
    EXPECT_EQ(str(back.getUnixType()), "wave");
    EXPECT_EQ(str(back.getName()), "Wave File");
    // Not part of the stored form: what the record held stays.
    EXPECT_EQ(str(back.getMimeType()), "old/old");

    // A form cut anywhere reads false.
    for (size_t cut : {size_t{2}, size_t{6}, size_t{13}, expected.size() - 1})
    {
        FMemoryStream part;
        // Cut 2 ends inside the Mac type, 6 inside the length of the extension and 13 one byte
        // into the length of the Unix type. The last cut, 34 of 35 bytes, lacks only the closing
        // zero of the name, and even that has to fail.
        fill(part, Bytes(expected.begin(), expected.begin() + static_cast<long>(cut)));
        TestArchive partReader(&part, false);
        FFileType record;
        EXPECT_FALSE(record.readFromArchive(partReader)) << cut;
    }
}

// The same record travels through the archive that creates objects by class name, so the reader
// builds a new record instead of filling one supplied by the test.
TEST(StoredForms, FileTypeThroughTheObjectArchive)
{
    // Allocated with new because the test gives up its reference with release() at the end; a
    // record on the stack could not be handled that way.
    FFileType* type = new FFileType("Text", "TEXT", "txt", "txt", "text/plain", nullptr);
    FMemoryStream stream;
    {
        // The inner block ends the writer's life before the stream is rewound and a reader is
        // opened on it.
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(type));
    }
    stream.rewind();
    FNewArchive reader(&stream, false);
    CmObject* object = reader.readObject("FFileType");
    // An assertion that stops the test, because the lines below dereference the pointer.
    ASSERT_NE(object, nullptr);
    auto* back = static_cast<FFileType*>(object);
    EXPECT_EQ(back->getMacType(), type->getMacType());
    EXPECT_EQ(str(back->getName()), "Text");
    // The written record had "text/plain". The new object has no MIME type, since the form does
    // not carry it and nothing else fills it in.
    EXPECT_TRUE(back->getMimeType().isEmpty());
    object->release();
    type->release();
}

// The attribute form follows the same rule as the archive form: Mac type, extension, Unix type and
// name are stored, the two MIME types are not.
TEST(StoredForms, FileTypeAttributeFormKeepsAllButTheMimeTypes)
{
    FFileType type("Wave File", "WAVE", "wav", "wave", "audio/wav", "audio/x-wav");
    FAttributes tree;
    ASSERT_TRUE(type.writeToAttributes(tree));
    EXPECT_EQ(tree.getInt64("MacType"), FFileType::codeFromText("WAVE"));
    // Four entries for the four stored fields. A MIME type slipping into the tree would raise the
    // count even if its key were unknown to this test.
    EXPECT_EQ(tree.getList().getCount(), 4);

    FFileType back;
    // Set before reading, to show that the read does not clear the MIME type. The fresh record
    // further down shows the other half: the tree does not supply one either.
    back.setMimeTypes("old/old", nullptr);
    ASSERT_TRUE(back.readFromAttributes(tree));
    EXPECT_EQ(back.getMacType(), type.getMacType());
    EXPECT_EQ(str(back.getExtension()), "wav");
    EXPECT_EQ(str(back.getUnixType()), "wave");
    EXPECT_EQ(str(back.getName()), "Wave File");
    EXPECT_EQ(str(back.getMimeType()), "old/old");
    FFileType fresh;
    ASSERT_TRUE(fresh.readFromAttributes(tree));
    EXPECT_TRUE(fresh.getMimeType().isEmpty());
    EXPECT_TRUE(fresh.getMimeType2().isEmpty());
}

// Empty fields are left out when writing, and absent keys are skipped when reading. Together this
// makes reading an empty record's tree a no-op that still returns true, not a way to clear a
// record.
TEST(StoredForms, AnEmptyFileTypeStoresNothingAndReadsAsNoChange)
{
    FFileType empty;
    empty.setMimeTypes("text/plain", nullptr);  // not stored
    FAttributes tree;
    ASSERT_TRUE(empty.writeToAttributes(tree));
    EXPECT_EQ(tree.getList().getCount(), 0);

    FFileType filled("Text", "TEXT", "txt", "text", "text/plain", nullptr);
    ASSERT_TRUE(filled.readFromAttributes(tree));
    EXPECT_EQ(filled.getMacType(), FFileType::codeFromText("TEXT"));
    EXPECT_EQ(str(filled.getExtension()), "txt");
    EXPECT_EQ(str(filled.getUnixType()), "text");
    EXPECT_EQ(str(filled.getName()), "Text");

    // Only the keys present change the record.
    FAttributes partial;
    // The tree has one key, so the name changes while the extension keeps the value it had from
    // the constructor.
    partial.setCString("Name", "Renamed", true);
    ASSERT_TRUE(filled.readFromAttributes(partial));
    EXPECT_EQ(str(filled.getName()), "Renamed");
    EXPECT_EQ(str(filled.getExtension()), "txt");
}

// Writing lends memory and reading copies it. The tree is therefore only usable while the written
// stream lives and keeps its buffer, whereas the stream that was read stands on its own.
TEST(StoredForms, MemoryStreamAttributeForm)
{
    FMemoryStream content;
    content.write("abcdef", 6);
    FAttributes tree;
    ASSERT_TRUE(content.writeToAttributes(tree));
    // The attribute lends the stream's memory; nothing is copied.
    EXPECT_EQ(tree.getBinaryDataPointer("Data"), content.getData());
    EXPECT_EQ(tree.getBinarySize("Data"), 6u);

    FMemoryStream back;
    // The old content is longer than the new, 8 bytes against 6, so a read that overwrote without
    // shortening would leave "us" at the end.
    back.write("previous", 8);
    ASSERT_TRUE(back.readFromAttributes(tree));
    EXPECT_EQ(bytesOf(back), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(back.tell(), 0);
    // Different addresses prove that the reader made its own copy and did not adopt the lent
    // pointer.
    EXPECT_NE(back.getData(), content.getData());

    // Without "Data" the stream ends up empty.
    FAttributes none;
    ASSERT_TRUE(back.readFromAttributes(none));
    EXPECT_EQ(back.getSize(), 0);

    // Lent memory that cannot take the stored size: false.
    uint8_t lent[2] = {};
    // This stream works on the caller's two-byte array. The six stored bytes do not fit, and
    // memory that is only lent cannot be enlarged.
    FMemoryStream small(lent, 2);
    EXPECT_FALSE(small.readFromAttributes(tree));
}

TEST(StoredForms, MemoryStreamArchiveForm)
{
    FMemoryStream content;
    content.write("abc", 3);
    FMemoryStream stored;
    {
        TestArchive writer(&stored, true);
        ASSERT_TRUE(content.writeToArchive(writer));
    }
    // The size is four bytes, lowest first, followed by the raw content. Unlike the texts of a
    // file-type record, there is no closing zero, so the size is 3 and not 4.
    EXPECT_EQ(bytesOf(stored), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));

    stored.rewind();
    TestArchive reader(&stored, false);
    FMemoryStream back;
    // 16 bytes of old content against 3 new ones: the size has to shrink to the stored one.
    back.write("previous content", 16);
    ASSERT_TRUE(back.readFromArchive(reader));
    EXPECT_EQ(bytesOf(back), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(back.tell(), 0);

    // An empty stream stores only its size.
    FMemoryStream empty;
    FMemoryStream emptyForm;
    TestArchive emptyWriter(&emptyForm, true);
    ASSERT_TRUE(empty.writeToArchive(emptyWriter));
    EXPECT_EQ(bytesOf(emptyForm), (Bytes{0, 0, 0, 0}));
}

// One row of the size check: the bytes to read, the expected return value and what the target,
// which starts as "old", must hold afterwards.
struct MemoryReadCase
{
    const char* what;
    Bytes stored;
    bool result;
    Bytes after;
};

// A refused size must leave the target untouched, so the check has to come before the old content
// is dropped. Size 0 succeeds but also keeps the old content, unlike the attribute form, where a
// tree without "Data" empties the stream.
TEST(StoredForms, MemoryStreamArchiveReadChecksTheStoredSize)
{
    // The size is read as a signed 32-bit number, lowest byte first. FF FF FF 7F is 2147483647
    // with one byte behind it, and FF FF FF FF is -1. The second row announces 5 bytes where only
    // 2 follow.
    const MemoryReadCase cases[] = {
        {"size 0 leaves the content", {0, 0, 0, 0}, true, {'o', 'l', 'd'}},
        {"size beyond the stream", {5, 0, 0, 0, 'a', 'b'}, false, {'o', 'l', 'd'}},
        {"size of 2 GB in a short stream", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, false, {'o', 'l', 'd'}},
        {"negative size", {0xFF, 0xFF, 0xFF, 0xFF}, false, {'o', 'l', 'd'}},
        {"size cut short", {1, 0}, false, {'o', 'l', 'd'}},
        {"exact size", {2, 0, 0, 0, 'x', 'y'}, true, {'x', 'y'}},
    };
    for (const MemoryReadCase& c : cases)
    {
        FMemoryStream stored;
        fill(stored, c.stored);
        TestArchive reader(&stored, false);
        FMemoryStream target;
        target.write("old", 3);
        EXPECT_EQ(target.readFromArchive(reader), c.result) << c.what;
        EXPECT_EQ(bytesOf(target), c.after) << c.what;
        // Checked for the failing rows too: a refused read must not leave the target stream in an
        // invalid state.
        EXPECT_TRUE(target.isValid()) << c.what;
    }
}

// A stream can itself be an object inside an archive that is written to another stream. The 5000
// bytes have to come back with the same length and content.
TEST(StoredForms, MemoryStreamThroughTheObjectArchive)
{
    auto* content = new FMemoryStream;
    const Bytes payload(5000, 0x5A);
    content->write(payload.data(), static_cast<int64_t>(payload.size()));
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(content));
    }
    stream.rewind();
    FNewArchive reader(&stream, false);
    CmObject* object = reader.readObject("FMemoryStream");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(reader.getStatus(), 0);
    EXPECT_EQ(bytesOf(*static_cast<FMemoryStream*>(object)), payload);
    object->release();
    content->release();
}

// ----- native paths ----------------------------------------------------------------

// The stored bytes of a length-prefixed text.
void putText(Bytes& out, const std::string& text)
{
    // The length includes the closing zero, so "abc" gives 4, 0, 0, 0, 'a', 'b', 'c', 0. An empty
    // string still gives length 1 and a single zero, which differs from a null text with length 0.
    const uint32_t length = static_cast<uint32_t>(text.size() + 1);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(length >> shift));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Appends the lowest bytes of value, lowest first: 0xFFFF with two bytes gives FF FF. The value is
// 64 bits wide, so up to eight bytes can be asked for without shifting too far.
void putInt(Bytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A stored path up to and including the type: name, an empty file-type
// record, the version and the path type.
Bytes storedPathHead(const std::string& name, int32_t version, int16_t type)
{
    Bytes out;
    putText(out, name);
    putInt(out, 0, 4);  // Mac type
    // A null text is just a length of 0 with no characters and no closing zero. putText would
    // write five bytes for an empty string, which is a different form.
    putInt(out, 0, 4);  // DOS type, Unix type, name: null texts
    putInt(out, 0, 4);
    putInt(out, 0, 4);
    putInt(out, static_cast<uint32_t>(version), 4);
    putInt(out, static_cast<uint16_t>(type), 2);
    return out;
}

std::string fullText(const FPath& path)
{
    FTypes::String full;
    path.getFullPath(full);
    return str(full);
}

// Reads into a path that already holds "/before/old.txt", so a folder text that was not replaced
// would show as "/before/". The read must return true for whatever bytes are passed, damaged ones
// included. left, if given, receives the count of bytes not consumed.
FNPath readPath(const Bytes& stored, int64_t* left = nullptr)
{
    FMemoryStream stream;
    fill(stream, stored);
    TestArchive reader(&stream, false);
    FNPath path = FNPath::FNPathFromNative("/before/old.txt", FPath::kFile);
    EXPECT_TRUE(path.readFromArchive(reader));
    if (left)
        *left = stream.getRemainingBytes();
    return path;
}

struct PathArchiveCase
{
    const char* what;
    int32_t version;
    const char* folderText;
    const char* name;
    const char* folderAfter;
};

TEST(StoredForms, PathArchiveVersionsOneAndTwo)
{
    // A closing '/' is added to a folder text only if it is not empty and there is a name to
    // follow it. "/Users/a" with "c.txt" becomes "/Users/a/", but with an empty name it stays as
    // it is. Only version 1 turns '\' into '/'; in version 2 it is an ordinary character.
    const PathArchiveCase cases[] = {
        {"version 1 separates with '\\'", 1, "\\Users\\a\\", "c.txt", "/Users/a/"},
        {"version 2 keeps '\\'", 2, "/Users/a\\b/", "c.txt", "/Users/a\\b/"},
        {"a closing '/' is added", 2, "/Users/a", "c.txt", "/Users/a/"},
        {"... only with a name", 2, "/Users/a", "", "/Users/a"},
        {"an empty folder text stays", 2, "", "c.txt", ""},
    };
    for (const PathArchiveCase& c : cases)
    {
        Bytes stored = storedPathHead(c.name, c.version, FPath::kFile);
        putText(stored, c.folderText);
        // Starts at a value no remaining count can have, so the check for 0 below passes only if
        // the helper has set it.
        int64_t left = -1;
        const FNPath path = readPath(stored, &left);
        EXPECT_STREQ(path.getFolder(), c.folderAfter) << c.what;
        EXPECT_STREQ(path.getName(), c.name) << c.what;
        EXPECT_EQ(left, 0) << c.what;
    }
}

// Damaged paths do not make the read fail. It returns true, keeps the fields it could read and
// clears the folder text, so callers cannot tell damage from the return value.
TEST(StoredForms, PathArchiveDamagedAndLegacyForms)
{
    // An unknown version leaves the folder text empty; the type is read.
    Bytes unknown = storedPathHead("c.txt", 7, FPath::kFolder);
    putText(unknown, "/ignored/");
    FNPath path = readPath(unknown);
    EXPECT_STREQ(path.getFolder(), "");
    EXPECT_STREQ(path.getName(), "c.txt");
    EXPECT_TRUE(path.isFolder());

    // No name: the folder text goes, and nothing else is read.
    path = readPath(Bytes{5, 0});
    EXPECT_STREQ(path.getFolder(), "");

    // Cut after the name: the version fails, the folder text goes.
    Bytes cut;
    putText(cut, "c.txt");
    // This lone byte lies where the Mac type should start, so each field behind the name is cut
    // off, the version included.
    cut.push_back(1);
    path = readPath(cut);
    EXPECT_STREQ(path.getName(), "c.txt");
    EXPECT_STREQ(path.getFolder(), "");

    // Version 0: the legacy volume form is read whole; its volume and folder
    // id name no folder here.
    Bytes legacy = storedPathHead("orv-no-such-item.txt", 0, FPath::kFile);
    putInt(legacy, 0xFFFF, 2);  // volume reference number -1
    putInt(legacy, 1234, 4);    // parent folder id
    putInt(legacy, 0, 2);
    const std::string volume = "Macintosh HD";
    legacy.push_back(static_cast<uint8_t>(volume.size()));
    legacy.insert(legacy.end(), volume.begin(), volume.end());
    // Pads the name field to its fixed width. "Macintosh HD" has 12 characters, so 19 zeros
    // follow.
    legacy.resize(legacy.size() + 31 - volume.size(), 0);
    int64_t left = -1;
    path = readPath(legacy, &left);
    EXPECT_EQ(left, 0);
    EXPECT_STREQ(path.getName(), "orv-no-such-item.txt");
    EXPECT_STREQ(path.getFolder(), "");

    // A legacy form cut short, and a volume name whose length byte runs past
    // its 32 bytes, read without harm.
    Bytes shortLegacy = storedPathHead("x", 0, FPath::kFile);
    // Only 2 of the 40 legacy bytes are present.
    putInt(shortLegacy, 1, 2);
    path = readPath(shortLegacy);
    EXPECT_STREQ(path.getFolder(), "");
    Bytes longName = storedPathHead("x", 0, FPath::kFile);
    // Eight zero bytes fill the three numbers in front of the volume name (2 + 4 + 2).
    putInt(longName, 0, 8);
    // The length byte claims 255 characters although only 31 follow. The reader must consume the
    // fixed 32 bytes and not go by this value, which the remaining count of 0 confirms.
    longName.push_back(0xFF);
    longName.resize(longName.size() + 31, 'v');
    path = readPath(longName, &left);
    EXPECT_EQ(left, 0);
}

TEST(StoredForms, PathArchiveRoundTrip)
{
    FNPath* path = new FNPath(FNPath::FNPathFromNative("/Users/a/take 1.wav", FPath::kFile));
    path->setFileType(FFileType("Wave", "WAVE", "wav", "wav", "audio/wav"));
    FMemoryStream stream;
    {
        TestArchive writer(&stream, true);
        ASSERT_TRUE(path->writeToArchive(writer));
    }
    // The current writer stores version 2, type 0 for a file and the folder text with its closing
    // '/'. The file-type record sits between the name and the version and has no MIME type,
    // although the path was given one.
    Bytes expected;
    putText(expected, "take 1.wav");
    putInt(expected, static_cast<uint32_t>(FFileType::codeFromText("WAVE")), 4);
    putText(expected, "wav");
    putText(expected, "wav");
    putText(expected, "Wave");
    putInt(expected, 2, 4);
    putInt(expected, 0, 2);
    putText(expected, "/Users/a/");
    EXPECT_EQ(bytesOf(stream), expected);

    // Through the object archive, with the class tag.
    FMemoryStream archived;
    {
        FNewArchive writer(&archived, true);
        ASSERT_TRUE(writer.writeObject(path));
    }
    archived.rewind();
    FNewArchive reader(&archived, false);
    CmObject* object = reader.readObject("FNPath");
    ASSERT_NE(object, nullptr);
    auto* back = static_cast<FNPath*>(object);
    // The full path is put together from the separately stored folder text and name, so this
    // checks both at once.
    EXPECT_EQ(fullText(*back), "/Users/a/take 1.wav");
    EXPECT_TRUE(back->isFile());
    EXPECT_EQ(back->getFileTypeRecord().getMacType(), FFileType::codeFromText("WAVE"));
    EXPECT_TRUE(back->getFileTypeRecord().getMimeType().isEmpty());
    object->release();
    path->release();
}

// Follows a file and then a folder through the attribute form. Type 0 is left out of the tree and
// a missing "Type" reads as a file, so writer and reader must agree on that default.
TEST(StoredForms, PathAttributeForm)
{
    FNPath file = FNPath::FNPathFromNative("/Users/a/take.wav", FPath::kFile);
    file.setFileType(FFileType("Wave", "WAVE", "wav"));
    FAttributes tree;
    ASSERT_TRUE(file.writeToAttributes(tree));
    EXPECT_STREQ(tree.getCString("Name"), "take.wav");
    EXPECT_STREQ(tree.getCString("Path"), "/Users/a/");
    EXPECT_EQ(tree.findAttribute("Type"), nullptr);  // a file: type 0
    EXPECT_EQ(tree.getInt64("PathType"), 2);
    ASSERT_NE(tree.getSubAttributes("FileType"), nullptr);

    FNPath back;
    ASSERT_TRUE(back.readFromAttributes(tree));
    EXPECT_EQ(fullText(back), "/Users/a/take.wav");
    EXPECT_TRUE(back.isFile());
    EXPECT_EQ(back.getFileTypeRecord().getMacType(), FFileType::codeFromText("WAVE"));

    // A folder keeps its type and stores no file type.
    FNPath folder = FNPath::FNPathFromNative("/Users/a", FPath::kFolder);
    // Given to the folder on purpose: the writer has to drop it, and the path read back must have
    // no valid file type.
    folder.setFileType(FFileType("Wave", "WAVE", "wav"));
    FAttributes folderTree;
    ASSERT_TRUE(folder.writeToAttributes(folderTree));
    EXPECT_EQ(folderTree.getInt64("Type"), 1);
    EXPECT_EQ(folderTree.findAttribute("FileType"), nullptr);
    FNPath folderBack;
    ASSERT_TRUE(folderBack.readFromAttributes(folderTree));
    EXPECT_EQ(fullText(folderBack), "/Users/a");
    EXPECT_TRUE(folderBack.isFolder());
    EXPECT_FALSE(folderBack.getFileTypeRecord().isValid());
}

struct PathAttributeCase
{
    const char* what;
    const char* folderText;
    int64_t pathType;  // 0: no "PathType"
    const char* folderAfter;
};

// "PathType" plays the role the version has in the archive form. A missing one counts as 1, while
// an unknown one leaves the text as it is.
TEST(StoredForms, PathAttributeSeparators)
{
    // With type 1, "\Users\a" becomes "/Users/a" and then gets its closing '/'. With type 3
    // nothing is converted, so "\x\" does not count as closed and ends up as "\x\/".
    const PathAttributeCase cases[] = {
        {"no PathType: '\\'-separated", "\\Users\\a\\", 0, "/Users/a/"},
        {"PathType 1", "\\Users\\a", 1, "/Users/a/"},
        {"PathType 2 keeps '\\'", "/Users/a\\b/", 2, "/Users/a\\b/"},
        {"PathType 3 is not 1", "\\x\\", 3, "\\x\\/"},
    };
    for (const PathAttributeCase& c : cases)
    {
        FAttributes tree;
        tree.setCString("Name", "c.txt", true);
        tree.setCString("Path", c.folderText, true);
        if (c.pathType != 0)
            tree.setInt64("PathType", c.pathType);
        FNPath path;
        ASSERT_TRUE(path.readFromAttributes(tree));
        EXPECT_STREQ(path.getFolder(), c.folderAfter) << c.what;
        EXPECT_STREQ(path.getName(), "c.txt") << c.what;
    }

    // Without "Name" nothing is read.
    FAttributes nameless;
    nameless.setCString("Path", "/other/", true);
    // "Name" decides whether the tree describes a path at all. Without it the read returns true,
    // ignores "Path" and leaves the old path whole.
    FNPath kept = FNPath::FNPathFromNative("/keep/me.txt", FPath::kFile);
    ASSERT_TRUE(kept.readFromAttributes(nameless));
    EXPECT_EQ(fullText(kept), "/keep/me.txt");
}

}  // namespace
