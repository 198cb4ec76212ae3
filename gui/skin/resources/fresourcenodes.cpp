/*
 * Stores a resource's path and, for bitmaps, the mask colour, alpha and pixels, as attributes and
 * as a binary record. While a Deferral with a source is in force on the thread, readBinary can
 * check and skip the pixel rows, noting only their offset; readPendingPixels fetches them later
 * through that source. Otherwise the pixels are read at once. Both ways pass through
 * withNodeSettings, because the pixel record holds neither alpha nor mask. writeBinary takes its
 * pixels from the node's bitmap or, if there is none, from the pending place.
 */
#include "gui/skin/resources/fresourcenodes.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "platform/graphics/platformpixels.h"
#include "base/streams/fstream.h"

namespace
{

// One per thread, so a Deferral does not affect skins being read on other threads.
thread_local FSkinPixelSource* deferringSource = nullptr;

std::string replaced(const char* text, char from, char to)
{
    std::string out(text ? text : "");
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

}  // namespace

FSkinPixelSource::FSkinPixelSource(FStream* source) : stream(source)
{
    if (stream)
        stream->addRef();
}

FSkinPixelSource::~FSkinPixelSource()
{
    // The last reference closes the file.
    if (stream)
        stream->release();
}

UDIBitmap* FSkinPixelSource::readPixels(int64_t offset)
{
    // The seek moves the shared stream and the old position is not restored, so anyone else
    // reading from it must seek again.
    if (!stream || offset < 0 || stream->seek(offset, 0) != offset)
        return nullptr;
    // The lists are little-endian.
    const int16_t swap = stream->getSwapFlag();
    // Put back after the read whether or not a bitmap came out, because the stream is shared with
    // the source's other holders.
    stream->setSwapFlag(0);
    UDIBitmap* pixels = FBitmapNode::readPixelData(*stream);
    stream->setSwapFlag(swap);
    return pixels;
}

// Deferrals nest: each remembers the source before it and restores it at the end of its scope, so
// they must end in reverse order on the thread that made them. A null source turns deferring off
// for the inner scope.
FSkinPixelSource::Deferral::Deferral(FSkinPixelSource* source) : previous(deferringSource)
{
    deferringSource = source;
}

FSkinPixelSource::Deferral::~Deferral()
{
    deferringSource = previous;
}

FSkinPixelSource* FSkinPixelSource::deferring()
{
    return deferringSource;
}

void FResNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    // Paths are held with forward slashes and written as attributes with backslashes:
    // "img\knob.png" is kept as "img/knob.png". The binary record stores the kept form unchanged.
    path = replaced(getAttribute(attributes, "path"), '\\', '/').c_str();
}

void FResNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "path", replaced(getPath(), '/', '\\').c_str());
}

bool FResNode::readBinary(FStream& stream)
{
    return FTagNode::readBinary(stream) && path.readFromStream(stream);
}

bool FResNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && path.writeToStream(stream);
}

void FBitmapNode::readAttributes(const CmArray& attributes)
{
    // Bitmap and pending pixels both belong to the old attributes. If the pending place stayed,
    // readPendingPixels could later bring the old picture back.
    bitmap = nullptr;
    dropPendingPixels();
    mask.reset();
    FResNode::readAttributes(attributes);
    UColor color;
    if (getColorAttribute(attributes, "mask", &color))
        mask = color;
    alpha = static_cast<int16_t>(getIntAttribute(attributes, "alpha", -1));
}

void FBitmapNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FResNode::writeAttributes(attributes);
    if (mask)
        setColorAttribute(attributes, "mask", *mask);
    else
        setAttribute(attributes, "mask", "");
    char text[16] = "";
    // -1 stands for no alpha and is written as empty text. Others become hexadecimal, 128 giving
    // "#80"; the cast through uint16 keeps a negative value to four digits, so -2 gives "#FFFE".
    if (alpha != -1)
        std::snprintf(text, sizeof text, "#%02X", static_cast<unsigned>(static_cast<uint16_t>(alpha)));
    setAttribute(attributes, "alpha", text);
}

