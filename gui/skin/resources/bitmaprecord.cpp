#include "gui/skin/resources/bitmaprecord.h"

#include <cstring>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "gui/bitmaps/udibitmap.h"
#include "io/resources/fstreamproxy.h"
#include "io/streams/compression/fcompressionstream.h"

namespace
{

// Bytes of the record between the size field and the data: the flag.
constexpr int64_t kBitmapRecordFlagBytes = 1;
// Records are never wider or higher than this.
constexpr int32_t kBitmapRecordMaxSide = 16384;
// zlib cannot unpack one byte into more than 1032: a packed record whose
// pixel memory needs more than that per stored byte cannot be whole, and is
// refused before its memory is taken.
constexpr int64_t kBitmapRecordMaxInflation = 1032;

// The pixel memory of a width x height bitmap the record makes; -1 when the
// sizes are not those of a bitmap.
int64_t bitmapRecordMemorySize(int32_t width, int32_t height, int32_t depth)
{
    if (width <= 0 || height <= 0 || width > kBitmapRecordMaxSide || height > kBitmapRecordMaxSide || depth <= 0 ||
        depth > 32)
        return -1;
    // Every bitmap the program makes holds 32 bits per pixel.
    return UDIBitmap::rowBytesFor(width, 32) * height;
}

// Unpacks exactly memorySize bytes of the size bytes at the stream's position
// into memory; false for corrupt data, an early end or more data than that.
bool unpackBitmapRecord(FStream& stream, int32_t size, uint8_t* memory, int64_t memorySize)
{
    FStreamProxy window(&stream, stream.tell(), size);
    FMemoryStream unpacked;
    if (!decompressStream(&window, &unpacked, nullptr))
        return false;
    if (unpacked.tell() != memorySize)
        return false;
    std::memcpy(memory, unpacked.getData(), static_cast<size_t>(memorySize));
    return true;
}

}  // namespace

bool writeBitmapRecord(FStream& stream, UDIBitmap& bitmap, float level)
{
    uint8_t* memory = bitmap.getPixelMemory();
    const int64_t memorySize = int64_t(bitmap.getRowBytes()) * bitmap.getHeight();
    if (!memory || memorySize <= 0 || memorySize > INT32_MAX)
        return false;
    if (!stream.writeInt32(bitmap.getWidth()) || !stream.writeInt32(bitmap.getHeight()) ||
        !stream.writeInt32(bitmap.getDepth()))
        return false;
    const int64_t sizeAt = stream.tell();
    if (sizeAt < 0 || !stream.writeInt32(0))
        return false;

    bool packed = false;
    if (level > 0)
    {
        // The flag goes first: the engine may write as soon as it starts.
        if (!stream.writeUChar(1))
            return false;
        CmRef<FCompressionStream> packer = CmRef<FCompressionStream>::adopt(new FCompressionStream(&stream, nullptr));
        if (packer->openForWriting(level))
        {
            if (packer->write(memory, memorySize) != memorySize || !packer->finish())
                return false;
            packed = true;
        }
        else if (stream.seek(sizeAt + 4, 0) != sizeAt + 4)
        {
            return false;
        }
    }
    if (!packed && (!stream.writeUChar(0) || stream.write(memory, memorySize) != memorySize))
        return false;

    const int64_t end = stream.tell();
    const int64_t size = end - sizeAt - 4 - kBitmapRecordFlagBytes;
    if (end < 0 || size > INT32_MAX || stream.seek(sizeAt, 0) != sizeAt ||
        !stream.writeInt32(static_cast<int32_t>(size)))
        return false;
    return stream.seek(end, 0) == end;
}

UDIBitmap* readBitmapRecord(FStream& stream)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t size = 0;
    uint8_t packed = 0;
    if (!stream.readInt32(width) || !stream.readInt32(height) || !stream.readInt32(depth) || !stream.readInt32(size) ||
        !stream.readUChar(packed))
        return nullptr;
    const int64_t memorySize = bitmapRecordMemorySize(width, height, depth);
    if (memorySize < 0 || size <= 0 || packed > 1)
        return nullptr;
    // The data must be there, and able to fill the pixel memory, before the
    // memory is taken.
    const int64_t remaining = stream.getRemainingBytes();
    if (remaining != FStream::kUnknownRemaining && size > remaining)
        return nullptr;
    if (packed ? memorySize > int64_t(size) * kBitmapRecordMaxInflation : memorySize != size)
        return nullptr;
    const int64_t start = stream.tell();
    if (start < 0)
        return nullptr;

    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), depth));
    uint8_t* memory = bitmap->getPixelMemory();
    if (!memory || int64_t(bitmap->getRowBytes()) * bitmap->getHeight() != memorySize)
        return nullptr;
    if (packed)
    {
        if (!unpackBitmapRecord(stream, size, memory, memorySize))
            return nullptr;
        if (stream.seek(start + size, 0) != start + size)
            return nullptr;
    }
    else if (stream.read(memory, memorySize) != memorySize)
    {
        return nullptr;
    }
    return bitmap.detach();
}
