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

class FStream;
class UDIBitmap;

// The open file of a compiled skin whose pictures keep their pixels there:
// while a Deferral lives, a bitmap record read on its thread notes where its
// pixels lie and skips them, and the picture is decoded when it is first
// asked for (FBitmapNode::readPendingPixels). Loading a skin then decodes no
// picture that no window shows. The file stays open while any node needs it.
// Used by the thread that uses the description, as the nodes are.
class FSkinPixelSource : public CmObject
{
public:
    // Keeps a reference to stream, the file the records are read from.
    explicit FSkinPixelSource(FStream* stream);
    ~FSkinPixelSource() override;
    FSkinPixelSource(const FSkinPixelSource&) = delete;
    FSkinPixelSource& operator=(const FSkinPixelSource&) = delete;

    // The picture whose pixel record (width, height, rows) starts at offset,
    // one reference for the caller; null when it cannot be read.
    UDIBitmap* readPixels(int64_t offset);

    class Deferral
    {
    public:
        explicit Deferral(FSkinPixelSource* source);
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        FSkinPixelSource* previous;
    };
    // The source of the innermost Deferral on this thread, or null.
    static FSkinPixelSource* deferring();

private:
    FStream* stream;
};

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
    // allowed); pixels still waiting in a compiled skin are dropped.
    void setBitmap(UBitmap* object)
    {
        bitmap = CmRef<UBitmap>::retain(object);
        dropPendingPixels();
    }
    // Forgets the cached object without releasing it.
    void forgetBitmap()
    {
        (void)bitmap.detach();
        dropPendingPixels();
    }

    // Whether the node's pixels still wait in the compiled skin it was read
    // from (see FSkinPixelSource).
    bool hasPendingPixels() const { return pendingSource != nullptr; }
    // Decodes them into the node's bitmap, alpha and mask applied as for a
    // record read at once. False when there were none or they could not be
    // read; either way nothing waits any more.
    bool readPendingPixels();

    // Set while the description produces this node's object: a path that
    // leads back here answers null instead of recursing.
    bool isProducing() const { return producing; }
    void setProducing(bool value) { producing = value; }

protected:
    static UDIBitmap* readPixelData(FStream& stream);
    static bool writePixelData(FStream& stream, UDIBitmap& pixels);

private:
    friend class FSkinPixelSource;

    // Reads a pixel record's width and height and moves past its rows;
    // false for a record out of bounds or cut short.
    static bool skipPixelData(FStream& stream);
    // Alpha and mask applied to pixels read for this node.
    UDIBitmap* withNodeSettings(UDIBitmap* pixels) const;
    void dropPendingPixels()
    {
        pendingSource.reset();
        pendingOffset = -1;
    }

    std::optional<UColor> mask;
    int16_t alpha = -1;
    CmRef<UBitmap> bitmap;
    CmRef<FSkinPixelSource> pendingSource;
    int64_t pendingOffset = -1;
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
