#pragma once
// ImportItems: a list of import items (objects that offer IImportItem), as
// a drag or a browser command carries them, and the import that runs them
// into the target program.
//
// The import runs in rounds: the first remaining item imports every item of
// its kind and passes the others on; the items passed on are the next
// round's remaining ones. Afterwards the new zones, which the importers leave
// selected, are mapped over the keyboard as the options ask.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class FUID;
class ImportOptions;
class IVstSampler;
class UDataPackage;

class ImportItems : public CmObject
{
    CM_DECLARE_CLASS(ImportItems, CmObject)
public:
    // An empty plain list: it holds its elements without a count of its own.
    ImportItems();
    ImportItems(const ImportItems& other);
    ImportItems& operator=(const ImportItems&) = delete;
    ~ImportItems() override = default;

    // An empty owning list (a count of the list's own on each element), for
    // the caller.
    static ImportItems* createOwning() { return new ImportItems(true); }
    // An owning list of the import items of objects: each object that
    // offers IImportItem (with a count of the list's own), each folder node
    // as a new path item of its path; other objects are skipped.
    static ImportItems* ImportItemsFromObjects(const CmContainer& objects);
    // The import items of every element of a drag-and-drop package (each
    // taken as "ImportItems", converted when need be), in an owning list for
    // the caller; null when there are none. sampler is remembered for the
    // region XML converter.
    static ImportItems* fromDataPackage(UDataPackage* package, IVstSampler* sampler);
    // The sampler last given to fromDataPackage (the XML converter reads
    // zones on it).
    static IVstSampler* getPackageSampler();

    // Appends other's elements; takes a count of each when other owns them
    // (a plain list hands the one count it was given on).
    void appendAll(ImportItems& other);
    // Sum of the items' zone counts.
    int32_t getSampleCount() const;
    // Removes every element that does not offer the interface.
    void removeItemsWithout(const FUID& iid);
    // Posts "import" with a copy of options to this list, one dispatch later;
    // the list keeps itself alive until then. False without a messenger.
    bool postImport(const ImportOptions& options);
    // "import": performImport with the message's options, then drops the
    // count postImport took.
    int32_t handleMessage(FMessage* message) override;
    // Runs the rounds and the mapping; true when anything was imported.
    bool performImport(ImportOptions& options);

    bool isOwning() const { return items.getOwnership() != CmContainer::kNotOwned; }
    CmLinkedList& getItems() { return items; }
    const CmLinkedList& getItems() const { return items; }
    // Appends object, taking a count of the list's own when the list owns its
    // elements.
    bool add(CmObject* object);

private:
    explicit ImportItems(bool owning);
    // Applies the options' mapping to target's selected zones.
    static void applyMapping(ImportOptions& options);

    CmLinkedList items;
};
