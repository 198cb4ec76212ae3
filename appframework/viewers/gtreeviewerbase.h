#pragma once
// GTreeViewerBase: the abstract base of the tree viewers. It shows the
// entries of a GTree as rows through the tree's informer (GTreeInformer),
// keeps the focus entry and a GTreeSelection, addresses rows by index,
// depth and entry (GTreeRowRef), selects with the mouse (plain, shift range,
// command toggle, drag over rows, rubber band) and the keyboard (arrows,
// Home, End, page keys), serves type-ahead (IKeySelector), announces
// "Entry Selected", passes hover notices to the informer and follows the
// changes of its tree and its column list.
//
// It also holds what every tree viewer shares for painting: one row (icon,
// name, selection hilite, focus frame), the built-in folder glyph, column and
// row lines, sizing the viewer to its data, scrolling rows, entries and
// columns into view, replacing the column list, selecting sets of entries
// and dragging the selection with an image.
//
// A concrete viewer supplies the row geometry: newRowIterator (exactly the
// shown rows, in row order), getRowRect, countRows, getRowTop, getRowAt,
// getDataSize, redrawRow, selectRow and deselectRow, and the keyboard hooks
// getTargetEntry, editFocusEntry and selectParent. The base relies on a row
// height of kRowHeight for its page size.
//
// GUI thread only.

#include <cstdint>
#include <memory>

#include "appframework/trees/gtreeinformer.h"
#include "appframework/viewers/gviewer.h"
#include "base/object/cmref.h"
#include "gui/keys/ikeyselector.h"

class CmContainer;
class CmLinkedList;
class FMessage;
class GAction;
class GActionProcessorBase;
class UDragPack;
class UValue;
class GTree;
class GTreeEntry;
class GTreeEntryPredicate;
class GTreeIterator;
class GTreeSelection;
class UColumnList;
class UDrawDevice;
class UKeyCode;
class UKeySelector;

// One row of a tree viewer: its position among the rows newRowIterator
// yields (from 0; -1 not set), the entry's depth in the tree (0 for the root)
// and the entry (null not set). GTreeViewerBase::findRow completes a record
// from its entry, or from its index when the entry is null.
struct GTreeRowRef
{
    int32_t index = -1;
    int32_t depth = 0;
    GTreeEntry* entry = nullptr;

    GTreeRowRef() = default;
    GTreeRowRef(int32_t rowIndex, int32_t rowDepth, GTreeEntry* rowEntry)
        : index(rowIndex), depth(rowDepth), entry(rowEntry)
    {
    }
};

class GTreeViewerBase : public GViewer, public IKeySelector, public ITreeSelectionOwner
{
    CM_DECLARE_ABSTRACT_CLASS(GTreeViewerBase, GViewer)
public:
    // Bits of the options word the base reacts to; a concrete viewer fills
    // the word (setOptions) and may use further bits of its own.
    enum Options : uint32_t
    {
        kHiddenRoot = 0x2,               // the root is not a row
        kClosedIconsOnly = 0x8,          // expanded entries keep their closed icon
        kMultipleSelection = 0x10,       // shift ranges, toggling, "Select All"
        kNoIcons = 0x20,                 // rows show no icons
        kColumnLines = 0x40,             // vertical lines between the columns
        kRowLines = 0x80,                // horizontal lines between the rows
        kLastColumnLine = 0x100,         // with kColumnLines: after the last column too
        kRubberBand = 0x200,             // a band follows the mouse during a click
        kReturnPressesDefault = 0x400,   // Return presses the window's default button
        kTypeAhead = 0x800,              // the key selector sees every key stroke first
        kClickWithoutTracking = 0x1000,  // a click selects and returns at once
        kTransparent = 0x4000,           // invalidate instead of painting through an offscreen
        kHoverNotices = 0x8000,          // the informer hears the cell under the mouse
        kDropOnRowOnly = 0x10000,        // the drop target is the row under the mouse only
        kTransient = 0x40000,            // the edit control is being closed from the keyboard
    };
    // The row height the base assumes for pages and sizes, and the vertical
    // scroll step owners set for tree rows.
    static constexpr int32_t kRowHeight = 16;
    // The icon cell and the indentation per depth.
    static constexpr int32_t kIconWidth = 20;
    static constexpr int32_t kIconHeight = 16;
    static constexpr int32_t kIndentStep = 20;
    // Added to the measured width of a name.
    static constexpr int32_t kTextGap = 4;
    static constexpr int32_t kDefaultMargin = 6;
    // The mode of the rubber band of a click.
    static constexpr uint16_t kClickBandMode = 0x8028;
    // Default flags of a new column list.
    static constexpr int32_t kDefaultColumnFlags = 3;
    // Informer flags the rename and drag accessors read and write.
    static constexpr int32_t kInformerNoRename = 0x1;
    static constexpr int32_t kInformerNoDrag = 0x2;
    // Informer flag: shift ranges may span depths.
    static constexpr int32_t kInformerCrossLevel = 0x10;
    // Edit rows: a rename editor is open / an edit started by the informer.
    static constexpr int32_t kRenameEditRow = -1000;
    static constexpr int32_t kInformerEditRow = -1;

