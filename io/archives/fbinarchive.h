#pragma once
// FBinArchive: the compact binary form of an attribute tree, written and read
// when a tree is itself stored in a class-tagged object archive
// (FAttributes::writeToArchive, FAttributes::readFromArchive: this file
// installs the form into the tree as the program starts). No magic, no
// version, no total length: the enclosing archive's record knows where it
// starts. Integers and doubles follow the stream's byte order.
//
// Tree record: int32 count, then count attribute records, each a name text
// (int32 length with the terminator, 0 for the empty name), a uint16 kind
// (0x1 int64, 0x4 double, 0x8 text as int32 length and bytes, 0x2 an object
// code and its payload, any other kind no payload). Objects are written in
// full once (code 20: class, ID, tree) and referred to by ID elsewhere (code
// 21); IDs are numbered per write from 1 (FObjectIdTable). Reading gives
// FXmlInstance and FXmlReference placeholders, resolved by ID when the read
// ends; a reference to an ID that was not read fails the read.
//
// Writers check every write and stop at the first failure. Readers bound
// every count, length and size by what the stream can still give, end at the
// first failed read, and follow nested trees at most kMaxNesting deep.

#include <cstdint>

#include "io/archives/fattributearchivebase.h"

class CmHashTable;
class CmLinkedList;
class CmObject;
class FArchive;
class FAttributes;
class FFileType;
class FObjectIdTable;
class FXmlInstance;
class FXmlObject;

class FBinArchive : public FAttributeArchiveBase
{
public:
    // Object codes after the kind word 0x2.
    enum ObjectCode : uint16_t
    {
        kNoObject = 0,           // nothing follows (never written for a kind 0x2 value)
        kArchiveObjectList = 1,  // read only: objects in the class-tagged form
        kIntList = 2,
        kFloatList = 3,
        kStringList = 4,
        kSubList = 5,
        kTree = 6,
        kBinary = 7,
        kArchiveObject = 8,  // read only: one object in the class-tagged form
        kObjectRecord = 20,
        kObjectReference = 21,
        kClassObjectList = 101,  // read only: class name and tree per object
        kClassObject = 108,      // read only
        kObjectList = 201,
    };

    // Longest value text a reader accepts.
    static constexpr int32_t kMaxTextLength = 10000;
    // Deepest nesting of trees (sub-trees, sub-list trees, object trees).
    static constexpr int32_t kMaxNesting = 256;

    // The "Morvalden BIN File" type ("DATA", "bin") of the program's binary
    // archive files.
    static const FFileType& getBinFileType();

    // objectArchive: the class-tagged archive this tree is part of, needed
    // by the codes 1 and 8 when reading; null when writing.
    FBinArchive(FStream* stream, bool writing, FArchive* objectArchive);
    ~FBinArchive() override = default;

    // One tree record; false at the first failed write, for a null entry, a
    // refused object or a nesting too deep.
    bool writeTree(FAttributes* tree, FObjectIdTable& table);
    // An object record (class, ID, tree); the object is entered in the table
    // first, so a reference to it from its own tree is written as its ID.
    bool writeObjectRecord(CmObject* object, FObjectIdTable& table);
    // Reads one tree record into tree; instances go into table (shared, by
    // ID), references into references (shared, in reading order).
    bool readTree(FAttributes* tree, CmHashTable& table, CmLinkedList& references);
    // Reads an object record into a new instance placeholder (the caller's
    // reference; one more is held by table), or null.
    FXmlInstance* readObjectRecord(CmHashTable& table, CmLinkedList& references);
    // readTree, then every reference gets the instance of its ID; false when
    // the tree cannot be read or a reference names an ID that was not read.
    bool readTreeAndResolve(FAttributes* tree);

    // Makes tree self-contained: every object it refers to (down through
    // sub-trees and lists) is replaced by an owned placeholder carrying the
    // object's own attribute tree, texts pointing at the caller's memory are
    // copied and caller-memory blocks become memory streams. An object met
    // twice becomes one FXmlInstance and FXmlReferences to it. Objects are
    // found in table by pointer; null gives a table of the call's own. False
    // when an object refuses to write itself.
    static bool replaceObjectsByPlaceholders(FAttributes* tree, FObjectIdTable* table);
    // The placeholder for one object: a reference to the instance made when
    // it was met before, else a new instance with the object's tree; null
    // when the object refuses to write itself.
    static FXmlObject* makePlaceholder(CmObject* object, FObjectIdTable* table);

private:
    bool writeObjectValue(CmObject* object, FObjectIdTable& table);
    bool writeList(CmObject* list, FObjectIdTable& table);
    bool readObjectValue(FAttributes* tree, const char* name, CmHashTable& table, CmLinkedList& references);
    // True when count items of at least unitSize bytes each can still be in
    // the stream (always when the stream cannot tell).
    bool mayHold(int64_t count, int64_t unitSize) const;
    // A new object of the class that reads itself from tree, or null.
    static CmObject* createFromTree(const char* className, FAttributes& tree);

    FArchive* objectArchive;
    int32_t nesting = 0;
    int64_t begunInstances = 0;     // object records begun so far
    int64_t enclosingInstance = 0;  // the innermost one being read; 0 for none
};
