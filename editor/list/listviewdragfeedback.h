#pragma once
// The feedback of a drag over the program and zone list (VsListView). It
// keeps the import options of a drop there up to date at every mouse move:
// copy or move by the pack's copy test, a new folder with command, merge or
// replace by command, shift and whether the items hold programs; frames the
// row under the mouse in white and names the drop's effect in its label.
//
// ListViewSamplesFeedback serves drags of zones started in the list (a
// VstSamplesPack), ListViewImportFeedback drags of browser items.
//
// The drag pack owns the feedback from the drag's entry on. Main thread.

#include <cstdint>

#include "browser/import/importoptions.h"
#include "gui/dataexchange/ustandarddragfeedback.h"

class ImportItems;
class VsListView;
class VstSamplesPack;

class ListViewDragFeedback : public UStandardDragFeedback
{
public:
    // Takes over the caller's reference of items (may be null) and notes
    // whether any item is a program: a program item, or a path item whose
    // file has the extension "fxp" (any case).
    ListViewDragFeedback(IVstSampler* sampler, ImportItems* items);
    ListViewDragFeedback(const ListViewDragFeedback&) = delete;
    ListViewDragFeedback& operator=(const ListViewDragFeedback&) = delete;
    // Releases the items.
    ~ListViewDragFeedback() override;

    // The update at the mouse.
    void drawFeedback(UDragPack* pack, UView* view, const FTypes::Point& where) override;
    // Options from the pack's modifiers, the label, the white frame of the
    // row under where (view coordinates) and the target program.
    virtual void update(UDragPack* pack, VsListView* view, const FTypes::Point& where);
    // The options from the modifier flags (shift 1, option 2, command 4) and
    // the copy test's answer, then the label; no drawing.
    void applyModifiers(int32_t modifiers, bool copyTest);
    // The zones dragged; null unless zones of the list are dragged.
    virtual VstSamplesPack* getDraggedPack() const { return nullptr; }
    // Sets the label from the options; the base shows none.
    virtual void updateText() {}

    ImportOptions& getOptions() { return options; }
    ImportItems* getItems() const { return items; }
    bool isCopy() const { return copy; }
    bool containsPrograms() const { return hasPrograms; }

protected:
    ImportOptions options;
    ImportItems* items;  // one reference, owned; may be null
    bool copy = false;
    bool hasPrograms = false;
};

class ListViewSamplesFeedback : public ListViewDragFeedback
{
public:
    // Holds pack through a new owning item list and sets the label.
    ListViewSamplesFeedback(IVstSampler* sampler, VstSamplesPack* pack);

    VstSamplesPack* getDraggedPack() const override { return pack; }
    // "Copy Sample <name>" / "Move <n> Samples", "\ninto new Folder" with a
    // new folder; then merge is set.
    void updateText() override;

private:
    VstSamplesPack* pack;  // held by the item list
};

class ListViewImportFeedback : public ListViewDragFeedback
{
public:
    // Takes over the caller's reference of items and sets the label.
    ListViewImportFeedback(IVstSampler* sampler, ImportItems* items);

    // "Import", "Import 1 item" or "Import <n> items", then "\ninto new
    // Folder", "\n(Merge)" or "\n(Replace)".
    void updateText() override;
};
