#pragma once
// The path-segment comparers of the auto-browse index. The index walks a
// path's folder text one segment at a time; each comparer knows what the
// folder entries of its level look like (a native top-level folder, the
// "archive" protocol entry, an archive's host entry, a plain folder), tells
// whether an entry's path is the one for a segment, makes that path for a new
// folder entry and names the comparer of the next level.
//
// Segments are compared without regard to case (ASCII letters fold) and must
// match the whole name. The four comparers are stateless and program-wide.

#include <cstdint>

class FPath;

class PathSegmentComparer
{
public:
    PathSegmentComparer() = default;
    PathSegmentComparer(const PathSegmentComparer&) = delete;
    PathSegmentComparer& operator=(const PathSegmentComparer&) = delete;
    virtual ~PathSegmentComparer() = default;

    // Whether the path of an entry stands for the segment (length bytes).
    virtual bool matches(const FPath& path, const char* segment, int32_t length) const = 0;
    // A new path (the caller owns it) for the folder of the segment below
    // parent; parent may be null (the index's root has no path).
    virtual FPath* makeChild(const FPath* parent, const char* segment, int32_t length) const = 0;
    // The comparer of the segment after this one.
    virtual const PathSegmentComparer& next() const = 0;

protected:
    // The texts are equal ignoring case over length bytes and text has no more.
    static bool sameSegment(const char* text, const char* segment, int32_t length);
};

// A folder below another folder, by its name.
class PathComparer : public PathSegmentComparer
{
public:
    static const PathComparer& instance();
    bool matches(const FPath& path, const char* segment, int32_t length) const override;
    FPath* makeChild(const FPath* parent, const char* segment, int32_t length) const override;
    const PathSegmentComparer& next() const override;
};

// A native top-level folder (a folder of "/"), by its name.
class RootPathComparer : public PathComparer
{
public:
    static const RootPathComparer& instance();
    bool matches(const FPath& path, const char* segment, int32_t length) const override;
    FPath* makeChild(const FPath* parent, const char* segment, int32_t length) const override;
    const PathSegmentComparer& next() const override;
};

// A content archive, by the host of its "archive" URL.
class UrlHostComparer : public PathSegmentComparer
{
public:
    static const UrlHostComparer& instance();
    bool matches(const FPath& path, const char* segment, int32_t length) const override;
    FPath* makeChild(const FPath* parent, const char* segment, int32_t length) const override;
    const PathSegmentComparer& next() const override;
};

// The entry holding every content archive: any "archive" URL.
class UrlProtocolComparer : public PathSegmentComparer
{
public:
    static const UrlProtocolComparer& instance();
    bool matches(const FPath& path, const char* segment, int32_t length) const override;
    FPath* makeChild(const FPath* parent, const char* segment, int32_t length) const override;
    const PathSegmentComparer& next() const override;
};
