#pragma once
// ICommandEditViewer: what the key-command editor's controller needs of a
// tree viewer that shows one of its trees (the command tree or the macro
// tree): the focus entry, selecting an entry, starting in-place renaming,
// redrawing and relaying out, and, for the command tree, taking new columns
// and line options when the storage filter changes. The viewer's object is
// the subject whose change notices tell the controller that the selection
// moved, and it is registered with the tree's informer as its viewer.

#include <cstdint>

class CmObject;
class GTreeEntry;
class UColumnList;
class UView;

class ICommandEditViewer
{
public:
    // Options of the command viewer that follow the storage filter: column
    // separator lines and a line under every row.
    static constexpr uint32_t kColumnLines = 0x40;
    static constexpr uint32_t kRowLines = 0x80;

    virtual ~ICommandEditViewer() = default;
    virtual CmObject* getViewerObject() = 0;
    // The view whose window draws the viewer (drawing is deferred on that
    // window while the trees change), or null.
    virtual UView* getView() { return nullptr; }
    // The entry with the keyboard focus, or null.
    virtual GTreeEntry* getFocusEntry() = 0;
    // Makes entry the current, focused and only selected entry and scrolls
    // it into view.
    virtual void selectEntry(GTreeEntry* entry) = 0;
    // In-place renaming of the focus entry.
    virtual void editFocusEntry() = 0;
    virtual void redraw() = 0;
    virtual void relayout() = 0;
    // Takes over one reference on the list for its header and rows.
    virtual void setColumns(UColumnList* columns) = 0;
    virtual void setOptions(uint32_t bits, bool on) = 0;
};
