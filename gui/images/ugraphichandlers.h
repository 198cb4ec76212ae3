#pragma once
// The process-wide graphic handler table: file type -> handler, created on
// first use, in registration order. Keys are the table's own copies; types
// compare by FFileType::matches. Used on the GUI thread.
//
// Reading and writing bitmaps through the table: reading goes through the
// handler of the file's (or the stream's detected) type, falling back to the
// handler of the catch-all type "Meta Bitmap Importer"; writing goes through
// the handler of the stream's type, falling back to the BMP handler.

#include <cstdint>
#include <vector>

class CmObject;
class FFileType;
class FStream;
class UBitmap;
class UDIBitmap;
class UGraphicFileHandler;

// "Meta Bitmap Importer": Mac type "****", extensions "*", MIME "image/*".
const FFileType& getMetaImporterFileType();

// Adds a copy of type with the handler (the table takes the caller's
// reference). When a matching type is registered already nothing is added,
// the handler is released and the answer is false.
bool registerGraphicHandler(const FFileType& type, UGraphicFileHandler* handler);
// Removes the entry of a matching type and releases its handler; false when
// none matches.
bool unregisterGraphicHandler(const FFileType& type);
// The handler of a matching type, or null; no new reference.
UGraphicFileHandler* findGraphicHandler(const FFileType& type);
// The table's types in registration order, the catch-all type left out and,
// when writableOnly, the types whose handler cannot write. Registers the BMP
// handler first. The records belong to the table.
void collectGraphicFileTypes(std::vector<const FFileType*>& list, bool writableOnly);

// Reads the stream into the bitmap through the handler of its detected type
// (the catch-all's when none knows it); the stream's position is where the
// image starts. False when no handler reads it.
bool readBitmapFromStream(UDIBitmap& bitmap, FStream& stream, int32_t depth);
// The same for a file, by its type (extension) first and then its content.
bool readBitmapFromFile(UDIBitmap& bitmap, const char* nativePath, int32_t depth);

// Runs a handler's options view in the "Image Options" dialog; answers
// whether the dialog was accepted. Installed by the dialog code; without it
// the options are taken as they stand.
using ImageOptionsDialog = bool (*)(UGraphicFileHandler& handler, CmObject* settingsView);
ImageOptionsDialog setImageOptionsDialog(ImageOptionsDialog dialog);

// Writes through the handler of the stream's file type, or the BMP handler.
// With showOptions the handler's settings view runs first (a refused dialog
// writes nothing) and a failure's error text is shown in a note alert.
bool writeBitmapToStream(UBitmap& bitmap, FStream& stream, bool showOptions, CmObject* options);
// Saves safely to the native path, choosing the handler by the path's type.
bool writeBitmapToFile(const char* nativePath, UBitmap& bitmap, bool showOptions, CmObject* options);
