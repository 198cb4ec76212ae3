#pragma once
// UCursor: the toolkit's mouse cursor. It stands for a platform theme cursor
// (a number the window system understands), a 16 x 16 one-bit image with mask
// and hot spot (one of the nineteen standard cursors, a numbered resource, or
// converted from a Windows cursor file a skin supplies), or nothing: a cursor
// with neither theme nor image is empty and the controller refuses to show
// it.
//
// The nineteen standard cursors are known by id and by name and are kept in
// one process-wide cache of UCachedCursor entries, so every caller asking for
// "beam" gets the same object until a skin registers a cursor of its own
// under that id. Every operation that returns a cursor hands the caller one
// reference; giving a cursor to the platform controller (UView::setCursor)
// hands that reference over.
//
// The image record is shared between a cursor and its clones with a count of
// its own, so either can go first.
//
// Cursors are used on the GUI thread. The cache is locked: a skin read on
// its own thread registers its cursors while the GUI thread looks cursors
// up.

#include <cstdint>
#include <memory>

#include "base/object/cmobject.h"
#include "gui/resources/uresource.h"
#include "platform/events/platforminput.h"

class FPath;
class FStream;

class UCursor : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UCursor, CmObject)
public:
    static constexpr uint32_t kNoTheme = 0xFFFF;
    // Standard ids 0 to 18.
    static constexpr int32_t kStandardCount = 19;
    // Theme indexes 0 to 12 of createThemeCursor.
    static constexpr int32_t kThemeIndexCount = 13;
    // The resource id of standard cursor n is n + kStandardResourceBase.
    static constexpr int32_t kStandardResourceBase = 1000;
    // A few standard ids by name.
    static constexpr int32_t kArrow = 0;
    static constexpr int32_t kBeam = 2;
    static constexpr int32_t kWait = 10;

    // Tags that tell the two integer constructors apart.
    enum ThemeIndex
    {
        kThemeIndex
    };
    enum Standard
    {
        kStandard
    };

    // Empty: no image, no theme.
    UCursor();
    // The theme cursor of the theme index table (index 0 to 12).
    UCursor(ThemeIndex, int32_t themeIndex);
    // The numbered 'CURS' resource of the resource file (0: the toolkit's);
    // no image when the resource is missing.
    UCursor(int32_t resourceId, int16_t resourceFile);
    // Standard cursor id (0 to 18): resource id + 1000 of the toolkit's
    // resource file, its image drawn by the toolkit.
    UCursor(Standard, int32_t standardId);
    // Converted from a Windows cursor file (see readCursorFile).
    explicit UCursor(FStream& stream);
    UCursor(const UCursor& other);
    UCursor& operator=(const UCursor&) = delete;
    ~UCursor() override;

    // The same theme, resource description and image, with a count of 1.
    CmObject* clone() const override { return new UCursor(*this); }

    // ----- the cache and the standard names --------------------------------------
    // The cached standard cursor for id, made on first use; null for an id
    // below 0.
    static UCursor* getCursor(int32_t id);
    // The cached cursor of that resource of that file, made on first use.
    static UCursor* getResourceCursor(int32_t resourceId, int16_t resourceFile);
    // The id whose name equals name exactly (case-sensitive), or -1.
    static int32_t findCursorId(const char* name);
    // The name of standard id 0 to 18; null outside.
    static const char* getCursorName(int32_t id);
    // getCursor(findCursorId(name)), or null for an unknown name.
    static UCursor* getCursorByName(const char* name);
    // Makes cursor the cached cursor of standard id: the cache's reference
    // to the one before is released, the cache takes one of its own of
    // cursor. Null removes the entry.
    static void registerCursor(int32_t id, UCursor* cursor);
    // New, uncached cursors.
    static UCursor* createThemeCursor(int32_t themeIndex);
    static UCursor* createFromStream(FStream& stream);
    // Null when the file cannot be opened.
    static UCursor* createFromFile(FPath& path);
    // The terminator's work: releases every cached cursor and empties the
    // cache; later look-ups make cursors anew.
    static bool releaseCache();
    // Entries in the cache.
    static int32_t getCacheCount();

    // ----- the Windows cursor file ----------------------------------------------
    // What readCursorFile found.
    enum FileResult
    {
        kFileImage,     // the first 32 x 32 entry, converted into image
        kFileNo32,      // a valid file without a 32 x 32 entry
        kFileRejected,  // a wrong header or an entry outside the file
    };
    // Reads a .cur file (little-endian; the stream's swap flag is set to 0)
    // from the stream's position. The top-left 16 x 16 pixels of the first
    // 32 x 32 entry become image: mask = NOT the file's transparency mask,
    // image = the file's colour bits XOR that mask; the hot spot is kept
    // unscaled. Every read stays inside the stream; an image cut short is
    // read as zero bytes.
    static FileResult readCursorFile(FStream& stream, PlatformCursorImage& image);

    // ----- the cursor's parts ---------------------------------------------------
    bool isThemeCursor() const { return themeCursor != kNoTheme; }
    uint32_t getThemeCursor() const { return themeCursor; }
    // The image record, or null.
    const PlatformCursorImage* getCursorData() const { return cursorData.get(); }
    // True when the image was converted from a cursor file by this cursor
    // (and not borrowed from the arrow).
    bool ownsData() const { return ownedData; }
    const UResource& getResource() const { return resource; }
    // Neither theme nor image: cannot be shown.
    bool isEmpty() const { return !isThemeCursor() && !cursorData; }

private:
    std::shared_ptr<const PlatformCursorImage> cursorData;
    bool ownedData = false;
    UResource resource{0, 0, 0};
    uint32_t themeCursor = kNoTheme;
};
