// URLs: parsing, the derived path fields, texts, escaping, equality, path
// steps, the handler registry, the interface face and the archive form.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "base/text/fstring.h"
#include "io/archives/fnewarchive.h"
#include "io/tests/url/test_url_scheme.h"
#include "io/url/furl.h"
#include "io/url/furlhandler.h"
#include "io/url/urlmetahandler.h"

namespace
{

std::string str(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

std::string urlText(const FUrl& url)
{
    FTypes::String text;
    url.getUrlText(text);
    return str(text);
}

std::string escaped(const char* text)
{
    FTypes::String s(text);
    FUrl::escape(&s);
    return str(s);
}

std::string unescaped(const char* text)
{
    FTypes::String s(text);
    FUrl::unescape(&s);
    return str(s);
}

class Url : public ::testing::Test
{
protected:
    void SetUp() override { urltest::registerTestSchemes(); }
};

struct ParseCase
{
    const char* text;
    const char* protocol;
    const char* host;
    uint16_t port;
    const char* path;
    const char* user;
    const char* password;
};

TEST_F(Url, ParseSplitsTheParts)
{
    const ParseCase cases[] = {
        // A registered scheme without a port takes its default.
        {"orvtest://example/dir/", "orvtest", "example", 80, "dir/", "", ""},
        {"file:///Users/a%20b/c.txt", "file", "", 0, "Users/a%20b/c.txt", "", ""},
        {"ftp://host/x", "ftp", "host", 0, "x", "", ""},  // unregistered: stays 0
        {"host:99999", "", "host", 34463, "", "", ""},    // low 16 bits
        {"ftp://example:8080/a/b.html", "ftp", "example", 8080, "a/b.html", "", ""},
        {"  ftp://joe:se:cret@host:21/x/y?q=1  ", "ftp", "host", 21, "x/y?q=1", "joe", "se:cret"},
        {"ftp://joe@host/x", "ftp", "host", 0, "x", "", ""},      // no ':' in the user part
        {"orvtest://h:12ab/x", "orvtest", "h", 12, "x", "", ""},  // digits up to the first other
        {"orvtest://h:/x", "orvtest", "h", 0, "x", "", ""},       // a ':' without digits
        {"a://b://c", "a", "b", 0, "/c", "", ""},                 // plain searches from the start
    };
    for (const ParseCase& c : cases)
    {
        FUrl url = FUrl::FUrlFromText(c.text);
        EXPECT_EQ(str(url.getProtocol()), c.protocol) << c.text;
        EXPECT_EQ(str(url.getHost()), c.host) << c.text;
        EXPECT_EQ(str(url.getPath()), c.path) << c.text;
        EXPECT_EQ(str(url.getUser()), c.user) << c.text;
        EXPECT_EQ(str(url.getPassword()), c.password) << c.text;
        EXPECT_EQ(url.getPort(), c.port) << c.text;
    }
    // A huge port keeps the low 16 bits of its value: 10^20 mod 65536.
    EXPECT_EQ(FUrl::FUrlFromText("ftp://h:100000000000000000000/").getPort(), 0u);
    EXPECT_EQ(FUrl::FUrlFromText("ftp://h:65537/").getPort(), 1u);
}

TEST_F(Url, ParseKeepsWhatTheTextLeavesOut)
{
    FUrl url = FUrl::FUrlFromText("ftp://joe:pw@example:21/a/b");
    url.parseUrl("other");
    EXPECT_EQ(str(url.getProtocol()), "ftp");
    EXPECT_EQ(str(url.getHost()), "other");
    EXPECT_EQ(url.getPort(), 21);  // no default for ftp: unchanged
    EXPECT_EQ(str(url.getPath()), "a/b");
    EXPECT_EQ(str(url.getUser()), "joe");
    EXPECT_EQ(str(url.getPassword()), "pw");

    // Changing the scheme keeps an attached handler.
    FUrl memory = FUrl::FUrlFromText("orvmem://h/x");
    ASSERT_TRUE(memory.findHandler());
    FUrlHandler* handler = memory.getHandler();
    memory.parseUrl("ftp://h/x");
    EXPECT_EQ(memory.getHandler(), handler);
}

struct DerivedCase
{
    const char* text;
    const char* folder;
    const char* name;
    bool folderType;
    const char* urlText;
};

TEST_F(Url, DerivedPathFieldsAndText)
{
    const DerivedCase cases[] = {
        {"orvtest://example/dir/", "orvtest://example:80", "dir", true, "orvtest://example:80/dir/"},
        {"ftp://host:8080/a/b/c.txt", "ftp://host:8080/a/b", "c.txt", false, "ftp://host:8080/a/b/c.txt"},
        {"ftp://host/a/b/", "ftp://host/a", "b", true, "ftp://host/a/b/"},
        {"ftp://host", "ftp://host", "", true, "ftp://host/"},
        {"ftp://", "ftp://", "", true, "ftp://"},
        {"ftp:///x", "ftp://", "x", false, "ftp:///x"},
        // User and password never appear in the text.
        {"ftp://joe:pw@host/x", "ftp://host", "x", false, "ftp://host/x"},
    };
    for (const DerivedCase& c : cases)
    {
        const FUrl url = FUrl::FUrlFromText(c.text);
        EXPECT_STREQ(url.getFolder(), c.folder) << c.text;
        EXPECT_STREQ(url.getName(), c.name) << c.text;
        EXPECT_EQ(url.isFolder(), c.folderType) << c.text;
        EXPECT_EQ(urlText(url), c.urlText) << c.text;
        FTypes::String full;
        EXPECT_TRUE(url.getFullPath(full));
        EXPECT_EQ(str(full), c.urlText) << c.text;
    }

    // The constructors: texts trimmed, no default port, the port cut to 16 bits.
    const FUrl parts("orvtest", " h ", 0x10050, " a/b ", nullptr, nullptr);
    EXPECT_EQ(str(parts.getHost()), "h");
    EXPECT_EQ(str(parts.getPath()), "a/b");
    EXPECT_EQ(parts.getPort(), 0x50);
    EXPECT_EQ(FUrl("orvtest", "h", 0, "", nullptr, nullptr).getPort(), 0);
    EXPECT_EQ(FUrl::FUrlWithDefaultPort("orvtest", "h", "").getPort(), 80);
    EXPECT_EQ(urlText(FUrl::FUrlWithDefaultPort("orvtest", "h", "")), "orvtest://h:80/");
}

TEST_F(Url, CStringIsCutAt1023Characters)
{
    const std::string longPath(2000, 'p');
    const FUrl url("x", "", 0, longPath.c_str(), nullptr, nullptr);
    std::vector<char> buffer(1100, '#');
    EXPECT_EQ(url.getUrlCString(buffer.data()), 0);
    EXPECT_EQ(std::strlen(buffer.data()), 1023u);
    EXPECT_EQ(std::string(buffer.data(), 5), "x:///");
    EXPECT_EQ(buffer[1024], '#');
    EXPECT_EQ(url.getUrlCString(nullptr), kInvalidArgument);
}

struct StepCase
{
    const char* path;
    bool result;
    const char* after;
};

TEST_F(Url, AscendDescendAndRoot)
{
    const StepCase ascents[] = {
        {"a/b/c", true, "a/b/"}, {"a/b/", true, "a/"}, {"a", true, ""}, {"a/", true, ""}, {"", false, ""},
    };
    for (const StepCase& c : ascents)
    {
        FUrl url("ftp", "h", 0, c.path, nullptr, nullptr);
        EXPECT_EQ(url.ascend(), c.result) << c.path;
        EXPECT_EQ(str(url.getPath()), c.after) << c.path;
        EXPECT_TRUE(url.isFolder()) << c.path;
    }

    FUrl url("ftp", "h", 0, "", nullptr, nullptr);
    EXPECT_TRUE(url.isRoot());
    url.descend("a", FPath::kFolder);
    EXPECT_EQ(str(url.getPath()), "a/");
    url.descend("b.txt", FPath::kFile);
    EXPECT_EQ(str(url.getPath()), "a/b.txt");
    EXPECT_FALSE(url.isRoot());
    EXPECT_STREQ(url.getFolder(), "ftp://h/a");
    EXPECT_STREQ(url.getName(), "b.txt");
    EXPECT_TRUE(url.isFile());
    url.descend("c", FPath::kFile);  // a '/' goes between
    EXPECT_EQ(str(url.getPath()), "a/b.txt/c");
}

TEST_F(Url, EscapeAndUnescape)
{
    EXPECT_EQ(escaped("a b/\xC3\xBC"), "a%20b/%c3%bc");
    EXPECT_EQ(escaped("AZaz09-./&+=?_~"), "AZaz09-./&+=?_~");
    EXPECT_EQ(escaped("\n%#:@\x7F"), "%0a%25%23%3a%40%7f");
    EXPECT_EQ(escaped(""), "");

    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"%C3%BC", "\xC3\xBC"},
        {"%c3%bc", "\xC3\xBC"},
        {"100%", "100"},
        {"%4", "@"},
        {"%zz", ""},  // non-digits count as 0: the three go
        {"a%zzb", "ab"},
        {"a%00b", "ab"},  // a zero byte is removed with its escape
        {"%2541", "A"},   // a decoded '%' is decoded again
        {"%252541", "A"},
        {"%25", ""},  // ... and a lone '%' then goes
        {"a%20b%2Fc", "a b/c"},
        {"no escapes", "no escapes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unescaped(c.in), c.out) << c.in;

    // Escaping and unescaping are inverse for any bytes but the zero byte and
    // '%', whose decoding is decoded again with what follows it.
    std::string every;
    for (int b = 1; b < 256; ++b)
        if (b != '%')
            every += static_cast<char>(b);
    EXPECT_EQ(unescaped(escaped(every.c_str()).c_str()), every);
    EXPECT_EQ(unescaped(escaped("100%&'").c_str()), "10027");  // "100%25&%27"

    FUrl url("ftp", "h", 0, "", nullptr, nullptr);
    url.setPath("a b/c", true);
    EXPECT_EQ(str(url.getPath()), "a%20b/c");
    EXPECT_STREQ(url.getName(), "c");
    url.setPath("a b", false);
    EXPECT_EQ(str(url.getPath()), "a b");
}

TEST_F(Url, EqualityFollowsTheCaseFlag)
{
    const FUrl lower = FUrl::FUrlFromText("ftp://example/a");
    const FUrl upper = FUrl::FUrlFromText("ftp://EXAMPLE/a");
    EXPECT_TRUE(lower.isEqual(FUrl::FUrlFromText("ftp://example/a")));
    EXPECT_FALSE(lower.isEqual(upper));

    const bool initial = FTypes::String::isCaseSensitive();
    FTypes::String::setCaseSensitive(false);
    const bool equalIgnoringCase = lower.isEqual(upper);
    FTypes::String::setCaseSensitive(initial);
    EXPECT_TRUE(equalIgnoringCase);

    // Every URL field takes part; the derived path fields and kinds do not.
    FUrl withUser = FUrl::FUrlFromText("ftp://joe:pw@example/a");
    EXPECT_FALSE(lower.isEqual(withUser));
    FUrl otherPassword = FUrl::FUrlFromText("ftp://joe:other@example/a");
    EXPECT_FALSE(withUser.isEqual(otherPassword));
    EXPECT_FALSE(lower.isEqual(FUrl::FUrlFromText("ftp://example:21/a")));
    FUrl renamed = FUrl::FUrlFromText("ftp://example/a");
    renamed.setName("z");
    EXPECT_TRUE(lower.isEqual(renamed));
    const FPath plain("a", "ftp://example", FPath::kFile);
    EXPECT_FALSE(lower.isEqual(plain));
}

TEST_F(Url, RegistryFindsHandlersByScheme)
{
    // The first "orvmem" entry gives the default port; its factory gives
    // nothing, so the handler comes from the second entry.
    FUrl url = FUrl::FUrlFromText("orvmem://h/file");
    EXPECT_EQ(url.getPort(), 81);
    EXPECT_EQ(url.getHandler(), nullptr);
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getUrl(), &url);
    EXPECT_TRUE(url.findHandler());
    EXPECT_EQ(url.getHandler(), handler);  // kept

    FUrl ftp = FUrl::FUrlFromText("ftp://host/x");
    EXPECT_FALSE(ftp.findHandler());
    EXPECT_FALSE(ftp.applyDefaultPort());
    EXPECT_EQ(ftp.getPort(), 0);
    IBStream* stream = reinterpret_cast<IBStream*>(&ftp);
    EXPECT_EQ(ftp.openStream(&stream), kResultFalse);
    EXPECT_EQ(stream, nullptr);

    // Scheme names compare in the default case mode.
    FUrl upper = FUrl::FUrlFromText("ORVMEM://h/x");
    EXPECT_EQ(upper.getPort(), 0);
    EXPECT_FALSE(upper.findHandler());

    // A copy gets a handler of its own; assigning drops the handler and
    // attaches a new one only when the source had one.
    FUrl copy(url);
    ASSERT_NE(copy.getHandler(), nullptr);
    EXPECT_NE(copy.getHandler(), handler);
    EXPECT_EQ(copy.getHandler()->getUrl(), &copy);
    FUrl fresh = FUrl::FUrlFromText("orvmem://h/other");
    copy.assign(fresh);
    EXPECT_EQ(copy.getHandler(), nullptr);
    EXPECT_EQ(str(copy.getPath()), "other");
    EXPECT_STREQ(copy.getName(), "other");
    EXPECT_TRUE(copy.isFile());
    fresh.assign(url);
    EXPECT_NE(fresh.getHandler(), nullptr);

    // A registry entry clones with all three fields.
    const UrlMetaHandler entry("s", 7, urltest::MemoryHandler::create);
    CmObject* clone = entry.clone();
    const auto* cloned = static_cast<UrlMetaHandler*>(clone);
    EXPECT_EQ(str(cloned->getScheme()), "s");
    EXPECT_EQ(cloned->getDefaultPort(), 7);
    EXPECT_EQ(cloned->getFactory(), &urltest::MemoryHandler::create);
    clone->release();
}

TEST_F(Url, OpenStreamAndTheInterfaceFace)
{
    FUrl url = FUrl::FUrlFromText("orvmem://h/file");
    EXPECT_EQ(url.openStream(nullptr), kInvalidArgument);
    IBStream* stream = nullptr;
    ASSERT_EQ(url.openStream(&stream), kResultOk);
    ASSERT_NE(stream, nullptr);
    char bytes[8] = {};
    int32_t got = 0;
    EXPECT_EQ(stream->read(bytes, 8, &got), kResultOk);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(got)), "hello");
    EXPECT_EQ(url.getHandler()->getContentLength(), 5);
    EXPECT_TRUE(url.getHandler()->close());
    EXPECT_FALSE(url.getHandler()->close());

    // The host classes give the IUrl face of an empty URL.
    FHostClasses::runRegistrations();
    FUnknown* unknown = FHostClasses::findClass(IUrl::iid.getBytes());
    ASSERT_NE(unknown, nullptr);
    IUrl* face = nullptr;
    ASSERT_EQ(unknown->queryInterface(IUrl::iid, reinterpret_cast<void**>(&face)), kResultOk);
    EXPECT_EQ(face->setUrl("orvtest://example/a%20b"), kResultOk);
    char text[IUrl::kTextBufferSize];
    EXPECT_EQ(face->getUrl(text), kResultOk);
    EXPECT_STREQ(text, "orvtest://example:80/a%20b");

    // The path interfaces of the same object show the URL text too.
    IPath2* path = nullptr;
    ASSERT_EQ(face->queryInterface(IPath2::iid, reinterpret_cast<void**>(&path)), kResultOk);
    EXPECT_EQ(path->getPath(text), kResultOk);
    EXPECT_STREQ(text, "orvtest://example:80/a%20b");
    EXPECT_EQ(path->getName(text), kResultOk);
    EXPECT_STREQ(text, "a%20b");
    EXPECT_EQ(path->ascend(), kResultOk);
    EXPECT_EQ(face->getUrl(text), kResultOk);
    EXPECT_STREQ(text, "orvtest://example:80/");

    // setUrlParts replaces everything, user and password included.
    EXPECT_EQ(face->setUrl("ftp://joe:pw@old/x"), kResultOk);
    EXPECT_EQ(face->setUrlParts("ftp", "new", 2121, "d/"), kResultOk);
    EXPECT_EQ(face->getUrl(text), kResultOk);
    EXPECT_STREQ(text, "ftp://new:2121/d/");
    IBStream* none = nullptr;
    EXPECT_EQ(face->openStream(&none), kResultFalse);
    EXPECT_EQ(face->openStream(nullptr), kInvalidArgument);

    path->release();
    face->release();
    EXPECT_EQ(unknown->release(), 0);
}

