#pragma once
// GTreeObjectsInformer: an informer made of several: it asks its
// sub-informers in list order. Names, icons, renaming, cells, columns and
// folders take the first answer given; children and renaming consent are
// asked of all; hasChildObjects answers 1 when any says yes, else 0. A null
// object or entry is answered without asking.

#include "appframework/trees/gtreeinformer.h"

class GTreeObjectsInformer : public GTreeInformer
{
    CM_DECLARE_CLASS(GTreeObjectsInformer, GTreeInformer)
public:
    explicit GTreeObjectsInformer(GTree* tree = nullptr, int32_t flags = 0);
    // As GTreeInformer's copy, with clones of the sub-informers.
    GTreeObjectsInformer(const GTreeObjectsInformer& other) = default;

    // Appends a sub-informer; the list takes over the caller's reference.
    bool addInformer(GTreeInformer* informer);

    const char* getObjectName(CmObject* object) override;
    bool getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
    bool renameEntry(GTreeEntry* entry, const char* text) override;
    bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& out) override;
    bool drawCell(GTreeEntry* entry, UDrawDevice* device, const FTypes::Rect& cell, int32_t column,
                  intptr_t value) override;
    bool setupColumns(int32_t kind, UColumnList* columns, int32_t viewerFlag) override;
    bool clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t clickFlags) override;
    bool commitCellEdit(GTreeEntry* entry, int32_t column, const char* value, const FTypes::Rect& editRect) override;
    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags) override;
    bool canRename(CmObject* object) override;
    int32_t hasChildObjects(CmObject* object, bool foldersOnly) override;
    bool acceptEntry(GTreeEntry* entry) override;

private:
    // The first sub-informer for which ask answers true, or null.
    template<typename Ask>
    GTreeInformer* firstThat(Ask ask) const;
    // True when ask answers true for any (every one is asked).
    template<typename Ask>
    bool any(Ask ask) const;

    CmLinkedList informers;
};
