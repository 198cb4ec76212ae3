#pragma once
// NPresenceDatagram: the fields of one hello or bye datagram of the presence
// protocol.
//
// Datagram: a prefix ("pock...pock...MORVALDEN " for a hello, "bye bye" for
// a bye), then blank-separated fields: program name, version (blanks in both
// written as '_'), message port, host name, and the sender's IPv4 addresses;
// one zero byte ends it. Every blank ends a field, so two blanks in a row
// make an empty one.

#include <cstdint>
#include <string>

class FString;

struct NPresenceDatagram
{
    static constexpr const char* kHelloPrefix = "pock...pock...MORVALDEN ";
    static constexpr const char* kByePrefix = "bye bye";
    // The bytes of a datagram that are looked at.
    static constexpr int64_t kMaxBytes = 1024;

    // Appends the fields after the prefix: name and version with blanks as
    // '_', the port, then the host text (which carries its addresses).
    static void appendFields(std::string& out, const std::string& name, const std::string& version, uint16_t port,
                             const std::string& host);

    // Reads the first `length` bytes (at most kMaxBytes) up to a zero byte,
    // white space trimmed. False when it is neither hello nor bye, has fewer
    // than four fields, or names a port that is not a positive number (a
    // port beyond 65535 counts modulo 65536; one that comes to 0 is refused).
    bool parse(const void* buffer, int64_t length);

    bool hello = false;
    // Name and version with '_' turned back into blanks.
    std::string programName;
    std::string programVersion;
    std::string host;
    uint16_t port = 0;
};
