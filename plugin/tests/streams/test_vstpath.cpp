// VstPath and VstUrl: written forms, path and URL parts, the length limit,
// unique names, and the stored form in streams.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "io/paths/fnpath.h"
#include "platform/files/fsref.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/streams/vsturl.h"
#include "plugin/tests/streams/streamtesthelpers.h"
#include "testsupport/tempfolder.h"

namespace
{

std::string textOf(const VstPath& path)
{
    return path.getString() ? path.getString() : "(none)";
}

TEST(VstPath, ClassifiesAndConvertsWrittenForms)
{
    // Form 1 covers backslash texts with a drive or a server, 3 covers a leading slash, a scheme
    // or the empty text, and 2 a bare name. Conversion turns backslashes into slashes and drops
    // the drive letter or the two leading backslashes. A bare name comes out as just "/".
    struct Case
    {
        const char* text;
        int32_t form;
        const char* stored;
    } cases[] = {
        {"C:\\Samples\\Piano\\a.wav", 1, "/Samples/Piano/a.wav"},
        {"\\\\server\\share\\a.wav", 1, "server/share/a.wav"},
        {"C:\\x", 1, "/x"},
        {"\\\\srv\\x", 1, "srv/x"},
        {"/x", 3, "/x"},
        {"archive://t/x.fxp", 3, "archive://t/x.fxp"},
        {"x.wav", 2, "/"},
        {"", 3, ""},
    };
    for (const Case& c : cases)
    {
        VstPath path(c.text);
        EXPECT_EQ(path.classify(c.text), c.form) << c.text;
        EXPECT_EQ(textOf(path), c.stored) << c.text;
    }
    EXPECT_EQ(textOf(VstPath(nullptr)), "(none)");
    // A VstUrl keeps its text as written, where VstPath would turn the same text into "/x". It
    // also counts as a URL without having a scheme.
    EXPECT_EQ(textOf(VstUrl("C:\\x")), "C:\\x");
    EXPECT_TRUE(VstUrl("C:\\x").isUrl());

    // A classic record gives '/' and its name (length byte, then the name).
    char record[VstPath::kFileSpecRecordSize] = {'\xFF', '\x9C', 0, 0, 0, 1, 5, 'P', 'i', 'a', 'n', 'o'};
    VstPath fromRecord(record);
    EXPECT_EQ(textOf(fromRecord), "/");  // the text stops at the record's first 0 byte
    VstMemoryStream stream;
    // The record is followed by a terminated text, 5 bytes with its 0, and then by bytes that
    // belong to the next reader.
    stream.write(record, sizeof record);
    stream.write("tail", 5);
    stream.write("next", 4);
    stream.rewind();
    VstPath read;
    EXPECT_TRUE(read.readFrom(&stream));
    EXPECT_EQ(textOf(read), "/Piano");
    // Reading a record also takes the text after it up to and including the 0, though only the
    // name from the record is kept. The position is then at "next".
    EXPECT_EQ(stream.tell(), VstPath::kFileSpecRecordSize + 5);
}

TEST(VstPath, FileNamesFoldersAndPrefixes)
{
    // A path ending in '/' loses its last folder, so "/a/b/c/" gives "/a/b/". One ending in a file
    // name loses the name and the folder that holds it, so "/a/b/c.wav" gives "/a/". "/a" has
    // nothing above it and stays. append and prepend put in a '/' just where the two parts lack
    // one.
    struct Case
    {
        const char* text;
        void (*edit)(VstPath&);
        const char* expected;
    } cases[] = {
        {"/a/b/c/", [](VstPath& p) { p.toParentFolder(); }, "/a/b/"},
        {"/a/b/c.wav", [](VstPath& p) { p.toParentFolder(); }, "/a/"},
        {"/a", [](VstPath& p) { p.toParentFolder(); }, "/a"},
        {"/a/b.wav", [](VstPath& p) { p.setFileName("c.aif"); }, "/a/c.aif"},
        {"/a/", [](VstPath& p) { p.append("b"); }, "/a/b"},
        {"/a", [](VstPath& p) { p.append("b"); }, "/a/b"},
        {"b/c.wav", [](VstPath& p) { p.prepend("/root"); }, "/root/b/c.wav"},
        {"", [](VstPath& p) { p.prepend("/root/"); }, "/root/"},
    };
    for (const Case& c : cases)
    {
        VstPath path;
        // The raw setter stores the text without conversion, so relative texts such as "b/c.wav"
        // reach the edit as written.
        path.setRawString(c.text);
        c.edit(path);
        EXPECT_EQ(textOf(path), c.expected) << c.text;
    }
    // The filled buffer shows that getFileName writes an empty text when the path ends in '/',
    // rather than leaving the buffer as it was.
    char name[VstPath::kBufferSize] = "untouched";
    VstPath("/a/b/").getFileName(name);
    EXPECT_STREQ(name, "");
    VstPath relative;
    relative.setRawString("noslash");
    relative.getFileName(name);
    // The name is what follows the last '/', so a text without a slash has none.
    EXPECT_STREQ(name, "");
    VstPath("/a/b.wav").getFileName(name);
    EXPECT_STREQ(name, "b.wav");
    // The size counts the terminator: 8 characters + 1. A path without text reports a full buffer
    // instead.
    EXPECT_EQ(VstPath("/a/b.wav").getBufferSize(), 9);
    EXPECT_EQ(VstPath().getBufferSize(), VstPath::kBufferSize);
}

TEST(VstPath, UrlParts)
{
    struct Case
    {
        const char* text;
        bool hasScheme, hasHost, hasPath;
        const char *scheme, *host, *urlPath;
    } cases[] = {
        {"archive://tok/a/b.fxp", true, true, true, "archive", "tok", "a/b.fxp"},
        {"file:///x", true, false, true, "file", "", "x"},
        {"archive://tok", true, false, false, "archive", "", ""},
        {"/plain/path", false, false, false, "", "", ""},
    };
    for (const Case& c : cases)
    {
        VstPath path(c.text);
        // The buffers start uninitialized, so the comparisons below also require each getter to
        // write "" when it answers false.
        char scheme[VstPath::kBufferSize], host[VstPath::kBufferSize], urlPath[VstPath::kBufferSize];
        EXPECT_EQ(path.getScheme(scheme), c.hasScheme) << c.text;
        EXPECT_EQ(path.getHost(host), c.hasHost) << c.text;
        EXPECT_EQ(path.getUrlPath(urlPath), c.hasPath) << c.text;
        EXPECT_STREQ(scheme, c.scheme);
        EXPECT_STREQ(host, c.host);
        EXPECT_STREQ(urlPath, c.urlPath);
        EXPECT_EQ(path.isUrl(), c.hasScheme);
    }
    VstPath archive("archive://old/a/b.fxp");
    EXPECT_TRUE(archive.setHost("new"));
    EXPECT_EQ(textOf(archive), "archive://new/a/b.fxp");
    VstPath bare("archive://old/");
    // There is a host here but no path behind it. setHost then refuses and leaves the text as it
    // was, so callers have to look at the result.
    EXPECT_FALSE(bare.setHost("new"));
    EXPECT_EQ(textOf(bare), "archive://old/");
}

TEST(VstPath, TextsOverTheLimitAreRefused)
{
    const std::string longest(VstPath::kMaxLength, 'a');
    const std::string tooLong(VstPath::kBufferSize, 'b');
    VstPath path("/kept");
    // A text that is too long is refused whole, not cut, and the earlier text stays.
    EXPECT_FALSE(path.setString(tooLong.c_str()));
    EXPECT_EQ(textOf(path), "/kept");
    path.setPath(("/" + tooLong).c_str());
    EXPECT_EQ(textOf(path), "/kept");
    EXPECT_TRUE(path.setString(longest.c_str()));
    // longest already fills the limit, so adding even one character is too much. append gives no
    // sign of this here; only the unchanged text shows it.
    path.append("more");
    EXPECT_EQ(textOf(path), longest);
    EXPECT_FALSE(path.prepend("/x"));
    EXPECT_EQ(textOf(path), longest);
    EXPECT_FALSE(path.setString(nullptr));
    // Null also answers false but, unlike a text that is too long, it clears the path. A false
    // result alone does not tell whether the old text is still there.
    EXPECT_EQ(path.getString(), nullptr);

    // A stored text without a terminator: at most 1023 bytes are taken.
    VstMemoryStream stream;
    stream.write(("/" + std::string(2000, 'c')).c_str(), 2001);
    stream.rewind();
    EXPECT_TRUE(path.readFrom(&stream));
    EXPECT_EQ(std::strlen(path.getString()), size_t(VstPath::kMaxLength));
    stream.rewind();
    EXPECT_TRUE(path.readFromFixed(&stream));
    EXPECT_EQ(std::strlen(path.getString()), size_t(VstPath::kMaxLength));
    // The fixed form takes a field of kBufferSize bytes from the stream, one or more beyond the
    // text it keeps, so what follows the field can be found without looking for a terminator.
    EXPECT_EQ(stream.tell(), VstPath::kBufferSize);
}

TEST(VstPath, StoredFormRoundTrips)
{
    VstMemoryStream stream;
    VstPath first("/Samples/a.wav");
    VstPath none;
    EXPECT_TRUE(first.writeTo(&stream));
    EXPECT_TRUE(none.writeTo(&stream));  // a single 0 byte
    EXPECT_TRUE(first.writeTo(&stream));
    // "/Samples/a.wav" has 14 characters and is stored with its terminator, 15 bytes; the path
    // without text adds 1, which makes 31.
    EXPECT_EQ(stream.getSize(), 15 + 1 + 15);
    stream.rewind();
    VstPath a, b, c;
    EXPECT_TRUE(a.readFrom(&stream));
    // Reading stops right behind the terminator, which is what lets paths be stored one after
    // another without a length.
    EXPECT_EQ(stream.tell(), 15);
    EXPECT_TRUE(b.readFrom(&stream));
    EXPECT_EQ(stream.tell(), 16);
    EXPECT_TRUE(c.readFrom(&stream));
    EXPECT_TRUE(a.pathEquals(first));
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(c == first);
    // The stream is used up, so there is no text to take; a lone 0 byte, as for b, still counts as
    // a successful read.
    EXPECT_FALSE(c.readFrom(&stream));
}

TEST(VstPath, MakeUniqueNumbersTheName)
{
    orvtest::TempFolder folder;
    for (const char* name : {"Piano.fxp", "Piano1.fxp", "Bank"})
        ASSERT_TRUE(streamtest::writeFile(folder.at(name), "x"));
    // The number goes before the extension and counts up from 1 to the first free name: Piano1 is
    // taken, so Piano2 is used. "Bank" has no extension and gets the number at its end, and a name
    // that is free stays as it is.
    struct Case
    {
        const char* name;
        const char* unique;
    } cases[] = {{"Piano.fxp", "Piano2.fxp"}, {"Bank", "Bank1"}, {"Free.fxp", "Free.fxp"}};
    for (const Case& c : cases)
    {
        VstPath path(folder.at(c.name).c_str());
        EXPECT_TRUE(path.makeUnique());
        EXPECT_EQ(textOf(path), folder.at(c.unique));
    }
    VstPath single(folder.at("Piano.fxp").c_str());
    ASSERT_EQ(::remove(folder.at("Piano1.fxp").c_str()), 0);
    EXPECT_TRUE(single.makeUnique());
    // With Piano1 removed the lowest number is free again. The files are looked up when makeUnique
    // is called, as single was made before the removal.
    EXPECT_EQ(textOf(single), folder.at("Piano1.fxp"));
    EXPECT_FALSE(VstPath().makeUnique());
}

TEST(VstPath, ConvertsFromPathObjectsAndFileSpecs)
{
    orvtest::TempFolder folder;
    ASSERT_TRUE(streamtest::writeFile(folder.at("a.wav"), "x"));
    FNPath native = FNPath::FNPathFromNative(folder.at("a.wav").c_str(), FPath::kFile);
    VstPath path;
    EXPECT_TRUE(path.setFromPathObject(native));
    EXPECT_EQ(textOf(path), folder.at("a.wav"));

    FSSpec spec;
    ASSERT_TRUE(path.getFileSpec(&spec));
    // The spec holds the last part of the path alone, as a terminated text; the folder is kept in
    // its other fields.
    EXPECT_STREQ(spec.name, "a.wav");
    VstPath resolved;
    EXPECT_TRUE(resolved.setFromFileSpec(&spec));
    EXPECT_TRUE(resolved.pathEquals(path));

    // A folder gets its trailing '/'.
    FSSpec folderSpec;
    // The folder path is given without a closing '/', so the one in the result below comes from
    // setFromFileSpec, not from the input.
    ASSERT_TRUE(VstPath(folder.path().c_str()).getFileSpec(&folderSpec));
    EXPECT_TRUE(resolved.setFromFileSpec(&folderSpec));
    EXPECT_EQ(textOf(resolved), folder.path().string() + "/");

    // Replacing the name leaves the spec pointing at the same folder. The lookup then fails
    // because no such file is there.
    std::strcpy(spec.name, "missing.wav");
    EXPECT_FALSE(resolved.setFromFileSpec(&spec));
}

TEST(VstPath, CopiesKeepTheTextUnchanged)
{
    VstPath relative;
    // A bare name is the telling case: sent through the converting constructor, "x.wav" would
    // become "/", so copying and assigning must not convert again.
    relative.setRawString("x.wav");
    relative.setUserData(42);
    VstPath copy(relative);
    EXPECT_EQ(textOf(copy), "x.wav");
    VstPath assigned("/other");
    assigned = relative;
    EXPECT_EQ(textOf(assigned), "x.wav");
    EXPECT_TRUE(assigned.equalsText("x.wav"));
    EXPECT_FALSE(VstPath().equalsText(""));
    // A path without text equals nothing, neither "" nor another path without text. Code that
    // wants to know whether both are unset has to ask isEmpty.
    EXPECT_FALSE(VstPath().pathEquals(VstPath()));
    EXPECT_EQ(relative.getUserData(), 42u);
}

}  // namespace
