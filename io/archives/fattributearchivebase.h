#pragma once
// FAttributeArchiveBase: what the XML and the binary attribute archives
// share: the stream (not reference counted; the caller opens and closes it),
// the direction, and the two root lists of the XML document form with a
// "rootObjects" section:
//   rootObjectList  named objects written once as objects and referred to by
//                   ID (after reading: FXmlReference placeholders)
//   rootList        named objects written through their own attribute trees
//                   (after reading: FAttributes trees)
// Objects added for writing are held as plain pointers and must outlive the
// archive; what a read stores in the lists is owned by them and goes with the
// archive unless the caller takes a reference.

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/object/cmref.h"

class CmObject;
class FAttributes;
class FStream;

class FAttributeArchiveBase
{
public:
    FAttributeArchiveBase(FStream* stream, bool writing) : stream(stream), writing(writing) {}
    FAttributeArchiveBase(const FAttributeArchiveBase&) = delete;
    FAttributeArchiveBase& operator=(const FAttributeArchiveBase&) = delete;
    virtual ~FAttributeArchiveBase() = default;

    // Plain pointers under name in the root lists. True.
    bool addRootObject(const char* name, CmObject* object);
    bool addRoot(const char* name, CmObject* object);
    // The object reads itself from the tree read under name in rootList;
    // false when there is none.
    bool restoreRoot(const char* name, CmObject* object);
    // The object a placeholder under name in rootObjectList stands for, with
    // a reference taken that the caller releases; null when there is none or
    // it is not a kind of className (when given).
    CmObject* getRootObject(const char* name, const char* className = nullptr);

    // What an object stands for when it is written: a reference with a
    // target stands for the target; an instance whose tree is gone (its
    // object was created) stands for that object, so the object gets one ID
    // however it is reached. A reference without target and an instance
    // without tree or object stay as they are. Null for null.
    static CmObject* identityOf(CmObject* object);
    // True for a reference placeholder that was never resolved.
    static bool isUnresolvedReference(const CmObject* object);
    // The name under which an object's class is stored: its archive name (the
    // class name or a registered alias), else the run-time class name.
    static const char* storedClassName(const CmObject& object);
    // The tree and class name under which an object is written in full. An
    // instance placeholder that still has its tree gives that tree (with a
    // reference taken) and its stored class name. Any other placeholder
    // stands for the object it created, and that object, like every other
    // one, writes itself into a new tree; object is then set to the created
    // object. Null, with object and className as they were, for a reference
    // without target, a placeholder without object, or an object that
    // refuses to write itself.
    static CmRef<FAttributes> storedTreeOf(CmObject*& object, const char*& className);

    FStream* getStream() const { return stream; }
    bool isWriting() const { return writing; }
    FTreeAttributeList& getRootObjectList() { return rootObjectList; }
    FTreeAttributeList& getRootList() { return rootList; }

protected:
    FTreeAttributeList rootObjectList;
    FTreeAttributeList rootList;
    FStream* stream;
    bool writing;
};
