#include "gui/cursors/ucursor.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/containers/arrays/cmtarray.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/cursors/standardcursors.h"
#include "gui/cursors/ucachedcursor.h"
#include "io/filesystem/ffilesystem.h"

CM_DEFINE_CLASS_RECORD(UCursor, CmObject, nullptr, 0)

namespace
{

const char* const kCursorNames[UCursor::kStandardCount] = {
    "arrow",         "thin-cross",       "beam",           "cross", "pointhand", "movehand", "size-horizontal",
    "size-vertical", "split-horizontal", "split-vertical", "wait",  "pencil",    "erasor",   "scissor",
    "brush",         "magnifier",        "paint",          "mute",  "speaker",
};

// Platform theme cursor numbers by theme index: arrow 0, copy arrow 1,
// I-beam 4, cross 5, watch 7, resize left-right 17, not allowed 18, resize
// up-down 21.
const uint32_t kThemeCursors[UCursor::kThemeIndexCount] = {0, 5, 18, 0, 4, 17, 21, 5, 5, 0, 7, 1, 0};

// The cache: made empty when the program loads, growing by 10 entries. What
// is still cached when the program ends is released with it. Every access
// holds its lock: a skin read on its own thread registers its cursors while
// the GUI thread looks cursors up.
void releaseAll(CmTArray<UCachedCursor>& entries)
{
    while (entries.getCount() > 0)
    {
        UCursor* cursor = entries.at(entries.getCount() - 1)->cursor;
        entries.removeAt(entries.getCount() - 1);
        cursor->release();
    }
}

struct Cache
{
    std::mutex lock;
    CmTArray<UCachedCursor> entries{0, 10};
    ~Cache() { releaseAll(entries); }
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

int32_t findEntry(const CmTArray<UCachedCursor>& entries, int32_t id, int16_t resourceFile)
{
    for (int32_t i = 0; i < entries.getCount(); ++i)
    {
        const UCachedCursor* entry = entries.at(i);
        if (entry->id == id && entry->resourceFile == resourceFile)
            return i;
    }
    return -1;
}

// Hands out the cached cursor of the key, made by make on first use; the
// cache keeps one reference and the caller gets one. A cache that cannot
// grow leaves the new cursor with the caller alone. make must not use the
// cache.
template<class Make>
UCursor* lookUp(int32_t id, int16_t resourceFile, Make make)
{
    Cache& shared = cache();
    std::lock_guard<std::mutex> hold(shared.lock);
    const int32_t index = findEntry(shared.entries, id, resourceFile);
    if (index >= 0)
    {
        UCursor* found = shared.entries.at(index)->cursor;
        found->addRef();
        return found;
    }
    UCursor* made = make();
    made->addRef();
    if (!shared.entries.add(UCachedCursor{id, resourceFile, made}))
        made->release();
    return made;
}

// Shut-down: the next start of the toolkit in the same process finds an
// empty cache instead of entries pointing at released cursors.
FTerminator cursorTerminator(&UCursor::releaseCache, "UCursor");

// Little-endian reads bounded by the end of the file.
class BoundedReader
{
public:
    BoundedReader(FStream& stream, int64_t start, int64_t end) : stream(stream), start(start), end(end) {}

    // Moves to offset bytes after the start; false outside the file.
    bool seek(int64_t offset)
    {
        if (offset < 0 || offset > end - start)
            return false;
        return stream.seek(start + offset, 0) == start + offset;
    }
    // Reads up to count bytes inside the file; the rest is zero-filled.
    // True when all were there.
    bool read(void* buffer, int64_t count)
    {
        std::memset(buffer, 0, size_t(count));
        const int64_t position = stream.tell();
        const int64_t available = position < 0 || position > end ? 0 : std::min(count, end - position);
        const int64_t got = available > 0 ? stream.read(buffer, available) : 0;
        return got == count;
    }
    uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
    uint32_t u32(const uint8_t* p)
    {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int64_t size() const { return end - start; }

private:
    FStream& stream;
    int64_t start;
    int64_t end;
};

// The image that shows for a cursor file without a 32 x 32 entry.
std::shared_ptr<const PlatformCursorImage> arrowImage()
{
    CmRef<UCursor> arrow = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kArrow));
    if (!arrow || !arrow->getCursorData())
        return nullptr;
    return std::make_shared<const PlatformCursorImage>(*arrow->getCursorData());
}

}  // namespace

// ----- construction -----------------------------------------------------------------

UCursor::UCursor() = default;

UCursor::UCursor(ThemeIndex, int32_t themeIndex)
    : themeCursor(themeIndex >= 0 && themeIndex < kThemeIndexCount ? kThemeCursors[themeIndex] : 0)
{
}

UCursor::UCursor(int32_t resourceId, int16_t resourceFile) : resource(UResource::kCursor, resourceId, resourceFile)
{
    if (void* handle = resource.load())
    {
        if (resource.getSize() >= int32_t(sizeof(PlatformCursorImage)))
        {
            auto image = std::make_shared<PlatformCursorImage>();
            std::memcpy(image.get(), handle, sizeof(PlatformCursorImage));
            cursorData = std::move(image);
        }
        resource.release(handle);
    }
}

UCursor::UCursor(Standard, int32_t standardId) : resource(UResource::kCursor, standardId + kStandardResourceBase, 0)
{
    if (const PlatformCursorImage* image = StandardCursors::getImage(standardId))
        cursorData = std::make_shared<const PlatformCursorImage>(*image);
}

