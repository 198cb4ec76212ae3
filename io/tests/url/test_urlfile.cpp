// The file handler under the tests' own scheme, the native file system's
// URL open and the conversions between native paths and "file" URLs.

#include <gtest/gtest.h>

#include <string>

#include "base/streams/fstream.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "io/tests/url/test_url_scheme.h"
#include "io/url/furl.h"
#include "io/url/furlfilehandler.h"
#include "io/url/urlpathconversion.h"

namespace
{

using nativetest::fullText;
using nativetest::ScratchFolder;
using nativetest::writeFile;

std::string str(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

std::string readAll(IBStream* stream)
{
    std::string content;
    char block[64];
    int32_t got = 0;
    while (stream->read(block, sizeof block, &got) == kResultOk && got > 0)
        content.append(block, static_cast<size_t>(got));
    return content;
}

class UrlFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        urltest::registerTestSchemes();
        ASSERT_TRUE(scratch.isValid());
        ASSERT_NE(FNFileSystem::getNative(), nullptr);
        writeFile(scratch.at("a b.txt"), "twelve bytes");
    }

    // "orvtest://" followed by the scratch folder's absolute text.
    std::string urlOf(const std::string& name) const { return "orvtest://" + scratch.path().string() + "/" + name; }

    ScratchFolder scratch;
};

TEST_F(UrlFile, OpensTheAbsoluteFileAndReportsItsSize)
{
    FUrl url = FUrl::FUrlFromText(urlOf("a%20b.txt").c_str());
    EXPECT_TRUE(url.getHost().isEmpty());
    EXPECT_NE(str(url.getPath()).front(), '/');  // counted from the root all the same

    IBStream* stream = nullptr;
    ASSERT_EQ(url.openStream(&stream), kResultOk);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream), "twelve bytes");
    FUrlHandler* handler = url.getHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->isKindOf("FUrlFileHandler"));
    EXPECT_EQ(handler->getContentLength(), 12);
    EXPECT_EQ(static_cast<IBStream*>(handler->getStream()), stream);

    EXPECT_TRUE(handler->close());
    EXPECT_EQ(handler->getStream(), nullptr);
    EXPECT_FALSE(handler->close());

    // Open again after the close, and once more while open: the handler
    // keeps the latest stream; the earlier one is the caller's to give back.
    ASSERT_EQ(url.openStream(&stream), kResultOk);
    FStream* first = handler->getStream();
    ASSERT_EQ(url.openStream(&stream), kResultOk);
    EXPECT_NE(handler->getStream(), first);
    EXPECT_EQ(readAll(stream), "twelve bytes");
    EXPECT_TRUE(handler->close());
    EXPECT_TRUE(FFileSystem::instance->closeStream(first));
}

TEST_F(UrlFile, FailuresLeaveTheHandlerClosed)
{
    IBStream* stream = nullptr;
    FUrl missing = FUrl::FUrlFromText(urlOf("missing.txt").c_str());
    EXPECT_EQ(missing.openStream(&stream), kResultFalse);
    EXPECT_EQ(stream, nullptr);
    ASSERT_NE(missing.getHandler(), nullptr);
    EXPECT_EQ(missing.getHandler()->getStream(), nullptr);
    EXPECT_EQ(missing.getHandler()->getContentLength(), 0);

    FUrl url = FUrl::FUrlFromText(urlOf("a%20b.txt").c_str());
    EXPECT_EQ(url.openStream(nullptr), kInvalidArgument);
    FUrl unregistered = FUrl::FUrlFromText(("orvnone://" + scratch.path().string() + "/a%20b.txt").c_str());
    EXPECT_EQ(unregistered.openStream(&stream), kResultFalse);

    // A handler that belongs to no URL cannot open.
    FUrlFileHandler orphan;
    EXPECT_FALSE(orphan.open());
}

TEST_F(UrlFile, TheNativeFileSystemOpensUrlsWithTheUrlFlag)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    ASSERT_NE(fileSystem, nullptr);
    FUrl* url = new FUrl(FUrl::FUrlFromText(urlOf("a%20b.txt").c_str()));

    EXPECT_EQ(fileSystem->openFile(*url, 4, nullptr), nullptr);  // without 0x01
    FStream* stream = fileSystem->openFile(*url, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream, url->getHandler()->getStream());
    char bytes[6] = {};
    EXPECT_EQ(stream->read(bytes, 6), 6);
    EXPECT_EQ(std::string(bytes, 6), "twelve");
    // Given back through the file system; the URL lets go of the rest.
    EXPECT_TRUE(fileSystem->closeStream(stream));
    url->release();

    FNFileSystem* native = FNFileSystem::getNative();
    EXPECT_EQ(native->openUrl(nullptr), nullptr);
    FUrl ftp = FUrl::FUrlFromText("ftp://host/x");
    EXPECT_EQ(native->openUrl(&ftp), nullptr);
    EXPECT_EQ(fileSystem->openFile(ftp, FFileSystem::kOpenForReading, nullptr), nullptr);
    FUrl missing = FUrl::FUrlFromText(urlOf("missing.txt").c_str());
    EXPECT_EQ(native->openUrl(&missing), nullptr);
}

TEST_F(UrlFile, ConversionsBetweenNativePathsAndFileUrls)
{
    const FNPath path = FNPath::FNPathFromNative("/Users/a b/c.txt", FPath::kFile);
    FUrl* url = convertPathToFileUrl(&path);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(str(url->getProtocol()), "file");
    EXPECT_TRUE(url->getHost().isEmpty());
    EXPECT_EQ(url->getPort(), 0);
    EXPECT_EQ(str(url->getPath()), "/Users/a b/c.txt");  // not escaped
    EXPECT_STREQ(url->getName(), "c.txt");
    EXPECT_TRUE(isFileUrl(url));

    FNPath* back = convertFileUrlToPath(url);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(fullText(*back), "/Users/a b/c.txt");
    back->release();
    url->release();

    // A parsed file URL: decoded, and counted from the root.
    const FUrl parsed = FUrl::FUrlFromText("file:///Users/a%20b/c.txt");
    EXPECT_EQ(str(nativeTextOfFileUrl(parsed)), "/Users/a b/c.txt");
    back = convertFileUrlToPath(&parsed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(fullText(*back), "/Users/a b/c.txt");
    EXPECT_TRUE(back->isFile());
    back->release();

    // Other objects and other schemes are not converted.
    const FPath plain("c.txt", "/Users/", FPath::kFile);
    EXPECT_EQ(convertPathToFileUrl(&plain), nullptr);
    EXPECT_EQ(convertPathToFileUrl(nullptr), nullptr);
    const FUrl http = FUrl::FUrlFromText("orvtest://example/c.txt");
    EXPECT_FALSE(isFileUrl(&http));
    EXPECT_EQ(convertFileUrlToPath(&http), nullptr);
    const FUrl upper = FUrl::FUrlFromText("FILE:///x");
    EXPECT_FALSE(isFileUrl(&upper));  // the default case mode is case-sensitive
    EXPECT_FALSE(isFileUrl(&path));
}

}  // namespace