bool FBitmapNode::readBinary(FStream& stream)
{
    if (!FResNode::readBinary(stream))
        return false;
    int32_t hasMask = 0;
    if (!stream.readInt32(hasMask))
        return false;
    mask.reset();
    if (hasMask)
    {
        int16_t rgb[3];
        if (!stream.readInt16(rgb[0]) || !stream.readInt16(rgb[1]) || !stream.readInt16(rgb[2]))
            return false;
        mask = UColor::UColorRGB16(static_cast<uint16_t>(rgb[0]), static_cast<uint16_t>(rgb[1]),
                                   static_cast<uint16_t>(rgb[2]));
    }
    int32_t tag = 0;
    if (!stream.readInt16(alpha) || !stream.readInt32(tag))
        return false;
    bitmap = nullptr;
    dropPendingPixels();
    // A tag of 0 means that the record carries no pixels, which is a valid node. Any value other
    // than 0 and the pixel tag is refused.
    if (tag == 0)
        return true;
    if (tag != kPixelDataTag)
        return false;
    FSkinPixelSource* source = FSkinPixelSource::deferring();
    // The offset is taken from this stream but later used in the source's own, so both must count
    // positions in the same data.
    const int64_t offset = source ? stream.tell() : -1;
    // Deferring needs a known position to return to and a known remaining length, so that the rows
    // can be checked against it before they are skipped. Without these the pixels are read at
    // once.
    if (offset >= 0 && stream.getRemainingBytes() != FStream::kUnknownRemaining)
    {
        if (!skipPixelData(stream))
            return false;
        pendingSource = CmRef<FSkinPixelSource>::retain(source);
        pendingOffset = offset;
        return true;
    }
    // Alpha and mask must have been read by now, since they are applied to the new bitmap here.
    CmRef<UDIBitmap> pixels = CmRef<UDIBitmap>::adopt(withNodeSettings(readPixelData(stream)));
    if (!pixels)
        return false;
    bitmap = CmRef<UBitmap>::retain(pixels.get());
    return true;
}

UDIBitmap* FBitmapNode::withNodeSettings(UDIBitmap* pixels) const
{
    // Null passes straight through, so a read can be wrapped directly. Ownership does not change:
    // the caller's reference comes back.
    if (pixels)
    {
        pixels->setAlpha(alpha);
        if (mask)
            pixels->setMaskColor(*mask);
    }
    return pixels;
}

bool FBitmapNode::readPendingPixels()
{
    if (!pendingSource)
        return false;
    // Source and offset are taken out before the read, so there is one attempt: after a failure
    // nothing is pending and a second call returns false. The local reference keeps the source
    // alive meanwhile.
    const CmRef<FSkinPixelSource> source = std::move(pendingSource);
    const int64_t offset = pendingOffset;
    dropPendingPixels();
    CmRef<UDIBitmap> pixels = CmRef<UDIBitmap>::adopt(withNodeSettings(source->readPixels(offset)));
    if (!pixels)
        return false;
    bitmap = CmRef<UBitmap>::retain(pixels.get());
    return true;
}

namespace
{

// A pixel record's width and height, and the bytes of its rows; false for a
// size out of bounds or rows the stream does not hold.
bool readPixelSize(FStream& stream, int32_t& width, int32_t& height, int64_t& bytes)
{
    if (!stream.readInt32(width) || !stream.readInt32(height))
        return false;
    if (width <= 0 || height <= 0 || width > FBitmapNode::kMaxPixelSide || height > FBitmapNode::kMaxPixelSide)
        return false;
    // The stored rows must be there before any memory is taken for them.
    bytes = int64_t(width) * height * PlatformPixels::kBytesPerPixel;
    // Asked after the two sizes are read, so it counts just what follows them. A stream that
    // cannot tell is held to a fixed limit instead.
    const int64_t remaining = stream.getRemainingBytes();
    return remaining != FStream::kUnknownRemaining ? bytes <= remaining : bytes <= FBitmapNode::kMaxUnboundedPixelBytes;
}

}  // namespace

