#pragma once
// IImportItem: something that can be imported into a program (a sample,
// program or bank node, a file or folder path, a pack of zones).
//
// The import runs in rounds over a list of items: the first item of each
// kind imports every item of its kind from the remaining ones and passes the
// others on to the next round.

#include "base/object/cmobject.h"
#include "base/object/funknown.h"

class CmContainer;
class ImportOptions;

class IImportItem : public FUnknown
{
public:
    // remaining holds every item not yet imported (read only); every element
    // that is not of this item's kind is appended to passedOn. True when
    // something was imported.
    virtual bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) = 0;
    // The number of zones the item will give.
    virtual int32_t getSampleCount() { return 1; }

    // 04568C65-73A34222-978B22CB-83A4B19F
    static const FUID iid;

protected:
    ~IImportItem() = default;
};

// The base of the import item classes: a CmObject with an IImportItem face
// and two counts. Containers hold the object through its object count
// (incrementRefCount / decrementRefCount). The FUnknown add-reference and
// release count on the face count, which starts at 1 (the object's own):
// while interface references are out the face holds one object reference,
// so the object outlives them, and the last one given back drops it.
// Callers that hold the object itself therefore use the object count, never
// CmRef on the concrete class.
class ImportItemObject : public CmObject, public IImportItem
{
    CM_DECLARE_ABSTRACT_CLASS(ImportItemObject, CmObject)
public:
    // Every import item (made or copied) counts as a live interface object
    // until it is destroyed.
    ImportItemObject();
    ImportItemObject(const ImportItemObject& other);
    ImportItemObject& operator=(const ImportItemObject&) = delete;
    ~ImportItemObject() override;

    // The IImportItem identifier adds a face reference and answers the
    // face; any other identifier is answered as by CmObject.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override;
    int32_t release() override;
    int32_t getFaceCount() const { return faceCount; }

private:
    int32_t faceCount = 1;
};
