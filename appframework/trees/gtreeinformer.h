#pragma once
// GTreeInformer: the adapter between a model and its tree viewers. On top of
// what the tree asks (GTreeInformerBase) it answers what the viewers need:
// icons, renaming, cells and columns, deleting and dropping, keys that find
// entries again after a reload. It keeps the list of viewers of its tree,
// tells them when entries change (entryChanged) and carries their shared
// display style. Every question has a neutral answer here; a model's
// informer overrides what it needs.
//
// Change notices a viewer receives through CmObject::update (entry, bits):
//   0 while the entry's kReloading flag is set: its children are about to go
//   0x200 after its children were reloaded, 0x100 structural change (both
//   may come together), 0 a changed appearance; kMoved set on the entry
//   during the notice: re-sorting moved it among its siblings.
//
// Main (GUI) thread only.

#include <cstdint>

#include "appframework/trees/gtreeinformerbase.h"
#include "appframework/trees/gtreestyle.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/geometry/ftypesrect.h"

class CmContainer;
class GTreeSelection;
class UBitmap;
class UColumnList;
class UDrawDevice;

// What the informer asks of a viewer in its list: the tree selection it
// shows. Viewers of the tree implement it.
class ITreeSelectionOwner
{
public:
    virtual ~ITreeSelectionOwner() = default;
    // The viewer's selection, or null.
    virtual GTreeSelection* getTreeSelection() = 0;
};

class GTreeInformer : public GTreeInformerBase
{
    CM_DECLARE_CLASS(GTreeInformer, GTreeInformerBase)
public:
    // Bits of the change notices sent to the viewers.
    enum ChangeBits : int32_t
    {
        kStructuralChange = 0x100,
        kReloaded = 0x200,
    };

    explicit GTreeInformer(GTree* tree = nullptr, int32_t flags = 0);
    // Tree (own reference, not registered), drop target, flags, viewers and
    // style.
    GTreeInformer(const GTreeInformer& other);
    GTreeInformer& operator=(const GTreeInformer&) = delete;
    // Clears the tree's informer (whichever informer it is) and empties the
    // viewers list without releasing the viewers.
    ~GTreeInformer() override;

    // ----- viewers, drop target, style ----------------------------------------------
    // The viewers add and remove themselves; the list holds no references.
    bool addViewer(CmObject* viewer);
    bool removeViewer(CmObject* viewer);
    CmObject* getViewer(int32_t index) const;
    int32_t countViewers() const;
    const CmLinkedList& getViewers() const { return viewers; }
    GTreeEntry* getDropTarget() const { return dropTarget; }
    void setDropTarget(GTreeEntry* entry) { dropTarget = entry; }
    GTreeStyle& getStyle() { return style; }

    // Every viewer's selection (only viewer's when given) that is not empty:
    // the model objects (no entries) when objectsOnly, else the entries;
    // each added once. True when the container grew.
    bool collectSelection(CmContainer& container, bool objectsOnly, CmObject* viewer) override;
    void entryChanged(CmObject* objectOrEntry, bool structural, bool reload) override;
    // The first data object of that class (or a subclass) on the way up from
    // the parent of the entry showing an object equal to object; null.
    CmObject* findObjectOfClass(CmObject* object, const char* className) const;

    // ----- what the viewers ask ------------------------------------------------------
    virtual bool renameEntry(GTreeEntry* entry, const char* text);
    // Whether a name typed for the entry may replace its name; true.
    virtual bool acceptsEntryName(GTreeEntry*, const char*) { return true; }
    // A GModel's icon; out null and false for anything else.
    virtual bool getObjectIcon(CmObject* object, bool open, UBitmap*& out);
    virtual bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& out);
    // value: free for the informer's own use.
    virtual bool drawCell(GTreeEntry* entry, UDrawDevice* device, const FTypes::Rect& cell, int32_t column,
                          intptr_t value);
    // Fills the viewer's columns; kind 0 from the viewers.
    virtual bool setupColumns(int32_t kind, UColumnList* columns, int32_t viewerFlag);
    // value: free for the informer's own use.
    virtual bool clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t clickFlags);
    virtual bool commitCellEdit(GTreeEntry* entry, int32_t column, const char* value, const FTypes::Rect& editRect);
    // 1 deleted, 0 not handled, other values refused; 0.
    virtual int32_t deleteEntries(CmContainer& entries);
    virtual bool dropEntries(CmContainer& entries, GTreeEntry* target);
    // Adds every dropped object to out; true.
    virtual bool prepareDroppedObjects(CmContainer& dropped, CmContainer& out);
    virtual bool canRename(CmObject* object);
    virtual int32_t getNameColumn();
    virtual bool expandEntry(GTreeEntry* entry);
    virtual void saveSelection(GTreeSelection* selection, CmContainer& list);
    virtual intptr_t getEntryKey(GTreeEntry* entry);
    virtual GTreeEntry* findEntryByKey(GTreeEntry* folder, intptr_t key);
    virtual void restoreSelection(GTreeEntry* folder, GTreeSelection* selection, CmContainer& list);
    // Hover tracking; (null, -1, -1) when the mouse leaves.
    virtual void mouseOverCell(GTreeEntry* entry, int32_t row, int32_t column);
    virtual void viewerChanged(CmObject* viewer);

private:
    GTreeEntry* dropTarget = nullptr;
    CmLinkedList viewers;
    GTreeStyle style;
};
