#pragma once
// UGraphicFileHandler: reads an image file's bytes into a UDIBitmap and,
// where it can, writes a bitmap back. Handlers live in one process-wide
// table keyed by file type (ugraphichandlers.h).

#include <cstdint>

#include "base/object/cmobject.h"

class FStream;
class UBitmap;
class UDIBitmap;
class UGraphicFormat;

class UGraphicFileHandler : public CmObject
{
    CM_DECLARE_CLASS(UGraphicFileHandler, CmObject)
public:
    // Flag bit 0 of read: headers only, the bitmap is left alone.
    static constexpr int32_t kHeaderOnly = 1;

    UGraphicFileHandler() = default;
    UGraphicFileHandler(const UGraphicFileHandler& other) = default;

    // Reads the stream into the bitmap (32 bits whatever depth asks). When
    // format is given it receives what the headers say. A failure leaves the
    // bitmap as it was. Base: false.
    virtual bool read(UDIBitmap& bitmap, FStream& stream, int32_t depth, int32_t flags, UGraphicFormat* format);
    virtual bool canWrite() { return false; }
    // Writes the bitmap; false when anything could not be written. Base:
    // false.
    virtual bool write(UBitmap& bitmap, FStream& stream, CmObject* options);
    // A view with the handler's write options, or null (base).
    virtual CmObject* getSettingsView() { return nullptr; }
    // The text of the last failure; empty when there is none.
    virtual const char* getErrorText() { return ""; }
};
