#pragma once
// The resource elements of a skin that the description turns into bitmap
// objects on first request:
//   FResNode       "res" (id 7): a named file path; the base of the file-
//                  carrying resources. The reader makes one for a "res"
//                  element, which no section accepts.
//   FBitmapNode    "bitmap" (id 8): an image file with an optional mask colour
//                  and alpha; caches the bitmap read from the file.
//   FCollectionNode "collection" (id 12): bitmap children gathered into one
//                  bitmap collection, cached.
// Cached objects are owned by their nodes and go with the tree; a caller
// that keeps one adds a reference of its own.

#include <cstdint>
#include <optional>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/drawing/ucolor.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class UDIBitmap;

class FResNode : public FTagNode
{
public:
    // name, data, then "path" with every backslash turned into a slash.
    void readAttributes(const CmArray& attributes) override;
    // "path" is written with backslashes.
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return getPath()[0] != 0; }
    // name, data, path.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FResNode; }
    int32_t getElementId() const override { return 7; }

    // The file's path relative to the skin folder, "/"-separated.
    const char* getPath() const { return path.text() ? path.text() : ""; }
    void setPath(const char* text) { path = text; }

private:
    FString path;
};

class FBitmapNode : public FResNode
{
public:
    // Drops the cached bitmap; reads "mask" (a colour, none when it does not
    // parse) and "alpha" ("#" hex or decimal, -1 when absent or unreadable).
    void readAttributes(const CmArray& attributes) override;
    // "mask" empty without mask colour, "alpha" empty for -1.
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // The resource fields, int32 mask flag, the colour's three int16
    // components when flagged, int16 alpha, int32 pixel tag: kPixelDataTag
    // and the pixels when the node caches a bitmap with pixels of its own
    // (int32 width, height, then the rows top first, one int32 pixel word
    // each), else 0. A record with pixels gives the node its bitmap (alpha
    // and mask colour applied), so no file is opened for it; one whose size
    // is out of bounds or cut short is refused.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FBitmapNode; }
    int32_t getElementId() const override { return SkinElement::kBitmap; }

    static constexpr int32_t kPixelDataTag = 0x504D4252;
    // Stored pictures are at most this wide and high; with a stream that
    // cannot tell its length, at most this many bytes.
    static constexpr int32_t kMaxPixelSide = 16384;
    static constexpr int64_t kMaxUnboundedPixelBytes = int64_t(64) << 20;

    const UColor* getMask() const { return mask ? &*mask : nullptr; }
    int16_t getAlpha() const { return alpha; }
    // The cached object, no new reference.
    UBitmap* getBitmap() const { return bitmap.get(); }
    // Releases the old object and keeps a reference to the new one (null
    // allowed).
    void setBitmap(UBitmap* object) { bitmap = CmRef<UBitmap>::retain(object); }
    // Forgets the cached object without releasing it.
    void forgetBitmap() { (void)bitmap.detach(); }

    // Set while the description produces this node's object: a path that
    // leads back here answers null instead of recursing.
    bool isProducing() const { return producing; }
    void setProducing(bool value) { producing = value; }

protected:
    static UDIBitmap* readPixelData(FStream& stream);
    static bool writePixelData(FStream& stream, UDIBitmap& pixels);

private:
    std::optional<UColor> mask;
    int16_t alpha = -1;
    CmRef<UBitmap> bitmap;
    bool producing = false;
};

class FCollectionNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FCollectionNode; }
    int32_t getElementId() const override { return SkinElement::kCollection; }

    UBitmapCollection* getCollection() const { return collection.get(); }
    // Takes over the caller's reference.
    void adoptCollection(UBitmapCollection* object) { collection = CmRef<UBitmapCollection>::adopt(object); }

private:
    CmRef<UBitmapCollection> collection;
};
