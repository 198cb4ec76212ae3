/*
 * Keeps the process-wide list of image handlers and routes bitmap reading and writing through it.
 * Files are matched by name first, streams by detected content with the catch-all type behind it,
 * and writing by the stream's type with BMP as the fallback. The functions that read, write or
 * list types call registerHandlers first, so the table fills on demand, whereas findGraphicHandler
 * searches only what is there already. A static initializer at the end hands the reading functions
 * to UDIBitmap.
 */
#include "gui/images/ugraphichandlers.h"

#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/alerts/ualert.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/images/ugraphicfilehandler.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"

namespace
{

// Owns both the type copy and the handler. The raw pointers given out by the lookups point to
// these objects, not into the vector, so they survive its growth but not the removal of the entry.
struct HandlerEntry
{
    CmRef<FFileType> type;
    CmRef<UGraphicFileHandler> handler;
};

std::vector<HandlerEntry>& handlerTable()
{
    // Created on first call, so static initializers in other files can register handlers in any
    // order.
    static std::vector<HandlerEntry> table;
    return table;
}

ImageOptionsDialog gOptionsDialog = nullptr;

// Every reading and writing entry point makes sure the handlers are there.
void registerHandlers()
{
    UBitmapFileHandler::registerHandler();
    QuartzGraphicHandler::registerHandlers();
}

bool readFileThroughTable(UDIBitmap& bitmap, const char* nativePath, int32_t depth)
{
    return readBitmapFromFile(bitmap, nativePath, depth);
}

// The handler for a stream whose type was detected from its content.
UGraphicFileHandler* handlerForContent(FStream& stream)
{
    const int64_t start = stream.tell();
    const FFileType* detected = FFileType::detectFromContent(stream);
    // Detection may have moved the position, and a handler reads forward from the image's first
    // byte; without this the header would be missed.
    if (stream.seek(start, 0) != start)
        return nullptr;
    stream.setFileType(detected ? *detected : getMetaImporterFileType());
    UGraphicFileHandler* handler = findGraphicHandler(stream.getFileType());
    // The second lookup covers a type that was detected but has no handler.
    return handler ? handler : findGraphicHandler(getMetaImporterFileType());
}

}  // namespace

const FFileType& getMetaImporterFileType()
{
    static const FFileType type("Meta Bitmap Importer", "****", "*", "*", "image/*");
    return type;
}

bool registerGraphicHandler(const FFileType& type, UGraphicFileHandler* handler)
{
    // Adopted before the checks, so a refused handler is released on return.
    CmRef<UGraphicFileHandler> owned = CmRef<UGraphicFileHandler>::adopt(handler);
    if (!handler || findGraphicHandler(type))
        return false;
    handlerTable().push_back({CmRef<FFileType>::adopt(new FFileType(type)), std::move(owned)});
    return true;
}

bool unregisterGraphicHandler(const FFileType& type)
{
    std::vector<HandlerEntry>& table = handlerTable();
    for (auto entry = table.begin(); entry != table.end(); ++entry)
        if (entry->type->matches(type))
        {
            // The erase invalidates the iterator, so the loop must end here.
            table.erase(entry);
            return true;
        }
    return false;
}

UGraphicFileHandler* findGraphicHandler(const FFileType& type)
{
    // The first match in registration order wins.
    for (const HandlerEntry& entry : handlerTable())
        if (entry.type->matches(type))
            return entry.handler.get();
    return nullptr;
}

void collectGraphicFileTypes(std::vector<const FFileType*>& list, bool writableOnly)
{
    registerHandlers();
    const FFileType& catchAll = getMetaImporterFileType();
    for (const HandlerEntry& entry : handlerTable())
    {
        if (entry.type->matches(catchAll) || (writableOnly && !entry.handler->canWrite()))
            continue;
        list.push_back(entry.type.get());
    }
}

bool readBitmapFromStream(UDIBitmap& bitmap, FStream& stream, int32_t depth)
{
    registerHandlers();
    UGraphicFileHandler* handler = handlerForContent(stream);
    return handler && handler->read(bitmap, stream, depth, 0, nullptr);
}

bool readBitmapFromFile(UDIBitmap& bitmap, const char* nativePath, int32_t depth)
{
    registerHandlers();
    FFileSystem* files = FFileSystem::instance;
    if (!nativePath || !files)
        return false;
    FNPath path = FNPath::FNPathFromNative(nativePath, FPath::kFile);
    FStream* stream = files->openFile(path, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return false;
    // The name's type first; a file whose name no handler knows is read by
    // what its content says.
    UGraphicFileHandler* handler = findGraphicHandler(path.getFileType());
    bool done = false;
    // A handler found by name decides alone: if its read fails, the content is not tried. The
    // result is kept in done so that the stream is closed either way.
    if (handler)
        done = handler->read(bitmap, *stream, depth, 0, nullptr);
    else
        done = readBitmapFromStream(bitmap, *stream, depth);
    files->closeStream(stream);
    return done;
}

ImageOptionsDialog setImageOptionsDialog(ImageOptionsDialog dialog)
{
    // The former dialog is returned so that a caller can put it back.
    const ImageOptionsDialog previous = gOptionsDialog;
    gOptionsDialog = dialog;
    return previous;
}

bool writeBitmapToStream(UBitmap& bitmap, FStream& stream, bool showOptions, CmObject* options)
{
    registerHandlers();
    UGraphicFileHandler* handler = findGraphicHandler(stream.getFileType());
    // Also replaces a handler that can only read, so the data may come out as BMP under another
    // type.
    if (!handler || !handler->canWrite())
        handler = findGraphicHandler(UBitmapFileHandler::getFileType());
    if (!handler)
        return false;
    if (showOptions && gOptionsDialog)
    {
        // A handler without a settings view skips the dialog and goes on to write.
        if (CmObject* view = handler->getSettingsView(); view && !gOptionsDialog(*handler, view))
            return false;
    }
    if (handler->write(bitmap, stream, options))
        return true;
    const char* text = handler->getErrorText();
    if (showOptions && text && *text)
        UAlert::showNoteAlert(text);
    return false;
}

bool writeBitmapToFile(const char* nativePath, UBitmap& bitmap, bool showOptions, CmObject* options)
{
    if (!nativePath)
        return false;
    FNPath path = FNPath::FNPathFromNative(nativePath, FPath::kFile);
    const FFileType type = path.getFileType();
    return FSafeSave::saveSafely(path,
                                 [&](FStream& stream)
                                 {
                                     // Has to be set before the call below, which picks the
                                     // handler from the stream's type.
                                     stream.setFileType(type);
                                     return writeBitmapToStream(bitmap, stream, showOptions, options);
                                 });
}

// Image files and streams reach UDIBitmap::UDIBitmapFromFile and
// UDIBitmap::UDIBitmapFromStream through the table.
static const bool gFileReaderInstalled = []
{
    UDIBitmap::setFileReader(&readFileThroughTable);
    UDIBitmap::setStreamReader(&readBitmapFromStream);
    return true;
}();