    // For creation by class name: no informer, no columns, no selection.
    GTreeViewerBase();
    // Registers with the informer (a reference) and as a dependent of its
    // tree, takes the keyboard focus, makes an empty GTreeSelection and
    // offers a new column list to GTreeInformer::setupColumns (kept when it
    // answers true; unless columnsFlag is set the first column then loses
    // UColumn flag 0x1).
    GTreeViewerBase(const FTypes::Rect& frame, GTreeInformer* informer, int32_t columnsFlag);
    GTreeViewerBase(const GTreeViewerBase&) = delete;
    GTreeViewerBase& operator=(const GTreeViewerBase&) = delete;
    // Closes the edit control, delivers the messages posted to the viewer,
    // leaves the tree, the informer (released) and the column list, releases
    // the key selector; then GViewer's destruction.
    ~GTreeViewerBase() override;

    // ----- state ---------------------------------------------------------------------
    GTreeInformer* getInformer() const { return informer.get(); }
    // The informer's tree; null without an informer.
    GTree* getTree() const;
    uint32_t getOptions() const { return options; }
    void setOptions(uint32_t bits) { options = bits; }
    bool hasOption(uint32_t bit) const { return (options & bit) != 0; }
    UColumnList* getColumns() const { return columns.get(); }
    GTreeEntry* getFocusEntry() const { return focusEntry; }
    void setFocusEntry(GTreeEntry* entry) { focusEntry = entry; }
    // The selection field (a GTreeSelection owned by the viewer), or null.
    GTreeSelection* peekSelection();
    GTreeSelection* getTreeSelection() override { return peekSelection(); }
    UView* getEditControl() const { return editControl.get(); }
    GTreeEntry* getEditedEntry() const { return editedEntry; }
    void setEditedEntry(GTreeEntry* entry) { editedEntry = entry; }
    // The column of the edit; while a click is tracked the column under the
    // mouse.
    int32_t getEditedColumn() const { return editedColumn; }
    void setEditedColumn(int32_t column) { editedColumn = column; }
    int32_t getPendingEditRow() const { return pendingEditRow; }
    void setPendingEditRow(int32_t row) { pendingEditRow = row; }
    FTypes::Rect* getEditRect() const { return editRect; }
    void setEditRect(FTypes::Rect* rect) { editRect = rect; }
    int32_t getEditRow() const { return editRow; }
    void setEditRow(int32_t row) { editRow = row; }
    UKeySelector* getKeySelector() const { return keySelector.get(); }
    // Sets or clears kTypeAhead; on creates the key selector, off releases it.
    void setKeySelection(bool on);
    void setMargins(int32_t left, int32_t top);
    int32_t getLeftMargin() const { return leftMargin; }
    int32_t getTopMargin() const { return topMargin; }
    static int32_t getLineStep() { return kRowHeight; }
    // Left margin + kIndentStep per depth.
    int32_t getIndentX(int32_t depth) const { return leftMargin + kIndentStep * depth; }
    // Informer flags kInformerNoRename and kInformerNoDrag read as
    // permissions (false without an informer).
    bool canRename() const;
    bool canDrag() const;
    void setCanRename(bool on);
    void setCanDrag(bool on);

    // The open in-place edit control: the current one leaves the viewer
    // (child and dependent) and is released; a new one (the caller's
    // reference is taken over) is added as a child and gets the viewer as
    // dependent. Null only closes.
    void setEditControl(UView* control);