TEST_F(Url, SetUrlPartsDropsUserPasswordAndHandler)
{
    FUrl url = FUrl::FUrlFromText("orvmem://joe:pw@h/x/");
    ASSERT_TRUE(url.findHandler());
    EXPECT_EQ(url.setUrlParts("ftp", "g", 0, "y.txt"), kResultOk);
    EXPECT_EQ(url.getHandler(), nullptr);
    EXPECT_TRUE(url.getUser().isEmpty());
    EXPECT_TRUE(url.getPassword().isEmpty());
    EXPECT_TRUE(url.isFile());  // the type follows the new path
    EXPECT_STREQ(url.getName(), "y.txt");
}

// The archive form as bytes: protocol, host, uint16 port, path, user and an
// empty password field.
TEST_F(Url, ArchiveFormWritesThePasswordEmpty)
{
    FUrl url = FUrl::FUrlFromText("ftp://joe:secret@h:258/p");
    FMemoryStream stream;
    TestArchive writer(&stream, true);
    ASSERT_TRUE(url.writeToArchive(writer));
    const std::vector<uint8_t> expected = {
        4, 0, 0, 0, 'f', 't', 'p', 0,  //
        2, 0, 0, 0, 'h', 0,            //
        2, 1,                          // 258, least significant byte first
        2, 0, 0, 0, 'p', 0,            //
        4, 0, 0, 0, 'j', 'o', 'e', 0,  //
        0, 0, 0, 0,                    // the password stays in memory
    };
    EXPECT_EQ(std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize()), expected);
    EXPECT_EQ(std::string(url.getPassword().text()), "secret");
}

