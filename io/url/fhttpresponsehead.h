#pragma once
// FHttpResponseHead: reads the head of an HTTP response, line by line, from
// a stream positioned at its first byte, and tells what the head asks the
// HTTP handler to do. The bytes come from a server (outside input): the
// head is bounded (kMaxBytes, line ends included), and nothing it holds is
// trusted beyond the texts and numbers the handler reads from it.
//
// A line ends after a line feed or a zero byte; that byte goes, and a
// carriage return before a line feed goes with it, so a server ending its
// lines with CR LF and one ending them with LF alone read alike. A line that
// is not empty is appended to the head text followed by "\n". The first line
// is the status line: the status is the decimal number after its first
// blank (0 without one). An empty line (or the end of the data) ends the
// head. The lines after the status line are compared, ignoring case, with
// the header names the handler acts on, in this order:
//   "Content-Length:"      any status: the number read from the line's 17th
//                          character on (just after "Content-Length: ")
//   "Location:"            301, 302, 307: a redirect to the text after it
//   "Proxy-Authenticate:"  407, and "Basic" after "Proxy-Authenticate: ":
//                          the proxy asks for credentials
//   "WWW-Authenticate:"    401, and "Basic" after "WWW-Authenticate: ":
//                          the server asks for credentials
// A line whose status condition does not hold, and every other line, is
// read past. The stream is left after the last line read: at the body when
// the head ended.
//
// One reader reads one head; its status and location stay for the caller.

#include <cstdint>
#include <string>

#include "base/text/ftypesstring.h"

class FStream;

class FHttpResponseHead
{
public:
    // A head longer than this (bytes, line ends included) fails.
    static constexpr int64_t kMaxBytes = 64 * 1024;

    enum class Result
    {
        kEnded,            // the head ended; it held at least its status line
        kFailed,           // nothing received, the head passed its bound, or stopped
        kRedirect,         // a Location line under 301, 302 or 307
        kProxyChallenge,   // a Basic Proxy-Authenticate line under 407
        kServerChallenge,  // a Basic WWW-Authenticate line under 401
    };

    // Whether the stream was stopped from elsewhere (a cancelled transfer);
    // asked before every byte and after every line.
    using StopTest = bool (*)(FStream& stream);

    explicit FHttpResponseHead(StopTest stopped = nullptr) : stopped(stopped) {}

    // Reads the head up to its end or its first line that asks for an
    // action. headerText receives the lines as told above (the caller empties
    // it first); contentLength the number of every "Content-Length:" line.
    Result read(FStream& stream, FTypes::String& headerText, int64_t& contentLength);

    // The status of the head read; 0 before and without a status number.
    int32_t getStatus() const { return status; }
    // A status of 400 to 599.
    bool isErrorStatus() const { return status >= 400 && status <= 599; }
    // After kRedirect: the text after "Location:" (its leading blanks kept).
    const char* getLocation() const { return location.c_str(); }

private:
    // The next line into line: its length, or kEndOfData, or kTooLong.
    int32_t readLine(FStream& stream, std::string& line);
    bool isStopped(FStream& stream) const { return stopped && stopped(stream); }

    StopTest stopped;
    int64_t headBytes = 0;
    int32_t status = 0;
    std::string location;
};