    // ----- rows ----------------------------------------------------------------------
    // Completes the record from its entry, else from its index; false when
    // the rows do not hold it.
    bool findRow(GTreeRowRef& row);
    // findRow, then getRowRect.
    bool findRowAndRect(GTreeRowRef& row, FTypes::Rect& out);
    // The entry's row index, or -1.
    int32_t getRowIndex(GTreeEntry* entry);
    // The row at point.y completed by findRow (entry cleared first).
    bool findRowAt(const FTypes::Point& point, GTreeRowRef& row);
    // The same with separate outputs; each may be null.
    bool findRowAtPoint(const FTypes::Point& point, GTreeEntry** entry, int32_t* rowIndex);

    // ----- selection ---------------------------------------------------------------
    // The selection response to a press in the rows (toggle, shift range,
    // drag over rows, rubber band); true when the press ended on another row
    // than it started, or when no row is under the point.
    bool trackClick(const FTypes::Point& point);
    // Selects (exclusive unless kMultipleSelection) or deselects the row at
    // the index; false when it has no row or rectangle.
    bool selectRange(int32_t rowIndex, bool select);
    // "Entry Selected" with "Viewer" and "Entry" to the window; nothing for
    // null or without a window.
    void sendEntrySelected(GTreeEntry* entry);
    // The window's update receives a temporary true UValue with the tag
    // (message 1).
    void pressDefaultButton(int32_t tag);
    // Expands or collapses every entry, then the tree announces a change.
    void expandAll(bool expand);
    // One entry: selectEntry. Several: the first becomes the focus entry and
    // all are selected; scroll brings their bounds into view.
    void setSelectedEntries(CmContainer& entries, bool scroll);
    // Selects every entry the predicate accepts, showing each (ancestors
    // expanded, the rest collapsed); the first becomes the focus entry and
    // is made visible. False when nothing matched.
    bool selectMatching(GTreeEntryPredicate& predicate);
    // Drags the selection with an image of its rows.
    void dragSelection();

    // ----- painting ------------------------------------------------------------------
    // 0 or kIconWidth.
    int32_t getIconWidth(GTreeEntry* entry);
    // Paints the row's icon, hilite, name and focus frame; answers the width
    // used (icon + name + kTextGap; the icon alone without a name; 0 for
    // neither).
    int32_t drawRow(UDrawDevice* port, const FTypes::Rect& rowRect, GTreeEntry* entry, bool noHilite,
                    bool withFocusFrame);
    // The entry's icon in the cell at point; true when drawn or with
    // kNoIcons.
    bool drawEntryIcon(UDrawDevice* port, const FTypes::Point& point, GTreeEntry* entry);
    // The icon dictionary's folder bitmap, else the built-in glyph. True.
    bool drawFolderIcon(UDrawDevice* port, const FTypes::Point& point, bool open);
    // kColumnLines: a line at the right edge of each column meeting rect
    // (the last one only with kLastColumnLine).
    void drawColumnLines(UDrawDevice* port, const FTypes::Rect& rect);
    // kRowLines: a line at the top of every row but the first.
    void drawRowLines(UDrawDevice* port, const FTypes::Rect& rect);

    // ----- sizing and scrolling ------------------------------------------------
    // Sizes the viewer to its data (getDataSize with useDataSize or without
    // columns; else the columns' width and, with countRows, the rows'
    // height), at least the parent's size.
    void updateDataSize(bool useDataSize, bool countRows);
    void makeRowVisible(int32_t rowIndex);
    void showEntry(GTreeEntry* entry, bool withChildren);
    // True when the whole column fits into the visible width.
    bool makeColumnVisible(int32_t columnIndex);
    // True when it scrolled.
    bool scrollRowIntoView(int32_t rowIndex);
    // Takes a reference on the list; false when it is the current one.
    bool setColumns(UColumnList* list);

