/*
 * Turns an icon type, a file type or a path into a newly decoded icon, and draws icons fitted into
 * a rectangle. The three public lookups count themselves and settle on a type code; load then maps
 * the code to a file name, reads that PNG below the bundle's contents folder and decodes it. The
 * icon keeps the decoded pixels and a PlatformImage that reads them in place, so the two live and
 * end together.
 */
#include "platform/icons/platformicons.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "platform/files/platformfolders.h"
#include "platform/files/platformvolumes.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformimage.h"
#include "platform/images/platformimagecodecs.h"

std::atomic<int32_t> PlatformIcons::lookups{0};

namespace
{

// The file names of the icon set, below the bundle's "Resources/icons".
const char* fileNameOf(uint32_t type)
{
    switch (type)
    {
        case PlatformIcons::kFolder:
            return "folder.png";
        case PlatformIcons::kOpenFolder:
            return "openfolder.png";
        case PlatformIcons::kDocument:
            return "document.png";
        case PlatformIcons::kHardDisk:
            return "harddisk.png";
        case PlatformIcons::kFloppy:
            return "floppy.png";
        case PlatformIcons::kCompactDisc:
            return "cdrom.png";
        case PlatformIcons::kNetwork:
            return "network.png";
        case PlatformIcons::kCaution:
            return "caution.png";
        case PlatformIcons::kStop:
            return "stop.png";
        default:
            // Null doubles as the test for an unknown type: load gives up on it, while
            // getIconForFileType falls back to the document icon.
            return nullptr;
    }
}

// An icon file is a few hundred bytes; anything far larger is not ours.
constexpr std::streamsize kMaxIconFileSize = 1 << 20;

}  // namespace

PlatformIcon::PlatformIcon(uint32_t type, int32_t width, int32_t height, std::vector<uint32_t> pixels)
    : type(type), width(width), height(height), pixels(std::move(pixels))
{
    // The parameter of the same name was emptied by the move, so this-> is needed to reach the
    // member. The image keeps this address: the vector must not be resized or reassigned
    // afterwards. A rejected layout leaves image null, which plot and the destructor check.
    image = PlatformImage::createOverPixels(reinterpret_cast<uint8_t*>(this->pixels.data()), width, height, width * 4);
}

PlatformIcon::~PlatformIcon()
{
    // Runs before the pixels member is destroyed, so the image lets go while its buffer still
    // exists.
    if (image)
        image->release();
}

void PlatformIcon::plot(PlatformGraphicsContext& context, float x, float y, float rectWidth, float rectHeight) const
{
    if (!image || rectWidth <= 0 || rectHeight <= 0)
        return;
    // The smaller ratio makes both sides fit. A 32 x 32 icon in a 100 x 50 rectangle gets
    // min(3.125, 1.5625), is drawn 50 x 50 and starts 25 to the right of x.
    const float scale = std::min(rectWidth / float(width), rectHeight / float(height));
    const float plotWidth = float(width) * scale;
    const float plotHeight = float(height) * scale;
    context.drawImage(x + (rectWidth - plotWidth) / 2, y + (rectHeight - plotHeight) / 2, plotWidth, plotHeight, image);
}

PlatformIcon* PlatformIcons::load(uint32_t type)
{
    const char* fileName = fileNameOf(type);
    const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
    if (!fileName || contents.empty())
        return nullptr;
    std::ifstream file(contents + "/Resources/icons/" + fileName, std::ios::binary);
    if (!file)
        return nullptr;
    std::vector<uint8_t> data;
    char buffer[4096];
    // The last, partly filled block makes read fail but still has a count, so it is appended too;
    // the next round counts 0 and ends the loop. The size is checked after each block, so an
    // oversized file is dropped early.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
    {
        data.insert(data.end(), buffer, buffer + file.gcount());
        if (std::streamsize(data.size()) > kMaxIconFileSize)
            return nullptr;
    }
    PlatformImageCodecs::Image decoded;
    if (!PlatformImageCodecs::decode("public.png", data.data(), data.size(), decoded) || decoded.width < 1 ||
        decoded.height < 1)
        return nullptr;
    return new PlatformIcon(type, decoded.width, decoded.height, std::move(decoded.pixels));
}

PlatformIcon* PlatformIcons::getIconForType(uint32_t type)
{
    ++lookups;
    return load(type);
}

PlatformIcon* PlatformIcons::getIconForFileType(uint32_t macType, const char*)
{
    ++lookups;
    // A known type whose picture cannot be read gives null, not the document icon.
    return load(fileNameOf(macType) ? macType : kDocument);
}

PlatformIcon* PlatformIcons::getIconForPath(const char* nativePath)
{
    // Counted before any check, so lookups that end in null are included.
    ++lookups;
    struct stat status;
    // stat follows symbolic links, so a link whose target is gone gives null.
    if (!nativePath || ::stat(nativePath, &status) != 0)
        return nullptr;
    if (!S_ISDIR(status.st_mode))
        return load(kDocument);
    PlatformVolumes::Volume volume;
    char resolved[PATH_MAX];
    // The path is resolved first so that a link or a trailing slash still compares equal to the
    // volume's root. A folder inside a volume has a different path from the root and drops through
    // to the folder icon, as does one that realpath cannot resolve.
    if (::realpath(nativePath, resolved) && PlatformVolumes::findVolume(resolved, &volume) && volume.root == resolved)
    {
        switch (volume.kind)
        {
            case PlatformVolumes::kRemovable:
                return load(kFloppy);
            case PlatformVolumes::kNetwork:
                return load(kNetwork);
            default:
                return load(kHardDisk);
        }
    }
    return load(kFolder);
}

int32_t PlatformIcons::countLookups()
{
    return lookups.load();
}
