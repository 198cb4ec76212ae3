#pragma once
// FXmlArchive: the XML text form of attribute trees, the file form of the
// defaults, key commands, window layouts and the other preference files.
//
// Written form: one element per line, each line ended by a single CR (no
// line feed), indented by three spaces per level; binary blocks as
// upper-case hexadecimal, 32 bytes to a line, indented by tabs. Names and
// texts are escaped, the root element and class names are not. Numbers are
// formatted in the "C" locale ("%lld", "%.50g"), so every double survives a
// write and a read unchanged.
//
// Objects are written in full once per document and referred to by ID
// everywhere else. IDs are numbered per document from 1 (see
// FObjectIdTable); objects first met deeper than level 7 are referred to in
// place and written after the root's values. A read gives FXmlInstance and
// FXmlReference placeholders for them, resolved by ID when the read ends
// (FXmlArchiveParser).
//
// Every write to the stream is checked: a short write ends the document at
// once with false. A writer that fails leaves the document without its
// closing lines; callers that save files go through the safe-save path, so a
// failed document never replaces a good file.
//
// An archive lives for one read or one write on a stream the caller opened
// and closes; it takes no reference on the stream.

#include <cstdint>

#include "io/archives/fattributearchivebase.h"

class CmObject;
class FAttributes;
class FFileType;
class FNPath;
class FStream;

class FXmlArchive : public FAttributeArchiveBase
{
public:
    // Objects first met deeper than this level are written after the root's
    // values.
    static constexpr int32_t kMaxInlineLevel = 7;

    FXmlArchive(FStream* stream, bool writing);
    ~FXmlArchive() override;

    // The plain document: "<rootName>", the tree's values at level 1, the
    // queued objects, "</rootName>". False on a refused object or a failed
    // write.
    bool writeAttributes(const char* rootName, FAttributes* tree);
    // Reads a plain document and merges it into tree (same names replaced,
    // others appended in document order). The root element is optional.
    bool readAttributes(const char* rootName, FAttributes* tree);
    // The document with a "rootObjects" section from the two root lists.
    bool writeRoots(const char* rootName);
    // Reads such a document into the two root lists.
    bool readRoots(const char* rootName);
    // After readAttributes or readRoots: false when the document did not
    // parse to its end, or held elements the reader stored nowhere, so that
    // what was read holds less than the document (see FXmlArchiveParser).
    // What was read before a failure stays either way.
    bool wasReadWhole() const { return readWhole; }

    // ----- XML attribute files ---------------------------------------------------
    // A name stands for "<name>.xml" in the program's preferences folder; a
    // factory copy may lie under the same name in the bundle's "Contents"
    // folder. Files go through FFileSystem::instance.

    // The "Morvalden XML File" type ("TEXT", "xml") that every path made here
    // carries.
    static const FFileType& getXmlFileType();
    // The file of name in the preferences folder (folderKind 1, created when
    // missing) or in the bundle's "Contents" folder (3), with the type and
    // its extension. False when the folder is not known (the platform has not
    // started) or not present: nothing is then read or written elsewhere.
    static bool getFilePath(const char* name, int32_t folderKind, FNPath& path);

    // The preferences copy of name, else the "Contents" copy, open for
    // reading; null when neither opens. The caller closes it with
    // FFileSystem::closeStream.
    static FStream* openFileForReading(const char* name);
    static bool fileExists(const char* name);
    static bool removeFile(const char* name);

    // Starts a safe save of name (FSafeSave): the stream writes a temporary
    // file beside the target. With askBeforeReplacing and an existing file
    // the user is asked first ("Do you want to replace <name>?", "Replace",
    // "Cancel" through FAlertHook); any answer but "Replace" gives null and
    // touches nothing. A left-over "<name>_old.xml" of an interrupted save is
    // removed. *oldPath receives what finishSafeWriting needs (the running
    // save, which owns the stream); null when no stream is given. oldPath
    // must not be null.
    static FStream* openFileForSafeWriting(const char* name, bool askBeforeReplacing, FNPath** oldPath);
    // Ends the save begun by openFileForSafeWriting, whose stream the caller
    // does not close: written true commits (the flush and close are checked,
    // then the new file replaces the old in one step) and answers whether
    // that succeeded; written false abandons the new content, the previous
    // file staying byte-identical, and answers false. Releases oldPath.
    static bool finishSafeWriting(bool written, const char* name, FNPath* oldPath);

    // Reads the file of name (preferences copy, else "Contents" copy) into
    // tree; false when neither opens or the read fails.
    static bool loadAttributesFromFile(const char* name, const char* rootName, FAttributes* tree);
    // Reads a plain document from stream into a new tree, then lets object
    // read itself from it.
    static bool loadObjectFromStream(FStream* stream, const char* rootName, CmObject* object);
    static bool loadObjectFromFile(const char* name, const char* rootName, CmObject* object);
    // Saves tree (or the object's attribute form) safely as the file of
    // name; false when the user cancels, the file cannot be made, the object
    // refuses to write itself or any write fails, the previous file then
    // staying as it was.
    static bool saveAttributesToFile(const char* name, const char* rootName, FAttributes* tree,
                                     bool askBeforeReplacing);
    static bool saveObjectToFile(const char* name, const char* rootName, CmObject* object, bool askBeforeReplacing);

private:
    class Writer;

    bool readWhole = false;
};
