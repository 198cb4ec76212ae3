#pragma once
// UBitmapFileHandler: reads and writes Windows BMP files.
//
// Reading takes uncompressed files with a 12-, 40- or 64-byte info header;
// 32-, 24-, 8- and 4-bit pixels are converted to premultiplied 32-bit
// pixels, other depths with a row length (16 bits, for example) read as
// transparent rows. A negative height means rows stored top first. Sizes
// come from outside: the width must be 1..kMaxSide, the height non-zero and
// at most kMaxSide either way, the palette at most 2^depth entries, and
// every byte the header promises must arrive; otherwise the read fails, the
// bitmap stays as it was and getErrorText tells why (a width of 0 gives no
// row: "Bit depth not supported!"). Pixel rows that do not all arrive fail
// without a text of their own: the text of an earlier failure stays.
//
// Writing makes a 24-bit, bottom-up file without palette; a 32-bit bitmap
// loses its alpha and keeps its premultiplied colours.

#include <cstdint>
#include <string>

#include "gui/images/ugraphicfilehandler.h"

class FFileType;

class UBitmapFileHandler : public UGraphicFileHandler
{
    CM_DECLARE_CLASS(UBitmapFileHandler, UGraphicFileHandler)
public:
    static constexpr int32_t kMaxSide = 32768;
    static constexpr int32_t kFileHeaderSize = 14;
    static constexpr int32_t kWrittenHeaderSize = 54;

    UBitmapFileHandler() = default;
    UBitmapFileHandler(const UBitmapFileHandler& other) = default;

    // Bytes of one stored row: 1 and 4 bits packed, other depths (depth / 8)
    // whole bytes per pixel, rounded up to 4; 0 for depths below 8 other
    // than 1 and 4. 64 bits: a checked width cannot overflow it.
    static int64_t rowLength(int64_t width, int32_t depth);

    // "Bitmap File", Mac type "BMP", extension "bmp", MIME "image/bitmap".
    static const FFileType& getFileType();
    // Once per process: registers the BMP type, its content detector ("BM")
    // and a handler in the graphic handler table.
    static void registerHandler();

    bool read(UDIBitmap& bitmap, FStream& stream, int32_t depth, int32_t flags, UGraphicFormat* format) override;
    bool canWrite() override { return true; }
    bool write(UBitmap& bitmap, FStream& stream, CmObject* options) override;
    const char* getErrorText() override { return errorText.c_str(); }

private:
    bool fail(const char* text);

    std::string errorText;
};
