#include "io/url/fhttpresponsehead.h"

#include <climits>

#include "base/streams/fstream.h"

namespace
{

// Answers of readLine besides a line's length.
constexpr int32_t kEndOfData = -1;
constexpr int32_t kTooLong = -2;

char headLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether text begins with prefix, ASCII letters compared without case.
bool headStartsWith(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text == '\0' || headLowerAscii(*text) != headLowerAscii(*prefix))
            return false;
    return true;
}

// The text from offset on; "" when the line is shorter.
const char* headTextFrom(const std::string& line, size_t offset)
{
    return offset <= line.size() ? line.c_str() + offset : "";
}

// The decimal integer at the start of text, as the C library's atoi reads it
// (white space, a sign, digits), held within 32 bits; 0 without digits.
int32_t headLeadingInt(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' || *text == '\r')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= int64_t(INT32_MAX) + 1)
            value = value * 10 + (*text - '0');
    if (negative)
        return value > int64_t(INT32_MAX) ? INT32_MIN : int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

}  // namespace

int32_t FHttpResponseHead::readLine(FStream& stream, std::string& line)
{
    // Byte by byte, so that the head's bound holds within a line too.
    line.clear();
    bool ended = false;
    while (!isStopped(stream))
    {
        if (headBytes >= kMaxBytes)
            return kTooLong;
        char byte = 0;
        if (stream.read(&byte, 1) != 1)
        {
            ended = true;
            break;
        }
        ++headBytes;
        line.push_back(byte);
        if (byte == '\n' || byte == '\0')
            break;
    }
    if (isStopped(stream) || (ended && line.empty()))
        return kEndOfData;
    if (!line.empty() && (line.back() == '\n' || line.back() == '\0'))
    {
        const bool lineFeed = line.back() == '\n';
        line.pop_back();
        if (lineFeed && !line.empty() && line.back() == '\r')
            line.pop_back();
    }
    return int32_t(line.size());
}

FHttpResponseHead::Result FHttpResponseHead::read(FStream& stream, FTypes::String& headerText, int64_t& contentLength)
{
    bool received = false;
    std::string line;
    for (bool first = true;; first = false)
    {
        const int32_t length = readLine(stream, line);
        if (length == kTooLong || isStopped(stream))
            return Result::kFailed;
        if (length > 0)
        {
            headerText.appendCString(line.c_str());
            headerText.appendCString("\n");
            received = true;
        }
        if (first)
        {
            const size_t space = line.find(' ');
            status = space == std::string::npos ? 0 : headLeadingInt(line.c_str() + space + 1);
            if (length <= 0)
                break;
            continue;
        }
        if (length <= 0)
            break;

        const char* text = line.c_str();
        if (headStartsWith(text, "Content-Length:"))
        {
            // The number is read from the 17th character, just after
            // "Content-Length: ".
            contentLength = int64_t(headLeadingInt(headTextFrom(line, 16)));
        }
        else if (headStartsWith(text, "Location:") && (status == 301 || status == 302 || status == 307))
        {
            location = headTextFrom(line, 9);
            return Result::kRedirect;
        }
        else if (headStartsWith(text, "Proxy-Authenticate:") && status == 407)
        {
            if (headStartsWith(headTextFrom(line, 20), "Basic"))
                return Result::kProxyChallenge;
        }
        else if (headStartsWith(text, "WWW-Authenticate:") && status == 401)
        {
            if (headStartsWith(headTextFrom(line, 18), "Basic"))
                return Result::kServerChallenge;
        }
    }
    return received ? Result::kEnded : Result::kFailed;
}
