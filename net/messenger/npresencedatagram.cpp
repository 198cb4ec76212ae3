/*
 * Writes and reads the text of presence datagrams. The writer adds the fields behind a prefix its
 * caller has already put in; the reader bounds and trims the bytes, tells the kind by the prefix,
 * splits the rest at blanks and checks the port. The members count only after parse() returned
 * true, since hello is already set before the later checks.
 */
#include "net/messenger/npresencedatagram.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace
{

void appendPresenceField(std::string& out, const std::string& field)
{
    for (char c : field)
        out += c == ' ' ? '_' : c;
}

std::string presenceFieldText(const std::string& field)
{
    std::string text = field;
    for (char& c : text)
        if (c == '_')
            c = ' ';
    return text;
}

// The port field read as atoi() reads it, without its overflow: leading
// blanks, a sign and digits; 0 for anything else.
int64_t presencePortValue(const std::string& field)
{
    const char* p = field.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        p++;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    int64_t value = 0;
    // Digits are skipped once the value reaches 2^40, so it stays below ten times that and cannot
    // overflow.
    for (; *p >= '0' && *p <= '9'; p++)
        if (value < INT64_C(1) << 40)
            value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

bool presenceStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

void NPresenceDatagram::appendFields(std::string& out, const std::string& name, const std::string& version,
                                     uint16_t port, const std::string& host)
{
    appendPresenceField(out, name);
    out += ' ';
    appendPresenceField(out, version);
    out += ' ';
    out += std::to_string(port);
    out += ' ';
    // The host text keeps its blanks: they separate the name from the addresses, which parse()
    // then sees as further fields.
    out += host;
}

bool NPresenceDatagram::parse(const void* buffer, int64_t length)
{
    if (!buffer || length <= 0)
        return false;
    const char* bytes = static_cast<const char*>(buffer);
    const size_t limit = size_t(length < kMaxBytes ? length : kMaxBytes);
    size_t end = 0;
    while (end < limit && bytes[end] != 0)
        end++;
    size_t begin = 0;
    while (begin < end && std::isspace(static_cast<unsigned char>(bytes[begin])))
        begin++;
    while (end > begin && std::isspace(static_cast<unsigned char>(bytes[end - 1])))
        end--;
    const std::string text(bytes + begin, end - begin);

    size_t fieldsAt = 0;
    if (presenceStartsWith(text, kHelloPrefix))
    {
        hello = true;
        fieldsAt = std::strlen(kHelloPrefix);
    }
    else if (presenceStartsWith(text, kByePrefix))
    {
        hello = false;
        // This prefix ends without a blank, so the program name follows directly, as in "bye
        // byeApp 1.0 7000 host".
        fieldsAt = std::strlen(kByePrefix);
    }
    else
    {
        return false;
    }

    std::vector<std::string> fields;
    size_t start = fieldsAt;
    // "App  1.0 7000 host" with two blanks gives "App", "", "1.0", "7000" and "host", so the port
    // would be read from "1.0" as 1.
    for (size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1)
        fields.push_back(text.substr(start, blank - start));
    fields.push_back(text.substr(start));
    if (fields.size() < 4)
        return false;

    const int64_t value = presencePortValue(fields[2]);
    // 70000 passes and becomes 4464; 65536 comes to 0 and is refused.
    if (value <= 0 || value % 65536 == 0)
        return false;
    port = uint16_t(value % 65536);
    programName = presenceFieldText(fields[0]);
    programVersion = presenceFieldText(fields[1]);
    host = fields[3];
    return true;
}
