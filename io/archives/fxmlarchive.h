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

#include "io/attributes/fattributearchivebase.h"

class CmObject;
class FAttributes;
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

private:
    class Writer;
};
