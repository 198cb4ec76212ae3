#pragma once
// QuartzGraphicHandler: reads and writes the image types of the platform's
// image codecs (platform/images): one handler per codec type, plus one
// without a type for the catch-all "Meta Bitmap Importer" that reads any
// image the codecs recognise by content.
//
// Streams are read whole (at most kMaxFileBytes, every count checked) and
// decoded in memory; a short or malformed stream fails and leaves the bitmap
// as it was. Writing encodes the bitmap's pixels and writes them with the
// count checked.

#include <cstdint>
#include <string>

#include "gui/images/ugraphicfilehandler.h"

class QuartzGraphicHandler : public UGraphicFileHandler
{
    CM_DECLARE_CLASS(QuartzGraphicHandler, UGraphicFileHandler)
public:
    static constexpr int64_t kMaxFileBytes = int64_t(256) << 20;

    // typeIdentifier null: the catch-all handler. The text is copied.
    explicit QuartzGraphicHandler(const char* typeIdentifier = nullptr, bool writable = false);
    QuartzGraphicHandler(const QuartzGraphicHandler& other) = default;

    // Once per process: a file type and handler for every codec that reads,
    // writable where the codec writes, and the catch-all handler.
    static void registerHandlers();

    const std::string& getTypeIdentifier() const { return typeIdentifier; }

    bool read(UDIBitmap& bitmap, FStream& stream, int32_t depth, int32_t flags, UGraphicFormat* format) override;
    bool canWrite() override { return writable; }
    bool write(UBitmap& bitmap, FStream& stream, CmObject* options) override;

private:
    std::string typeIdentifier;
    bool writable = false;
};