bool FBitmapNode::skipPixelData(FStream& stream)
{
    int32_t width = 0;
    int32_t height = 0;
    int64_t bytes = 0;
    if (!readPixelSize(stream, width, height, bytes))
        return false;
    // The position is now past width and height, so moving on by the rows' bytes ends where
    // readPixelData would. A seek that lands elsewhere counts as failure.
    const int64_t at = stream.tell();
    return at >= 0 && stream.seek(bytes, 1) == at + bytes;
}

UDIBitmap* FBitmapNode::readPixelData(FStream& stream)
{
    int32_t width = 0;
    int32_t height = 0;
    int64_t bytes = 0;
    if (!readPixelSize(stream, width, height, bytes))
        return nullptr;
    // Held by a reference from the start, so the early returns below free the bitmap; detach at
    // the end hands that reference to the caller.
    auto result = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    if (!result->hasPixels())
        return nullptr;
    // Stored rows follow each other without padding, one int32 per pixel, so each goes through
    // this buffer and is placed by getRow and PlatformPixels in the bitmap's own layout.
    std::vector<int32_t> row(size_t(width), 0);
    for (int32_t y = 0; y < height; ++y)
    {
        if (!stream.readInt32Array(row.data(), width))
            return nullptr;
        uint8_t* target = result->getRow(y);
        for (int32_t x = 0; x < width; ++x)
            PlatformPixels::write(target, x, uint32_t(row[size_t(x)]));
    }
    result->pixelsChanged();
    return result.detach();
}

bool FBitmapNode::writePixelData(FStream& stream, UDIBitmap& pixels)
{
    const int32_t width = pixels.getWidth();
    const int32_t height = pixels.getHeight();
    if (!stream.writeInt32(width) || !stream.writeInt32(height))
        return false;
    std::vector<int32_t> row(size_t(width > 0 ? width : 0), 0);
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* source = pixels.getRow(y);
        // A missing row is written as zeros, so the record still has the length its width and
        // height announce.
        for (int32_t x = 0; x < width; ++x)
            row[size_t(x)] = source ? int32_t(PlatformPixels::read(source, x)) : 0;
        if (!stream.writeInt32Array(row.data(), width))
            return false;
    }
    return true;
}

bool FBitmapNode::writeBinary(FStream& stream) const
{
    // The flag tells readBinary whether three int16 colour parts follow; without a mask they are
    // left out.
    if (!FResNode::writeBinary(stream) || !stream.writeInt32(mask ? 1 : 0))
        return false;
    if (mask && (!stream.writeInt16(static_cast<int16_t>(mask->getRed())) ||
                 !stream.writeInt16(static_cast<int16_t>(mask->getGreen())) ||
                 !stream.writeInt16(static_cast<int16_t>(mask->getBlue()))))
        return false;
    if (!stream.writeInt16(alpha))
        return false;
    // Only a bitmap read from a file (or cut from one) carries its pixels;
    // derived objects are made again from their source. Pixels still waiting
    // in a compiled skin are copied from there.
    CmRef<UDIBitmap> waiting;
    // The pending pixels are read into a temporary bitmap; the node keeps its pending state and
    // gains no bitmap. The reference must last until the pixels are written below.
    if (!bitmap && pendingSource)
        waiting = CmRef<UDIBitmap>::adopt(pendingSource->readPixels(pendingOffset));
    UDIBitmap* pixels = waiting ? waiting.get() : cmCast<UDIBitmap>(bitmap.get());
    // Also taken when the cast gives null because the bitmap is of another kind, or when the
    // pending read failed: the record then ends with tag 0.
    if (!pixels || !pixels->hasPixels())
        return stream.writeInt32(0);
    return stream.writeInt32(kPixelDataTag) && writePixelData(stream, *pixels);
}
