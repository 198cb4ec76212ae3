// The HTTP response head as the handler reads it, over memory streams: line
// ends, the status, the headers it acts on and those it reads past, the
// bound, and where the stream is left.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/text/ftypesstring.h"
#include "io/url/fhttpresponsehead.h"

namespace
{

using Result = FHttpResponseHead::Result;

CmRef<FMemoryStream> headStreamOf(const std::string& bytes)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    if (!bytes.empty())
        stream->write(bytes.data(), int64_t(bytes.size()));
    stream->rewind();
    return stream;
}

std::string headText(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

}  // namespace

TEST(HttpResponseHead, ReadsTheHeadAndTellsWhatItAsksFor)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Result result;
        int32_t status;
        std::string headerText;
        int64_t contentLength;  // -1: no Content-Length line was read
        std::string location;
        std::string rest;  // what the stream holds after the head
    };
    const std::string ok = "HTTP/1.0 200 OK\n";
    const Case cases[] = {
        {"CR LF lines", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\nBODY", Result::kEnded, 200, ok + "Server: t\n", -1, "",
         "BODY"},
        {"LF lines", "HTTP/1.0 200 OK\nServer: t\n\nBODY", Result::kEnded, 200, ok + "Server: t\n", -1, "", "BODY"},
        {"a zero byte ends a line", std::string("HTTP/1.0 200 OK\0X: y\n\nB", 23), Result::kEnded, 200, ok + "X: y\n",
         -1, "", "B"},
        {"error status", "HTTP/1.0 404 Not Found\r\n\r\nGONE", Result::kEnded, 404, "HTTP/1.0 404 Not Found\n", -1, "",
         "GONE"},
        {"the data ends in the head", "HTTP/1.0 500 Oops\r\n", Result::kEnded, 500, "HTTP/1.0 500 Oops\n", -1, "", ""},
        {"no status number", "HTTP200\r\n\r\nB", Result::kEnded, 0, "HTTP200\n", -1, "", "B"},
        {"length in lower case", "HTTP/1.0 200 OK\r\ncontent-length: 12\r\n\r\nhello world!", Result::kEnded, 200,
         ok + "content-length: 12\n", 12, "", "hello world!"},
        {"length without a blank", "HTTP/1.0 200 OK\r\nContent-Length:12\r\n\r\nxx", Result::kEnded, 200,
         ok + "Content-Length:12\n", 2, "", "xx"},
        {"Location under 200", "HTTP/1.0 200 OK\r\nLocation: http://h/x\r\n\r\nHERE", Result::kEnded, 200,
         ok + "Location: http://h/x\n", -1, "", "HERE"},
        {"303 is not followed", "HTTP/1.0 303 See Other\r\nLocation: http://h/x\r\n\r\nB", Result::kEnded, 303,
         "HTTP/1.0 303 See Other\nLocation: http://h/x\n", -1, "", "B"},
        {"301 redirects", "HTTP/1.0 301 Moved\r\nLOCATION: http://h:81/new\r\nServer: t\r\n\r\nB", Result::kRedirect,
         301, "HTTP/1.0 301 Moved\nLOCATION: http://h:81/new\n", -1, " http://h:81/new", "Server: t\r\n\r\nB"},
        {"307 redirects", "HTTP/1.0 307 Again\r\nLocation:/x\r\n\r\n", Result::kRedirect, 307,
         "HTTP/1.0 307 Again\nLocation:/x\n", -1, "/x", "\r\n"},
        {"Basic proxy challenge", "HTTP/1.0 407 Proxy\r\nProxy-Authenticate: basic realm=\"p\"\r\n\r\n",
         Result::kProxyChallenge, 407, "HTTP/1.0 407 Proxy\nProxy-Authenticate: basic realm=\"p\"\n", -1, "", "\r\n"},
        {"Digest proxy challenge", "HTTP/1.0 407 Proxy\r\nProxy-Authenticate: Digest realm\r\n\r\nB", Result::kEnded,
         407, "HTTP/1.0 407 Proxy\nProxy-Authenticate: Digest realm\n", -1, "", "B"},
        {"Basic server challenge", "HTTP/1.0 401 Who\r\nWWW-Authenticate: Basic realm=\"s\"\r\n\r\n",
         Result::kServerChallenge, 401, "HTTP/1.0 401 Who\nWWW-Authenticate: Basic realm=\"s\"\n", -1, "", "\r\n"},
        {"a challenge under another status", "HTTP/1.0 200 OK\r\nWWW-Authenticate: Basic\r\n\r\nB", Result::kEnded, 200,
         ok + "WWW-Authenticate: Basic\n", -1, "", "B"},
        {"nothing received", "", Result::kFailed, 0, "", -1, "", ""},
        {"no status line", "\r\n\r\nBODY", Result::kFailed, 0, "", -1, "", "\r\nBODY"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CmRef<FMemoryStream> stream = headStreamOf(test.bytes);
        FHttpResponseHead head;
        FTypes::String headerText;
        int64_t contentLength = -1;
        EXPECT_EQ(head.read(*stream, headerText, contentLength), test.result);
        EXPECT_EQ(head.getStatus(), test.status);
        EXPECT_EQ(head.isErrorStatus(), test.status >= 400 && test.status <= 599);
        EXPECT_EQ(headText(headerText), test.headerText);
        EXPECT_EQ(contentLength, test.contentLength);
        EXPECT_EQ(std::string(head.getLocation()), test.location);
        const int64_t at = stream->tell();
        EXPECT_EQ(test.bytes.substr(size_t(at)), test.rest);
    }
}

TEST(HttpResponseHead, AHeadPastItsBoundOrAStoppedStreamFails)
{
    const std::string longLine = "HTTP/1.0 200 OK\r\nX-Long: " + std::string(70000, 'a') + "\r\n\r\n";
    const std::string endless = "HTTP/1.0 200 OK\r\n" + std::string(FHttpResponseHead::kMaxBytes, 'h');
    const std::string exact =
        "HTTP/1.0 200 OK\r\nX: " + std::string(size_t(FHttpResponseHead::kMaxBytes) - 17 - 3 - 2 - 2, 'a') +
        "\r\n\r\nB";
    struct Case
    {
        const char* name;
        const std::string& bytes;
        Result result;
    };
    const Case cases[] = {
        {"a long line", longLine, Result::kFailed},
        {"a head without end", endless, Result::kFailed},
        {"a head of exactly the bound", exact, Result::kEnded},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CmRef<FMemoryStream> stream = headStreamOf(test.bytes);
        FHttpResponseHead head;
        FTypes::String headerText;
        int64_t contentLength = 0;
        EXPECT_EQ(head.read(*stream, headerText, contentLength), test.result);
        EXPECT_LE(stream->tell(), FHttpResponseHead::kMaxBytes);
    }

    // A transfer cancelled from elsewhere reads no further.
    CmRef<FMemoryStream> stream = headStreamOf("HTTP/1.0 200 OK\r\n\r\nB");
    FHttpResponseHead stopped([](FStream&) { return true; });
    FTypes::String headerText;
    int64_t contentLength = 0;
    EXPECT_EQ(stopped.read(*stream, headerText, contentLength), Result::kFailed);
    EXPECT_EQ(stream->tell(), 0);
    EXPECT_EQ(headText(headerText), "");
}
