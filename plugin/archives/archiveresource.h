#pragma once
// ArchiveResource: one named picture of a content archive ("archive-image",
// the archive's picture, or "archive-icon", its small icon) with its bitmap.
//
// In an archive a picture is a PNG file named after the resource
// ("archive-image.png"); in the attribute form of the archive cache it is a
// bitmap record in a memory stream ("object"). Pictures read either way are
// made fully opaque.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmap.h"

class FFileArchive;
class FPath;

class ArchiveResource : public CmObject
{
    CM_DECLARE_CLASS(ArchiveResource, CmObject)
public:
    static constexpr const char* kImageName = "archive-image";
    static constexpr const char* kIconName = "archive-icon";

    explicit ArchiveResource(const char* name = nullptr) : name(name) {}
    // name and bitmap (counted; may be null).
    ArchiveResource(const char* name, UBitmap* bitmap);
    // Shares the bitmap (a reference of its own).
    ArchiveResource(const ArchiveResource& other) = default;
    ArchiveResource& operator=(const ArchiveResource&) = delete;
    ~ArchiveResource() override = default;

    // "name" (text) and, for a UDIBitmap, "object": a memory stream holding
    // the bitmap record.
    bool writeToAttributes(FAttributes& attributes) override;
    // "name", then the bitmap of the record in "object" when it holds one.
    // True.
    bool readFromAttributes(FAttributes& attributes) override;

    // A new resource (the caller's reference) loaded from the file at path
    // inside archive; null when loadFromFile fails.
    static ArchiveResource* createFromFile(FPath& path, FFileArchive& archive);
    // Decodes the image file at path inside archive into a 32-bit bitmap;
    // with pixels it becomes the resource's bitmap (opaque) and the name the
    // file's name without extension. False when the file does not open or
    // gives no pixels.
    bool loadFromFile(FPath& path, FFileArchive& archive);
    // path's name becomes the resource name + ".png".
    void makeFileName(FPath& path) const;
    // Writes a UDIBitmap into the file at path inside archive in the image
    // format of the path's type (PNG for ".png"); false without such a
    // bitmap, when the file does not open or the writer fails.
    bool saveToFile(FPath& path, FFileArchive& archive) const;

    const FString& getName() const { return name; }
    void setName(const char* text) { name.assignCString(text); }
    // No reference for the caller; null without a picture.
    UBitmap* getBitmap() const { return bitmap.get(); }
    // Replaces the bitmap (old released, new counted).
    void setBitmap(UBitmap* newBitmap) { bitmap = CmRef<UBitmap>::retain(newBitmap); }

private:
    FString name;
    CmRef<UBitmap> bitmap;
};
