/*
 * Locates the bundle from the path of the running executable, reads strings from its Info.plist,
 * and finds the volume it lies on by comparing its path with the mount table. The constructor
 * reads the plist once, and an unreadable or malformed one is passed over without an error. The
 * mount table is read afresh by each volumePath() call. Lookups report failure as an empty string
 * or nullopt, which callers must check.
 */
#include "installer/platform/bundleinfo.h"

#include <cerrno>
#include <utility>
#include <vector>

#include <unistd.h>

#include "installer/platform/textfile.h"

namespace installer
{

namespace
{

// Info.plist and the mount table are small; larger files are refused.
constexpr std::size_t kMaxInfoBytes = 1024u * 1024u;
constexpr std::size_t kMaxMountTableBytes = 8u * 1024u * 1024u;

std::string parentOf(const std::string& path)
{
    // Gives an empty string for "/a" as well as for a path with no slash, so chained calls on a
    // short path end up empty.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    return path.substr(0, slash);
}

// Mount points in the table escape space, tab, newline and backslash as
// three octal digits after a backslash.
std::string unescapeMountField(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        // Needs three more characters after the backslash. In "a\040b" the digits give 0, 32 and
        // 0, together 32, a space; a backslash without three octal digits is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size())
        {
            const std::string_view digits = field.substr(i + 1, 3);
            bool octal = digits.size() == 3;
            for (const char c : digits)
                octal = octal && c >= '0' && c <= '7';
            if (octal)
            {
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool holds(std::string_view mountPoint, std::string_view path)
{
    if (mountPoint.empty() || mountPoint[0] != '/')
        return false;
    if (mountPoint == "/")
        return !path.empty() && path[0] == '/';
    // The prefix must end at a path boundary: "/media/disc" holds "/media/disc/x" but not
    // "/media/disc2/x".
    return path.substr(0, mountPoint.size()) == mountPoint &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

BundleInfo::BundleInfo(std::string bundlePath, std::string mountTablePath)
    : bundleFolder(std::move(bundlePath)), mountTableFile(std::move(mountTablePath))
{
    std::string bytes;
    if (readTextFile(bundleFolder + "/Contents/Info.plist", kMaxInfoBytes, bytes) == 0)
    {
        orv::PlistValue info;
        if (orv::PlistValue::parseXml(bytes, info) == 0 && info.kind == orv::PlistValue::Kind::Dictionary)
        {
            infoDictionary = std::move(info);
        }
    }
}

std::string BundleInfo::mainBundlePath()
{
    std::vector<char> buffer(4096);
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink() cuts a long path without saying so, so a completely filled buffer may hold
        // only part of it; the buffer is doubled and the call repeated, up to 1 MiB.
        if (static_cast<std::size_t>(n) < buffer.size())
        {
            const std::string executable(buffer.data(), static_cast<std::size_t>(n));
            // Drops the program's name and two folders: "/d/X.app/Contents/Bin/prog" becomes
            // "/d/X.app".
            return parentOf(parentOf(parentOf(executable)));
        }
        if (buffer.size() >= 1024u * 1024u)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> BundleInfo::objectForInfoDictionaryKey(const std::string& key) const
{
    const orv::PlistValue* value = infoDictionary.find(key);
    if (value == nullptr || value->kind != orv::PlistValue::Kind::String)
        return std::nullopt;
    return value->text;
}

std::string BundleInfo::volumePath() const
{
    std::string table;
    if (readTextFile(mountTableFile, kMaxMountTableBytes, table) != 0)
        return {};
    return mountPointHolding(bundleFolder, table);
}

std::string BundleInfo::mountPointHolding(std::string_view path, std::string_view mountTable)
{
    std::string best;
    std::size_t lineStart = 0;
    while (lineStart < mountTable.size())
    {
        std::size_t lineEnd = mountTable.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = mountTable.size();
        const std::string_view line = mountTable.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        // Fields: device, mount point, type, options, ...; separated by blanks.
        std::size_t pos = 0;
        const auto nextField = [&]()
        {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
                ++pos;
            const std::size_t start = pos;
            while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
                ++pos;
            return line.substr(start, pos - start);
        };
        // Skips the device. A line with too few fields yields an empty mount point, which holds()
        // rejects.
        nextField();
        const std::string mountPoint = unescapeMountField(nextField());
        // The longest match is the innermost volume: for "/media/disc/X.app", "/media/disc" wins
        // over "/" whatever their order in the table.
        if (holds(mountPoint, path) && mountPoint.size() > best.size())
            best = mountPoint;
    }
    return best;
}

}  // namespace installer
