/*
 * Decides, one segment at a time, whether a folder entry fits and which path a new one gets. The
 * next() links form two chains: RootPathComparer leads to PathComparer, and UrlProtocolComparer
 * leads to UrlHostComparer and then PathComparer. PathComparer returns itself and so serves all
 * deeper levels. A walk therefore has to start at the head of the chain for its kind of path.
 */
#include "browser/autobrowse/pathcomparers.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "io/paths/fnpath.h"
#include "io/url/furl.h"

namespace
{

constexpr const char* kArchiveProtocol = "archive";

// One instance of each, made while the program loads and never destroyed
// before the index (which only uses them through the accessors).
const PathComparer pathComparer;
const RootPathComparer rootPathComparer;
const UrlHostComparer urlHostComparer;
const UrlProtocolComparer urlProtocolComparer;

const FUrl* pathAsUrl(const FPath& path)
{
    return path.isKindOf("FUrl") ? static_cast<const FUrl*>(&path) : nullptr;
}

FUrl* newArchiveUrl(const std::string& host)
{
    FUrl* url = new FUrl(kArchiveProtocol, host.c_str(), 0, "", nullptr, nullptr);
    url->updatePath();
    return url;
}

}  // namespace

bool PathSegmentComparer::sameSegment(const char* text, const char* segment, int32_t length)
{
    if (!text || length < 0)
        return false;
    // The length test comes first so that the segment "Bass" does not match an entry "Bassline" on
    // its first four bytes.
    return std::strlen(text) == size_t(length) && strncasecmp(text, segment, size_t(length)) == 0;
}

const PathComparer& PathComparer::instance()
{
    return pathComparer;
}

bool PathComparer::matches(const FPath& path, const char* segment, int32_t length) const
{
    return sameSegment(path.getName(), segment, length);
}

FPath* PathComparer::makeChild(const FPath* parent, const char* segment, int32_t length) const
{
    const std::string name(segment, size_t(length));
    // Cloning keeps the parent's kind, so a folder below an archive URL becomes a URL too. Without
    // a parent the path starts from "/".
    FPath* child = parent ? static_cast<FPath*>(parent->clone()) : new FNPath(FNPath::FNPathFromNative("/", 1));
    child->descend(name.c_str(), FPath::kFolder);
    return child;
}

const PathSegmentComparer& PathComparer::next() const
{
    return pathComparer;
}

const RootPathComparer& RootPathComparer::instance()
{
    return rootPathComparer;
}

// The native file system has the one root "/" (the index's root entry), so
// its top-level entries are the folders of "/".
bool RootPathComparer::matches(const FPath& path, const char* segment, int32_t length) const
{
    // The folder test keeps deeper namesakes out: for "Music", /Music/ matches and /Home/Music/
    // does not.
    return path.isClass("FNPath") && path.isRootText(path.getFolder()) && sameSegment(path.getName(), segment, length);
}

FPath* RootPathComparer::makeChild(const FPath*, const char* segment, int32_t length) const
{
    // The parent is not needed at this level: "Music" becomes "/Music/".
    std::string text("/");
    text.append(segment, size_t(length)).append("/");
    return new FNPath(FNPath::FNPathFromNative(text.c_str(), FPath::kFolder));
}

const PathSegmentComparer& RootPathComparer::next() const
{
    return pathComparer;
}

const UrlHostComparer& UrlHostComparer::instance()
{
    return urlHostComparer;
}

bool UrlHostComparer::matches(const FPath& path, const char* segment, int32_t length) const
{
    const FUrl* url = pathAsUrl(path);
    return url && sameSegment(url->getHost().text() ? url->getHost().text() : "", segment, length);
}

FPath* UrlHostComparer::makeChild(const FPath*, const char* segment, int32_t length) const
{
    return newArchiveUrl(std::string(segment, size_t(length)));
}

const PathSegmentComparer& UrlHostComparer::next() const
{
    return pathComparer;
}

const UrlProtocolComparer& UrlProtocolComparer::instance()
{
    return urlProtocolComparer;
}

bool UrlProtocolComparer::matches(const FPath& path, const char*, int32_t) const
{
    const FUrl* url = pathAsUrl(path);
    const char* protocol = url ? url->getProtocol().text() : nullptr;
    // The protocol must match exactly, unlike names, where case is ignored. The segment plays no
    // part.
    return protocol && std::string(protocol) == kArchiveProtocol;
}

FPath* UrlProtocolComparer::makeChild(const FPath*, const char*, int32_t) const
{
    // The empty host sets the container's URL apart from that of an archive.
    return newArchiveUrl("");
}

const PathSegmentComparer& UrlProtocolComparer::next() const
{
    return urlHostComparer;
}
