/*
 * Moves one named picture between memory, the attribute form and image files in an archive.
 * Attributes carry the pixels as a bitmap record in a memory stream, archive files as an encoded
 * image, and both ways of reading set the alpha to opaque before the bitmap is taken over. Saving
 * to a file takes two steps: makeFileName sets the path's name, then saveToFile writes to that
 * path.
 */
#include "plugin/archives/archiveresource.h"

#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/skin/resources/bitmaprecord.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fpath.h"
#include "io/resources/ffilearchive.h"

CM_DEFINE_CLASS(ArchiveResource, CmObject)

namespace
{
// Pictures are packed at the best compression the engine offers.
constexpr float kPictureRecordLevel = 1.0f;
// Open flags of the archive file systems.
constexpr int32_t kPictureCreateForWriting = 2;
constexpr int32_t kPictureSeekSet = 0;
constexpr int16_t kPictureOpaque = 255;
}  // namespace

ArchiveResource::ArchiveResource(const char* name, UBitmap* bitmap) : name(name), bitmap(CmRef<UBitmap>::retain(bitmap))
{
}

bool ArchiveResource::writeToAttributes(FAttributes& attributes)
{
    attributes.setString("name", name, true);
    // Another kind of bitmap, or none, leaves only the name in the attributes.
    if (auto* picture = cmCast<UDIBitmap>(bitmap.get()))
    {
        CmRef<FMemoryStream> record = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        if (writeBitmapRecord(*record, *picture, kPictureRecordLevel))
            attributes.setObject("object", record.get(), 2);
    }
    return true;
}

bool ArchiveResource::readFromAttributes(FAttributes& attributes)
{
    FTypes::String text;
    attributes.getString("name", text);
    name.assignCString(text.text());
    CmRef<CmObject> data = CmRef<CmObject>::adopt(attributes.getObject("object", "FMemoryStream"));
    if (auto* stream = cmCast<FMemoryStream>(data.get()))
    {
        // The record is read from the start, wherever the stream's position was left.
        stream->seek(0, kPictureSeekSet);
        if (UDIBitmap* picture = readBitmapRecord(*stream))
        {
            picture->setAlpha(kPictureOpaque);
            bitmap = CmRef<UBitmap>::adopt(picture);
        }
    }
    return true;
}

ArchiveResource* ArchiveResource::createFromFile(FPath& path, FFileArchive& archive)
{
    CmRef<ArchiveResource> resource = CmRef<ArchiveResource>::adopt(new ArchiveResource);
    return resource->loadFromFile(path, archive) ? resource.detach() : nullptr;
}

// Bitmap and name change only after a successful decode, so a failed load leaves the resource as
// it was.
bool ArchiveResource::loadFromFile(FPath& path, FFileArchive& archive)
{
    FStream* stream = archive.openFile(path, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return false;
    CmRef<UDIBitmap> picture = CmRef<UDIBitmap>::adopt(new UDIBitmap);
    const bool read = readBitmapFromStream(*picture, *stream, 32) && picture->hasPixels();
    // Closed before the result is tested, so that a failed decode does not leave the stream open.
    archive.closeStream(stream);
    if (!read)
        return false;
    picture->setAlpha(kPictureOpaque);
    bitmap = CmRef<UBitmap>::adopt(picture.detach());
    FTypes::String baseName;
    if (path.getNameWithoutExtension(baseName, false))
        name.assignString(baseName);
    return true;
}

void ArchiveResource::makeFileName(FPath& path) const
{
    // Works on a copy, so the resource keeps its name: "archive-icon" gives the file name
    // "archive-icon.png".
    FString fileName(name);
    fileName.appendCString(".png");
    path.setName(fileName.text());
}

bool ArchiveResource::saveToFile(FPath& path, FFileArchive& archive) const
{
    auto* picture = cmCast<UDIBitmap>(bitmap.get());
    if (!picture)
        return false;
    // The image types are registered with the handlers; ask for them first
    // so that the path's extension names a known type.
    std::vector<const FFileType*> writable;
    collectGraphicFileTypes(writable, true);
    FStream* stream = archive.createFile(path, kPictureCreateForWriting, nullptr);
    if (!stream)
        return false;
    // The writer is given no format of its own, so the stream has to carry the file type before
    // the pixels are written.
    stream->setFileType(path.getFileType());
    const bool written = writeBitmapToStream(*picture, *stream, false, nullptr);
    // closeStream stands first because && would skip it after a failed write; a failed close also
    // makes the save fail.
    return archive.closeStream(stream) && written;
}
