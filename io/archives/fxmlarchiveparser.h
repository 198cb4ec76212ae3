#pragma once
// FXmlArchiveParser: the reader of the XML attribute archive (FXmlArchive).
// It parses one document and rebuilds the tree: integers, doubles and texts
// through the tree's setters, binary blocks as owned FMemoryStreams, members
// and lists as owned objects of their classes, and objects as placeholders
// (FXmlInstance for an object written in full, FXmlReference for a mention
// by ID) that are resolved by ID when the document has been read.
//
// Each container element (member, list, list item of a sub list, obj with a
// class, bin, root with content) is read by a nested parse with a context of
// its own; the context kinds are those of ContextKind. Nesting is bounded by
// kMaxNesting: a deeper document fails with error 2 instead of exhausting the
// stack. Element names are case-sensitive; an unknown element fails the read
// (error 1 at document level, error 2 inside an element).
//
// A failed read keeps what it read before the failure: a container whose
// content failed is still stored with what it holds, and the references read
// are resolved against the instances read so far. Elements that the reader
// accepts but stores nowhere (a value without name, an item outside a list,
// a list of an unknown type, an object outside any tree or object list) are
// counted, so a caller can tell a document that did not read whole.

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/containers/hash/cmhashtable.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "io/xml/fxmlparser.h"

class CmContainer;
class CmObject;
class FAttributes;
class FXmlArchive;

// The value of the first attribute of a start tag named name: "" when the
// value is empty, null when no attribute has the name.
const char* getXmlAttributeValue(const CmContainer& attributes, const char* name);

class FXmlArchiveParser : public FXmlParser
{
public:
    enum ContextKind : int32_t
    {
        kObjectTree = 0,  // FAttributes of an obj element or a root with content
        kMemberTree = 1,  // FAttributes of a member element
        kBinary = 2,      // FMemoryStream of a bin element
        kIntList = 3,
        kFloatList = 4,
        kStringList = 5,
        kObjectList = 6,
        kSubList = 7,
        kSubListItem = 8,  // FAttributes of an item of a sub list
        kDocument = 9,     // the document; rootName is the expected root element
    };

    struct Context
    {
        int32_t kind = kDocument;
        CmObject* object = nullptr;      // not owned
        const char* rootName = nullptr;  // kDocument only
        int32_t nibbleCount = 0;         // kBinary: nibbles of the current byte
        uint8_t highNibble = 0;
    };

    // Deepest nesting of container elements.
    static constexpr int32_t kMaxNesting = 256;

    // rootObjectsTarget receives the empty root elements (references),
    // rootsTarget the root elements with content (trees); documentTree the
    // values at document level. Each may be null. Takes a reference on the
    // stream.
    FXmlArchiveParser(FStream* stream, FXmlArchive* archive, FTreeAttributeList* rootObjectsTarget,
                      FTreeAttributeList* rootsTarget, FAttributes* documentTree, const char* rootName);
    ~FXmlArchiveParser() override;

    // Parses the document, then resolves the references read; the result
    // is the parse's.
    bool read();
    // Elements the read accepted but stored nowhere.
    int32_t getUnplacedCount() const { return unplaced; }
    // Gives every reference read the instance read with its ID; references
    // to IDs not in the document stay without target. True.
    bool resolveReferences();

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;
    void characters(const char* text, int32_t length, void* userData) override;

private:
    // The tree that value elements go into in this context, or null.
    FAttributes* currentTree(const Context& context) const;
    // Reads the content of the element just started into object with a
    // context of kind; false when the nested parse fails or nests too deep.
    bool readContent(int32_t kind, CmObject* object, bool isEmpty);
    // Stores object under name in the current tree (adopting the reader's
    // reference), or appends it to the context's object list, or releases it.
    bool storeOrAppend(Context& context, const char* name, CmObject* object);

    bool startObject(Context& context, const CmArray& attributes, bool isEmpty);
    bool startList(Context& context, const CmArray& attributes, bool isEmpty);
    bool startItem(Context& context, const CmArray& attributes, bool isEmpty);
    bool startRoot(const CmArray& attributes, bool isEmpty);

    FTreeAttributeList* rootObjectsTarget;
    FTreeAttributeList* rootsTarget;
    FAttributes* documentTree;
    [[maybe_unused]] FXmlArchive* archive;
    CmHashTable idTable{50};        // FXmlInstances read, found by ID; shared
    CmLinkedList references;        // FXmlReferences read, in reading order; shared
    int64_t begunInstances = 0;     // object instances begun so far
    int64_t enclosingInstance = 0;  // the innermost one being read; 0 for none
    Context documentContext;
    int32_t nesting = 0;
    int32_t unplaced = 0;
};