    // ----- own virtual operations ------------------------------------------------
    virtual void selectEntry(GTreeEntry* entry, bool collapseOldPath, bool scroll);
    // The entry that receives a drop.
    virtual GTreeEntry* getTargetEntry() = 0;
    // Completes the row from the entry or the index (nothing for a null
    // entry with a negative index), then redrawRow.
    virtual bool redrawEntry(GTreeEntry* entry, int32_t rowIndex, bool erase, bool noHilite);
    // Return on the focus entry.
    virtual void editFocusEntry() = 0;
    // Moves the focus to the parent entry.
    virtual bool selectParent() = 0;
    // Type-ahead walk: iterator is a new row iterator the caller owns until
    // selectKeyMatch deletes it. Null when there is no row.
    virtual const char* getFirstKeyText(int32_t& index, GTreeIterator*& iterator);
    virtual const char* getNextKeyText(int32_t& index, GTreeIterator* iterator);
    virtual void selectKeyMatch(int32_t index, GTreeIterator* iterator);
    virtual bool drawEntry(UDrawDevice* port, GTreeEntry* entry, bool erase, bool noHilite);
    virtual void selectAll(bool select);
    virtual bool getDataSize(FTypes::Rect& out) = 0;
    // A new iterator over the shown rows (the caller deletes it), or null.
    virtual GTreeIterator* newRowIterator() { return nullptr; }
    virtual bool getRowRect(const GTreeRowRef& row, FTypes::Rect& out) = 0;
    virtual int32_t countRows() = 0;
    virtual int32_t getRowTop(int32_t rowIndex) = 0;
    // The row index at y (may be past the rows; findRow decides).
    virtual int32_t getRowAt(int32_t y) = 0;
    virtual void selectAndShowRow(GTreeRowRef& row, bool scroll);
    // Left and Right arrow keys with a focus entry.
    virtual void moveHorizontally(bool) {}
    virtual bool redrawRow(const GTreeRowRef& row, bool erase, bool noHilite) = 0;
    // Adds the row's entry to the selection (exclusive: the only one) and
    // repaints.
    virtual void selectRow(const GTreeRowRef& row, const FTypes::Rect& rect, bool exclusive) = 0;
    virtual void deselectRow(const GTreeRowRef& row, const FTypes::Rect& rect) = 0;

    // ----- IKeySelector --------------------------------------------------------------
    const char* first(int32_t& position, int32_t& context) override;
    const char* next(int32_t& position, int32_t context) override;
    void select(int32_t position, int32_t context) override;