UCursor::UCursor(FStream& stream)
{
    PlatformCursorImage image;
    switch (readCursorFile(stream, image))
    {
        case kFileImage:
            cursorData = std::make_shared<const PlatformCursorImage>(image);
            ownedData = true;
            break;
        case kFileNo32:
            cursorData = arrowImage();
            break;
        case kFileRejected:
            break;
    }
}

UCursor::UCursor(const UCursor& other)
    : CmObject(other), cursorData(other.cursorData), ownedData(other.ownedData), resource(other.resource),
      themeCursor(other.themeCursor)
{
}

UCursor::~UCursor() = default;

// ----- the cache ----------------------------------------------------------------------

UCursor* UCursor::getCursor(int32_t id)
{
    if (id < 0)
        return nullptr;
    return lookUp(id, 0, [id] { return new UCursor(kStandard, id); });
}

UCursor* UCursor::getResourceCursor(int32_t resourceId, int16_t resourceFile)
{
    return lookUp(resourceId, resourceFile, [=] { return new UCursor(resourceId, resourceFile); });
}

int32_t UCursor::findCursorId(const char* name)
{
    if (!name)
        return -1;
    for (int32_t id = 0; id < kStandardCount; ++id)
        if (std::strcmp(kCursorNames[id], name) == 0)
            return id;
    return -1;
}

const char* UCursor::getCursorName(int32_t id)
{
    return id >= 0 && id < kStandardCount ? kCursorNames[id] : nullptr;
}

UCursor* UCursor::getCursorByName(const char* name)
{
    return getCursor(findCursorId(name));
}

void UCursor::registerCursor(int32_t id, UCursor* cursor)
{
    Cache& shared = cache();
    std::lock_guard<std::mutex> hold(shared.lock);
    // The new cursor is held before the old entry goes: they may be one.
    if (cursor)
        cursor->addRef();
    const int32_t index = findEntry(shared.entries, id, 0);
    if (index >= 0)
    {
        UCursor* old = shared.entries.at(index)->cursor;
        shared.entries.removeAt(index);
        old->release();
    }
    if (cursor && !shared.entries.add(UCachedCursor{id, 0, cursor}))
        cursor->release();
}

UCursor* UCursor::createThemeCursor(int32_t themeIndex)
{
    return new UCursor(kThemeIndex, themeIndex);
}

UCursor* UCursor::createFromStream(FStream& stream)
{
    return new UCursor(stream);
}

UCursor* UCursor::createFromFile(FPath& path)
{
    FFileSystem* files = FFileSystem::instance;
    FStream* stream = files ? files->openFile(path, FFileSystem::kOpenForReading, nullptr) : nullptr;
    if (!stream)
        return nullptr;
    UCursor* cursor = new UCursor(*stream);
    files->closeStream(stream);
    return cursor;
}

bool UCursor::releaseCache()
{
    Cache& shared = cache();
    std::lock_guard<std::mutex> hold(shared.lock);
    releaseAll(shared.entries);
    return true;
}

int32_t UCursor::getCacheCount()
{
    Cache& shared = cache();
    std::lock_guard<std::mutex> hold(shared.lock);
    return shared.entries.getCount();
}

// ----- the Windows cursor file ---------------------------------------------------------

UCursor::FileResult UCursor::readCursorFile(FStream& stream, PlatformCursorImage& image)
{
    constexpr int64_t kHeaderSize = 6;
    constexpr int64_t kEntrySize = 16;
    // The bitmap header (40 bytes) and the two-colour palette (8 bytes)
    // before the colour bits; 32 rows of 4 bytes of colour bits, then as
    // many of the transparency mask.
    constexpr int64_t kBitmapPrefix = 48;
    constexpr int32_t kRows = 32;
    constexpr int32_t kRowBytes = 4;

    image = PlatformCursorImage();
    stream.setSwapFlag(0);
    const int64_t start = stream.tell();
    const int64_t end = stream.seek(0, 2);
    if (start < 0 || end < start)
        return kFileRejected;
    BoundedReader reader(stream, start, end);

    uint8_t header[kHeaderSize];
    if (!reader.seek(0) || !reader.read(header, kHeaderSize))
        return kFileRejected;
    const uint16_t reserved = reader.u16(header);
    const uint16_t type = reader.u16(header + 2);
    const uint16_t count = reader.u16(header + 4);
    if (reserved != 0 || type != 2)
        return kFileRejected;
    // A directory without entries holds no 32 x 32 image either.

    for (int32_t entry = 0; entry < count; ++entry)
    {
        uint8_t fields[kEntrySize];
        // A directory cut short ends the search.
        if (!reader.read(fields, kEntrySize))
            return kFileNo32;
        if (fields[0] != 32 || fields[1] != 32)
            continue;
        const int16_t hotX = int16_t(reader.u16(fields + 4));
        const int16_t hotY = int16_t(reader.u16(fields + 6));
        const int64_t offset = reader.u32(fields + 12);
        if (offset + kBitmapPrefix > reader.size() || !reader.seek(offset + kBitmapPrefix))
            return kFileRejected;
        uint8_t colour[kRows][kRowBytes];
        uint8_t transparency[kRows][kRowBytes];
        reader.read(colour, sizeof(colour));
        reader.read(transparency, sizeof(transparency));
        // Rows are stored bottom row first: row r of the picture is stored
        // row 31 - r.
        for (int32_t r = 0; r < 16; ++r)
            for (int32_t b = 0; b < 2; ++b)
            {
                const uint8_t mask = uint8_t(~transparency[kRows - 1 - r][b]);
                image.mask[r * 2 + b] = mask;
                image.image[r * 2 + b] = uint8_t(colour[kRows - 1 - r][b] ^ mask);
            }
        image.hotV = hotY;
        image.hotH = hotX;
        return kFileImage;
    }
    return kFileNo32;
}
