#pragma once
// GCommandTreeViewAdapter: the key-command editor's face of one of its tree
// views (the command tree or the macro tree). It holds the GTreeView
// counted, since the dialog's views go before the controller does, and
// answers the view's GTreeViewer as the viewer object. Selecting goes
// through GTreeViewer::selectEntry (collapsing the old path and scrolling)
// for the command tree and through GTreeViewer::setCurrentFolder for the
// macro tree, whose macros are its folders.
//
// GUI thread only.

#include <cstdint>

#include "appframework/commandeditor/icommandeditviewer.h"
#include "base/object/cmref.h"

class GTreeView;
class GTreeViewer;

class GCommandTreeViewAdapter : public ICommandEditViewer
{
public:
    enum class Selection
    {
        kEntry,          // GTreeViewer::selectEntry (entry, true, true)
        kCurrentFolder,  // GTreeViewer::setCurrentFolder (entry, false)
    };

    GCommandTreeViewAdapter(GTreeView* view, Selection selection);
    ~GCommandTreeViewAdapter() override;
    GCommandTreeViewAdapter(const GCommandTreeViewAdapter&) = delete;
    GCommandTreeViewAdapter& operator=(const GCommandTreeViewAdapter&) = delete;

    GTreeView* getTreeView() const { return view.get(); }
    GTreeViewer* getTreeViewer() const;

    CmObject* getViewerObject() override;
    UView* getView() override;
    GTreeEntry* getFocusEntry() override;
    void selectEntry(GTreeEntry* entry) override;
    void editFocusEntry() override;
    void redraw() override;
    void relayout() override;
    void setColumns(UColumnList* columns) override;
    void setOptions(uint32_t bits, bool on) override;

private:
    CmRef<GTreeView> view;
    Selection selection;
};