// Reads of stored forms: a stored password is still taken, version 0 data
// ends after the path, and a cut form stops at the first missing text.
class VersionedArchive : public TestArchive
{
public:
    VersionedArchive(FStream* stream, int32_t classVersion) : TestArchive(stream, false) { version = classVersion; }
};

TEST_F(Url, ArchiveFormReadsVersionsZeroAndOne)
{
    const std::vector<uint8_t> stored = {
        4,  0, 0, 0, 'f', 't', 'p', 0,  //
        2,  0, 0, 0, 'h', 0,            //
        21, 0,                          //
        4,  0, 0, 0, 'a', '/', 'b', 0,  //
        2,  0, 0, 0, 'u', 0,            //
        3,  0, 0, 0, 'p', 'w', 0,       //
    };
    {
        FMemoryStream stream;
        stream.write(stored.data(), static_cast<int64_t>(stored.size()));
        stream.rewind();
        VersionedArchive reader(&stream, 1);
        FUrl url;
        ASSERT_TRUE(url.readFromArchive(reader));
        EXPECT_EQ(urlText(url), "ftp://h:21/a/b");
        EXPECT_EQ(str(url.getUser()), "u");
        EXPECT_EQ(str(url.getPassword()), "pw");
        EXPECT_STREQ(url.getFolder(), "ftp://h:21/a");
        EXPECT_STREQ(url.getName(), "b");
        EXPECT_EQ(stream.getRemainingBytes(), 0);
    }
    {
        FMemoryStream stream;
        stream.write(stored.data(), static_cast<int64_t>(stored.size()));
        stream.rewind();
        VersionedArchive reader(&stream, 0);
        FUrl url;
        ASSERT_TRUE(url.readFromArchive(reader));
        EXPECT_EQ(urlText(url), "ftp://h:21/a/b");
        EXPECT_TRUE(url.getUser().isEmpty());
        EXPECT_EQ(stream.tell(), 24);  // user and password were not read
    }
    {
        // Cut inside the path: the fields read so far keep their new values.
        FMemoryStream stream;
        stream.write(stored.data(), 20);
        stream.rewind();
        VersionedArchive reader(&stream, 1);
        FUrl url;
        EXPECT_FALSE(url.readFromArchive(reader));
        EXPECT_EQ(str(url.getProtocol()), "ftp");
        EXPECT_EQ(url.getPort(), 21);
        EXPECT_STREQ(url.getFolder(), "ftp://h:21");
    }
    {
        // A port cut short reads as 0 and is not reported by itself.
        FMemoryStream stream;
        stream.write(stored.data(), 15);
        stream.rewind();
        VersionedArchive reader(&stream, 1);
        FUrl url = FUrl::FUrlFromText("x://y:9/");
        EXPECT_FALSE(url.readFromArchive(reader));
        EXPECT_EQ(url.getPort(), 0);
    }
}