    // ----- CmObject, UView and GViewer ----------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseUp(const FTypes::Point&) override { return true; }
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point&) override { return !editControl; }
    bool onMouseLeave(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;
    bool onAttached(UView* parent) override;
    GSelection* createSelection() override;
    bool getSelectionBounds(GSelection* selection, FTypes::Rect& out) override;

    // Virtual keys the viewer handles.
    static constexpr uint8_t kKeyReturn = 4;
    static constexpr uint8_t kKeyEscape = 6;
    static constexpr uint8_t kKeyEnd = 9;
    static constexpr uint8_t kKeyHome = 10;
    static constexpr uint8_t kKeyLeft = 11;
    static constexpr uint8_t kKeyUp = 12;
    static constexpr uint8_t kKeyRight = 13;
    static constexpr uint8_t kKeyDown = 14;
    static constexpr uint8_t kKeyPageUp = 15;
    static constexpr uint8_t kKeyPageDown = 16;

    // Click tracking stops at its next round once this is set (the
    // preference editor does); tracking clears it when it starts.
    static void stopTracking();

protected:
    // The selection's entries as a GTreeSelection, or null.
    GTreeSelection* treeSelection();
    // The style of the informer (a shared default without one).
    GTreeStyle& style();

private:
    // Tree notices: entries that left the tree leave focus and selection.
    void treeChanged();
    void columnsChanged();
    // The shift-arrow step of a multi-select viewer.
    void extendSelection(uint8_t key);
    // Selects and shows the first (or last) row; false without rows.
    bool selectEdgeRow(bool last);
    // Restarts the iterator at its first row (passing a hidden root).
    void restartRows(GTreeIterator& iterator);

    CmRef<GTreeInformer> informer;
    uint32_t options = 0;
    CmRef<UColumnList> columns;
    GTreeEntry* focusEntry = nullptr;
    CmRef<UView> editControl;
    GTreeEntry* editedEntry = nullptr;
    int32_t editedColumn = 0;
    int32_t pendingEditRow = -1;
    FTypes::Rect* editRect = nullptr;
    int32_t editRow = -1;
    CmRef<UKeySelector> keySelector;
    int32_t leftMargin = kDefaultMargin;
    int32_t topMargin = kDefaultMargin;
    // The row iterator of a type-ahead search between first() and select().
    std::unique_ptr<GTreeIterator> keyIterator;

    // ===== editing, edit actions and drops (gtreeviewerbaseedit.cpp) ===================
public:
    // Edit controls' value tags run from kFirstEditTag down to kEndEditTag + 1,
    // then start again.
    static constexpr int32_t kFirstEditTag = -1000;
    static constexpr int32_t kEndEditTag = -10000;
    // A rename editor is at least this wide and reaches this far past the
    // name on an outline.
    static constexpr int32_t kRenameMinWidth = 60;
    static constexpr int32_t kRenameExtra = 5;
    // Text-field options of the rename editor.
    static constexpr uint32_t kRenameEditOptions = 3;
    // Informer flags: cells are not edited by clicks or "Open"; the
    // clipboard actions are offered.
    static constexpr int32_t kInformerNoCellClicks = 0x4;
    static constexpr int32_t kInformerClipboard = 0x8;

    // "Interpret" and "CanInterpret" of the "Edit" actions, the posted
    // "ResetEditControl", the right-click selection before "ContextMenu";
    // everything else as GViewer.
    int32_t handleMessage(FMessage* message) override;
    // The "Delete" action; true when handled (also when refused).
    bool deleteSelection(GAction* action, bool queryOnly);
    // A "New Folder" entry under the parent, selected and opened for renaming.
    void createFolder(GTreeEntry* parent);
    // The informer's drop target follows the drag (the nearest accepting
    // row at or above the pointer; the root below the rows).
    bool acceptsDrop(const FTypes::Point& where, UDragPack* pack) override;
    void clearDropHighlight(UDragPack* pack);
    bool onDragLeave(const FTypes::Point& where, UDragPack* pack) override;
    // dropOnTarget's answer: kDropMoved for the viewer's own entries,
    // kDropTaken for dropped copies, kDropRefused otherwise.
    int32_t onDrop(const FTypes::Point& where, UDragPack* pack) override;
    // 1 own entries moved, 2 objects copied in, 0 refused.
    int32_t dropOnTarget(const FTypes::Point& where, UDragPack* pack);
    // Opens the rename editor over the row; false when the entry may not be
    // renamed.
    bool beginRename(GTreeEntry* entry, const FTypes::Rect& rowRect);
    bool renameEntry(GTreeEntry* entry);
    void setEditControlAt(UView* control, const FTypes::Rect& rect, int32_t row);
    // Closes the edit control without committing it.
    void cancelEditControl();
    // options with the bits of the keywords found in text ("transparent",
    // "hideLeaves", "hideRoot", "multiSelect", "rubberSelect").
    static int32_t parseOptions(const char* text, int32_t options);
    // The tag the next edit control gets.
    static int32_t getNextEditTag();
    // The rectangle of the last rename editor.
    static FTypes::Rect& getSharedEditRect();

protected:
    // The notices of the edit control (a posted "ResetEditControl") and of
    // its value (the rename commit); true when the subject was one of them.
    bool updateEditControl(CmObject* subject, int32_t message);
    // The editor closes without commit when its entry left the tree, or
    // when the reloading entry is or holds it.
    void closeEditorOfRemovedEntry();
    void closeEditorForReload(GTreeEntry* entry);
    // Whether the press under way turns into a drag.
    bool isDragStart();
    // The edit controller's processor, null for the default one.
    GActionProcessorBase* getActionProcessor() const;
    // Inserts through the tree into a loaded folder, else as one "Insert"
    // macro.
    void insertObjects(GTreeEntry* parent, CmContainer& objects);
    // The row of an entry follows its change notice (GTreeInformer bits):
    // the size after a reload of loaded children, and with the structural
    // bit a redraw, whole when reloaded or moved, else of the row alone.
    void followRowNotice(GTreeEntry* entry, int32_t message);
    // The width of a display name in the style's font.
    int32_t measureNameWidth(const char* name);

private:
    int32_t interpretEditAction(GAction* action, bool query);
    int32_t paste(bool query);
    void commitRename(UValue* value);
    bool acceptsDropOn(GTreeEntry* entry, CmLinkedList& dragged);
};
