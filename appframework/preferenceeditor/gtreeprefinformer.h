#pragma once
// GTreePrefInformer: the informer of the preference editor's tree. Its
// column 1 ("Store", shown while only marked preferences are stored) draws
// a cross on marked entries, and a click there toggles the entry's mark and
// gives the new mark to every entry shown as a node below it, or, with any
// modifier key held, to every such entry of the whole tree. Value items
// (not shown as nodes) keep their marks. Every other column is drawn and
// clicked as usual.
//
// It answers the class name "GTreeInformer": it has no class record of its
// own.
//
// GUI thread only.

#include <cstdint>

#include "appframework/trees/gtreeinformer.h"

class GTreePrefInformer : public GTreeInformer
{
public:
    static constexpr int32_t kStoreColumn = 1;
    // The informer flags the editor builds it with.
    static constexpr int32_t kEditorFlags = 7;
    // The cross: a box this wide and high at the cell's left edge, in the
    // named colour kCrossColor.
    static constexpr int32_t kCrossWidth = 30;
    static constexpr int32_t kCrossHeight = 8;
    static constexpr int32_t kCrossColor = 10;

    explicit GTreePrefInformer(GTree* tree, int32_t flags = kEditorFlags) : GTreeInformer(tree, flags) {}
    GTreePrefInformer(const GTreePrefInformer& other) = default;
    CmObject* clone() const override { return new GTreePrefInformer(*this); }

    bool drawCell(GTreeEntry* entry, UDrawDevice* device, const FTypes::Rect& cell, int32_t column,
                  intptr_t value) override;
    // viewer: the view to redraw (a UView), or null.
    bool clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t clickFlags) override;
};