TEST_F(Url, ArchiveRoundTripThroughTheObjectArchive)
{
    FUrl* url = new FUrl(FUrl::FUrlFromText("ftp://joe:secret@example:2121/a/b%20c/"));
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(url));
        EXPECT_EQ(writer.getStatus(), 0);
    }
    stream.rewind();
    FNewArchive reader(&stream, false);
    CmObject* object = reader.readObject("FUrl");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(reader.getStatus(), 0);
    ASSERT_TRUE(object->isKindOf("FUrl"));
    auto* back = static_cast<FUrl*>(object);
    EXPECT_EQ(str(back->getProtocol()), "ftp");
    EXPECT_EQ(str(back->getHost()), "example");
    EXPECT_EQ(back->getPort(), 2121);
    EXPECT_EQ(str(back->getPath()), "a/b%20c/");
    EXPECT_EQ(str(back->getUser()), "joe");
    EXPECT_TRUE(back->getPassword().isEmpty());
    EXPECT_STREQ(back->getFolder(), "ftp://example:2121/a");
    EXPECT_STREQ(back->getName(), "b%20c");
    EXPECT_TRUE(back->isFolder());
    EXPECT_EQ(back->getClassInfo()->getVersion(), 1);
    object->release();
    url->release();
}

TEST_F(Url, AttributeFormRoundTripsAllButThePassword)
{
    FUrl url = FUrl::FUrlFromText("ftp://joe:secret@example:2121/a/b.txt");
    FAttributes tree;
    ASSERT_TRUE(url.writeToAttributes(tree));
    EXPECT_STREQ(tree.getCString("Protocol"), "ftp");
    EXPECT_STREQ(tree.getCString("Host"), "example");
    EXPECT_EQ(tree.getInt64("Port"), 2121);
    EXPECT_STREQ(tree.getCString("User"), "joe");
    EXPECT_STREQ(tree.getCString("File"), "a/b.txt");
    EXPECT_EQ(tree.findAttribute("Password"), nullptr);

    FUrl back = FUrl::FUrlFromText("x://old:pw@y:9/z/");
    ASSERT_TRUE(back.readFromAttributes(tree));
    EXPECT_EQ(urlText(back), "ftp://example:2121/a/b.txt");
    EXPECT_EQ(str(back.getUser()), "joe");
    EXPECT_TRUE(back.getPassword().isEmpty());  // a missing key empties the field
    EXPECT_STREQ(back.getFolder(), "ftp://example:2121/a");
    EXPECT_STREQ(back.getName(), "b.txt");
    EXPECT_TRUE(back.isFile());

    // Optional keys are left out when empty; a stored password is still read,
    // and the port keeps its low 16 bits.
    FAttributes bare;
    ASSERT_TRUE(FUrl::FUrlFromText("ftp://h").writeToAttributes(bare));
    EXPECT_EQ(bare.findAttribute("User"), nullptr);
    EXPECT_EQ(bare.findAttribute("File"), nullptr);
    EXPECT_EQ(bare.getInt64("Port"), 0);
    bare.setCString("Password", "stored", true);
    bare.setInt64("Port", 0x10015);
    ASSERT_TRUE(back.readFromAttributes(bare));
    EXPECT_EQ(str(back.getPassword()), "stored");
    EXPECT_EQ(back.getPort(), 0x15);
    EXPECT_TRUE(back.getPath().isEmpty());
    EXPECT_TRUE(back.isRoot());
}

}  // namespace
