// The stored forms of file-type records and memory streams.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/testarchive.h"
#include "io/attributes/fattributes.h"
#include "io/archives/fnewarchive.h"
#include "io/filetypes/ffiletype.h"
#include "io/streams/fmemorystream.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const FMemoryStream& stream)
{
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

void fill(FMemoryStream& stream, const Bytes& bytes)
{
    stream.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.rewind();
}

std::string str(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

TEST(StoredForms, FileTypeArchiveFormKeepsAllButTheMimeTypes)
{
    FFileType type("Wave File", "WAVE", "wav", "wave", "audio/wav", "audio/x-wav");
    FMemoryStream stream;
    TestArchive writer(&stream, true);
    ASSERT_TRUE(type.writeToArchive(writer));
    const Bytes expected = {
        'E', 'V', 'A', 'W',                                         // 'WAVE', least significant byte first
        4, 0, 0, 0, 'w', 'a', 'v', 0,                               //
        5, 0, 0, 0, 'w', 'a', 'v', 'e', 0,                          //
        10, 0, 0, 0, 'W', 'a', 'v', 'e', ' ', 'F', 'i', 'l', 'e', 0,  //
    };
    EXPECT_EQ(bytesOf(stream), expected);

    stream.rewind();
    TestArchive reader(&stream, false);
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
        fill(part, Bytes(expected.begin(), expected.begin() + static_cast<long>(cut)));
        TestArchive partReader(&part, false);
        FFileType record;
        EXPECT_FALSE(record.readFromArchive(partReader)) << cut;
    }
}

TEST(StoredForms, FileTypeThroughTheObjectArchive)
{
    FFileType* type = new FFileType("Text", "TEXT", "txt", "txt", "text/plain", nullptr);
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(type));
    }
    stream.rewind();
    FNewArchive reader(&stream, false);
    CmObject* object = reader.readObject("FFileType");
    ASSERT_NE(object, nullptr);
    auto* back = static_cast<FFileType*>(object);
    EXPECT_EQ(back->getMacType(), type->getMacType());
    EXPECT_EQ(str(back->getName()), "Text");
    EXPECT_TRUE(back->getMimeType().isEmpty());
    object->release();
    type->release();
}

TEST(StoredForms, FileTypeAttributeFormKeepsAllButTheMimeTypes)
{
    FFileType type("Wave File", "WAVE", "wav", "wave", "audio/wav", "audio/x-wav");
    FAttributes tree;
    ASSERT_TRUE(type.writeToAttributes(tree));
    EXPECT_EQ(tree.getInt64("MacType"), FFileType::codeFromText("WAVE"));
    EXPECT_EQ(tree.getList().getCount(), 4);

    FFileType back;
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
    partial.setCString("Name", "Renamed", true);
    ASSERT_TRUE(filled.readFromAttributes(partial));
    EXPECT_EQ(str(filled.getName()), "Renamed");
    EXPECT_EQ(str(filled.getExtension()), "txt");
}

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
    back.write("previous", 8);
    ASSERT_TRUE(back.readFromAttributes(tree));
    EXPECT_EQ(bytesOf(back), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(back.tell(), 0);
    EXPECT_NE(back.getData(), content.getData());

    // Without "Data" the stream ends up empty.
    FAttributes none;
    ASSERT_TRUE(back.readFromAttributes(none));
    EXPECT_EQ(back.getSize(), 0);

    // Lent memory that cannot take the stored size: false.
    uint8_t lent[2] = {};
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
    EXPECT_EQ(bytesOf(stored), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));

    stored.rewind();
    TestArchive reader(&stored, false);
    FMemoryStream back;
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

struct MemoryReadCase
{
    const char* what;
    Bytes stored;
    bool result;
    Bytes after;
};

TEST(StoredForms, MemoryStreamArchiveReadChecksTheStoredSize)
{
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
        EXPECT_TRUE(target.isValid()) << c.what;
    }
}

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

}  // namespace
