#pragma once
// The icon stand-in: the small set of system icons our lists, browsers and
// alerts show (folder, open folder, document, the volume kinds, caution and
// stop), read from the PNG files the bundle ships in "Resources/icons" of
// its Contents folder. There is no system icon theme: every other file type
// shows the document icon.
//
// An icon is counted like the other platform drawing objects (it starts with
// one count, held by whoever looked it up) and plots itself at any size,
// scaled to fit the rectangle with its proportions kept and centred in it.
// Lookups read the file anew each time; callers cache what they keep.
// Lookups are safe from any thread; an icon draws on the thread of its
// context.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/graphics/platformcolorspace.h"

class PlatformGraphicsContext;
class PlatformImage;

class PlatformIcon : public PlatformCounted
{
public:
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    uint32_t getType() const { return type; }
    // Draws into the rectangle (x, y, width, height) of the context's user
    // space, as drawImage does (the icon's top row at the larger y), scaled
    // to fit with its proportions kept and centred. An empty rectangle draws
    // nothing.
    void plot(PlatformGraphicsContext& context, float x, float y, float rectWidth, float rectHeight) const;

private:
    friend class PlatformIcons;
    PlatformIcon(uint32_t type, int32_t width, int32_t height, std::vector<uint32_t> pixels);
    ~PlatformIcon() override;

    uint32_t type;
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, rows top first
    PlatformImage* image = nullptr;
};

class PlatformIcons
{
public:
    // The icon types the stand-in knows, as four-character codes.
    static constexpr uint32_t kFolder = 0x666C6472;       // 'fldr'
    static constexpr uint32_t kOpenFolder = 0x6F666C64;   // 'ofld'
    static constexpr uint32_t kDocument = 0x646F6375;     // 'docu'
    static constexpr uint32_t kHardDisk = 0x6864736B;     // 'hdsk'
    static constexpr uint32_t kFloppy = 0x666C7079;       // 'flpy'
    static constexpr uint32_t kCompactDisc = 0x63646472;  // 'cddr'
    static constexpr uint32_t kNetwork = 0x73727672;      // 'srvr'
    // The alerts' pictures.
    static constexpr uint32_t kCaution = 0x63617574;  // 'caut'
    static constexpr uint32_t kStop = 0x73746F70;     // 'stop'

    // The icon of the type (the caller's count), or null when the type is
    // not one of the above or its picture cannot be read.
    static PlatformIcon* getIconForType(uint32_t type);
    // The icon of a file type: the icon of its four-character type when that
    // is one of the above, else the document icon. The extension does not
    // change the answer here. Null only when the pictures cannot be read.
    static PlatformIcon* getIconForFileType(uint32_t macType, const char* extension);
    // The icon of the item at the native path: the volume kind's icon for a
    // volume's root, the folder icon for another folder, the document icon
    // for a file; null when the item does not exist.
    static PlatformIcon* getIconForPath(const char* nativePath);

    // How many lookups were made in this process (all three kinds), so that
    // callers that cache can be checked.
    static int32_t countLookups();

private:
    static PlatformIcon* load(uint32_t type);
    static std::atomic<int32_t> lookups;
};
