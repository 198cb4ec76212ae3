// GTreeViewerBase: the members that change the tree or edit its entries in
// place: the "Edit" actions, the right-click selection before a context
// menu, the in-place edit control with its posted "ResetEditControl",
// renaming, new folders and drops onto entries.
//
// Structural changes inside a folder whose children were loaded from the
// informer (entry flag kLoaded) go through the tree at once; all others run
// as one undoable GTreeMacroCommand on the action processor of the viewer's
// edit controller (the default processor without one).

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinsertcommand.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/trees/gtreemacrocommand.h"
#include "appframework/trees/gtreemovecommand.h"
#include "appframework/trees/gtreeremovecommand.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gtreeviewer.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "appframework/viewers/ieditunit.h"
#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/commands/gaction.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/ukeytranslation.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"
#include "gui/shell/ucontroller.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platforminput.h"

namespace
{

// Set while setEditControl runs anywhere in the process.
bool settingEditControl = false;
// The tag the next edit control's value gets.
int32_t nextEditTag = GTreeViewerBase::kFirstEditTag;
// Where the rename editor lies; it outlives the editor.
FTypes::Rect sharedEditRect;

// Titles shown for the undoable commands, and the name a new folder starts with. They are
// translated where they are used, through getTranslatedText, so the English text here is only the
// source.
UTranslatableText kInsertTitle = {"Insert"};
UTranslatableText kRemoveTitle = {"Remove"};
UTranslatableText kMoveTitle = {"Move"};
UTranslatableText kCreateFolderTitle = {"Create Folder"};
UTranslatableText kNewFolderName = {"New Folder"};

// Exact, case-sensitive comparison. A string without characters matches nothing, so callers need
// no null test of their own.
bool isText(const FString& text, const char* expected)
{
    const char* chars = text.text();
    return chars && std::strcmp(chars, expected) == 0;
}

// The pointer is borrowed: a caller that needs the value beyond the life of its control must
// retain it, as setEditControl does. A control that is no UControl has no value, hence the null
// tests at the callers.
UValue* valueOf(UView* control)
{
    UControl* asControl = cmCast<UControl>(control);
    return asControl ? asControl->getValue() : nullptr;
}

// Decides between the two ways of changing the tree: true means straight through the tree, false
// means through a command. A parent that is no GTreeEntry counts as not loaded.
bool hasLoadedChildren(CmObject* parent)
{
    GTreeEntry* entry = cmCast<GTreeEntry>(parent);
    return entry && entry->hasFlag(GTreeEntry::kLoaded);
}

// Objects listed for a drop or a paste; objects that the package converted
// for the listing are held until the list goes.
struct ListedObjects
{
    // What the callers walk. It may hold objects that nothing in held refers to directly, namely
    // those taken from a selection.
    CmLinkedList list;
    // Keeps the references that getAs handed over. The struct must therefore outlive each use of
    // the pointers in list, including lists filtered from it.
    std::vector<CmRef<CmObject>> held;

    // Takes over a reference (a package's getAs answer).
    void adopt(CmObject* object)
    {
        // A null answer means the item could not be had in the wanted form; it is skipped, so list
        // receives no null from here.
        if (!object)
            return;
        held.push_back(CmRef<CmObject>::adopt(object));
        list.add(object);
    }
};

// The objects a drag carries that is not the viewer's own: those of a
// selection in it, else its items as objects, last item first.
void collectDraggedObjects(UDragPack* pack, ListedObjects& out)
{
    // Only item 0 is asked for a selection. If it is none, the reference is given back when first
    // goes out of scope and the items are read one by one below.
    CmRef<CmObject> first = CmRef<CmObject>::adopt(pack->getAs(0, "GSelection"));
    if (GSelection* selection = cmCast<GSelection>(first.get()))
    {
        std::unique_ptr<CmIterator> objects(selection->newSelectionIterator());
        while (objects && !objects->isDone())
            if (CmObject* object = objects->next())
                out.list.add(object);
        // The listed objects are not retained one by one; holding the selection they came from is
        // what stands behind them while the list is in use.
        out.held.push_back(first);
        return;
    }
    // With three items the order is 2, 1, 0; paste walks the clipboard in the same direction.
    for (int32_t i = pack->getCount() - 1; i >= 0; --i)
        out.adopt(pack->getAs(i, "CmObject"));
}

}  // namespace

// ----- the edit control ------------------------------------------------------------------------

void GTreeViewerBase::setEditControl(UView* control)
{
    // Committing, removing the child and moving the focus all run other code that can call back
    // into this method, in this viewer or another one. The flag covers the whole process, so such
    // a nested call changes nothing; it still owns the reference it was given and has to release
    // it.
    if (settingEditControl)
    {
        // A call from inside another: the handed-over control is dropped.
        if (control)
            control->release();
        return;
    }
    settingEditControl = true;
    if (editControl)
    {
        // The local references keep the control and its value alive to the end of this block,
        // although editControl is cleared and the child reference is released on the way. The
        // value comes borrowed from valueOf, so it is retained, not adopted.
        CmRef<UView> old = editControl;
        CmRef<UValue> value = CmRef<UValue>::retain(valueOf(old.get()));
        // A disabled value is the sign of a cancelled edit: neither the sync nor the commit runs
        // then. cancelEditControl and a "ResetEditControl" with "Canceled" both rely on it.
        if (value && value->isEnabled())
        {
            // The control moves its text into the value first; a rename
            // editor commits from the value's notice.
            FMessage sync("SyncValue");
            old->handleMessage(&sync);
            // Asked a second time because handling "SyncValue" may have disabled the value in the
            // meantime.
            if (informer && value->isEnabled())
            {
                // The informer gets the text together with the entry, column and rectangle
                // recorded for the edit, so these fields must still describe the closing editor at
                // this point. An unset text goes out as an empty string, an unset rectangle as an
                // empty one.
                FString text;
                value->toString(text);
                informer->commitCellEdit(editedEntry, editedColumn, text.text() ? text.text() : "",
                                         editRect ? *editRect : FTypes::Rect());
            }
        }
        // Cleared before the control is taken out, so that notices sent during the removal end at
        // the first test of updateEditControl instead of posting another reset.
        editControl = nullptr;
        // Gives back the reference that was added for the child list when the control was opened.
        // It is released only when this viewer is still the parent and the removal succeeded; the
        // editor's own reference goes with old.
        if (old->getParent() == this && removeChild(old.get()))
            old->release();
        // Repaints from the left edge of the viewer to the right edge of the control, not just the
        // area the control covered.
        FTypes::Rect area = old->getRect();
        area.left = 0;
        invalidateRect(area);
        // Notices still queued for the value are withdrawn, so none arrives for an editor that is
        // already closed.
        if (value)
            if (FDependencies* dependencies = FDependencies::getInstance())
                dependencies->cancelDeferred(value.get());
        setWantsFocus(true);
        old->removeDependent(this);
        // Ends the rename state together with its editor; otherwise a value notice from the next
        // editor could be taken for a rename in updateEditControl.
        if (editRow == kRenameEditRow)
            editRow = kInformerEditRow;
        // A viewer that left its window (one being destroyed, too) never
        // takes the focus.
        if (UController* controller = UController::get(); controller && isAttached())
            controller->setFocusView(this);
    }
    if (control)
    {
        // Tags run from -1000 down to -9999. When the counter has reached -10000 the next editor
        // starts at -1000 again, so a tag repeats only after 9000 editors.
        if (nextEditTag <= kEndEditTag)
            nextEditTag = kFirstEditTag;
        UValue* value = valueOf(control);
        if (value)
            if (FDependencies* dependencies = FDependencies::getInstance())
                dependencies->cancelDeferred(value);
        // Text controls take on the look of the rows: brush and font come from the style when it
        // has them, and an alignment is replaced only when it is 0.
        if (UTextDisplay* display = cmCast<UTextDisplay>(control))
        {
            if (display->getAlignment() == 0)
                display->setAlignment(1);
            if (UBrush* brush = style().getBrush())
                display->setBrush(*brush);
            if (UFont* font = style().getFont())
                display->setFont(*font);
        }
        // Two references are in play from here on: the caller's, now held by editControl, and the
        // added one for the child list, which the closing branch releases after removeChild.
        editControl = CmRef<UView>::adopt(control);
        control->addRef();
        addChild(control);
        // The tag ties a later "ResetEditControl" to this very editor; handleMessage compares it
        // with the tag of the editor then open.
        if (UControl* asControl = cmCast<UControl>(control))
            asControl->setController(this, nextEditTag);
        --nextEditTag;
        control->addDependent(this);
        if (UController* controller = UController::get())
            controller->setFocusView(control);
        // While the editor is open the viewer itself does not ask for the focus; the closing
        // branch turns this on again.
        setWantsFocus(false);
    }
    settingEditControl = false;
}

// Disabling the value first is what makes this a cancel: setEditControl then skips both the sync
// and the commit. A control without a value has nothing to commit and is simply closed.
void GTreeViewerBase::cancelEditControl()
{
    if (UValue* value = valueOf(editControl.get()))
        value->setEnabled(false);
    setEditControl(nullptr);
}

// The order matters. Closing the old editor hands *editRect to the informer, and editRect may
// already point at the shared rectangle, so writing the new one first would commit the old text
// with the wrong place. The row is set afterwards because closing a rename editor resets it.
void GTreeViewerBase::setEditControlAt(UView* control, const FTypes::Rect& rect, int32_t row)
{
    setEditControl(nullptr);
    sharedEditRect = rect;
    editRect = &sharedEditRect;
    editRow = row;
    setEditControl(control);
}

// Applies the same wrap as setEditControl without using up a tag: with the counter at -10000 it
// answers -1000, the tag the next editor will really get.
int32_t GTreeViewerBase::getNextEditTag()
{
    return nextEditTag <= kEndEditTag ? kFirstEditTag : nextEditTag;
}

// One rectangle serves all viewers of the process, and setEditControlAt writes it too. Its content
// holds only until the next editor is placed.
FTypes::Rect& GTreeViewerBase::getSharedEditRect()
{
    return sharedEditRect;
}

// Sorts the notice by its sender. The control itself leads to a posted reset, its value to a
// rename commit if a rename is open; anything else is left to the caller with false.
bool GTreeViewerBase::updateEditControl(CmObject* subject, int32_t message)
{
    if (!subject || !editControl)
        return false;
    if (subject == editControl.get())
    {
        // The notice is swallowed here: the keyboard code that set the option closes the control
        // itself, and a posted reset would only come on top of that.
        if (hasOption(kTransient))
            return true;
        UValue* value = valueOf(editControl.get());
        // The control is not closed here, because it is still sending this notice and closing
        // would take it apart underneath its own call. The posted message closes it later, and its
        // tag lets handleMessage recognise an editor that was replaced in between.
        FMessage* reset = new FMessage("ResetEditControl");
        reset->setInt("Tag", value ? value->getTag() : 0);
        // Records the cancel at the time of the notice, so that the delayed reset does not turn
        // into a commit.
        if (value && !value->isEnabled())
            reset->setInt("Canceled", 1);
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->post(this, reset);
        else
            reset->release();
        return true;
    }
    UValue* value = valueOf(editControl.get());
    if (subject != value)
        return false;
    // A value being destroyed is no longer read. The test of editRow also limits the commit to one
    // per rename, since commitRename leaves the rename state at once.
    if (message != kDestroyed && editRow == kRenameEditRow && informer && editedColumn == informer->getNameColumn())
        commitRename(value);
    return true;
}

// Writes the new name in steps, each of which may stop the rest: the entry must still be in the
// tree, the name new and not empty, the informer must accept it and rename the data object. Only
// then do the entry, its sorted place, the viewer size and the painting follow. The caller has
// made sure of an informer.
void GTreeViewerBase::commitRename(UValue* value)
{
    GTree* tree = getTree();
    GTreeEntry* entry = editedEntry;
    // Reset before all checks, so a further notice from the same value does not try again, even
    // when this name is refused.
    editRow = kInformerEditRow;
    // An entry that left the tree is never written to.
    if (!tree || !entry || tree->indexOfEntry(entry, GTreeIterator::kRecursive) < 0)
        return;
    const char* oldName = tree->getEntryName(entry);
    FString newName;
    value->toString(newName);
    if (!newName.text() || !*newName.text() || (oldName && std::strcmp(oldName, newName.text()) == 0))
        return;
    if (!informer->acceptsEntryName(entry, newName.text()))
        return;
    // The object behind the entry is renamed first. If the informer declines, the entry keeps its
    // old name and the two do not drift apart. An entry without a data object skips this step.
    if (entry->getDataObject() && !informer->renameEntry(entry, newName.text()))
        return;
    entry->setName(newName.text());
    bool moved = false;
    // Sorting again can move the entry among its siblings. Comparing the index before and after
    // tells whether it did: from 5 to 2 counts as moved and forces full repaints, from 5 to 5 does
    // not.
    if ((tree->getFlags() & GTree::kSorted) && entry->getParentEntry())
    {
        GTreeEntry* parent = entry->getParentEntry();
        const int32_t before = tree->indexOfEntry(entry, GTreeIterator::kRecursive);
        parent->resortChild(tree, entry);
        moved = tree->indexOfEntry(entry, GTreeIterator::kRecursive) != before;
    }
    updateDataSize(true, true);
    // Viewers of the same informer other than this one are repainted in full either way. This
    // viewer is repainted in full only when the flag is set; otherwise the strip where the editor
    // lay is enough, since no other row changed place.
    const bool everyViewer = entry->hasFlag(GTreeEntry::kLoaded) || moved;
    if (!everyViewer)
    {
        FTypes::Rect area = sharedEditRect;
        area.left = 0;
        area.right = getWidth();
        invalidateRect(area);
    }
    const CmLinkedList& viewers = informer->getViewers();
    for (int32_t i = 0; i < viewers.getCount(); ++i)
        if (UView* viewer = cmCast<UView>(viewers.at(i)))
            if (everyViewer || viewer != this)
                viewer->invalidate();
}

// Cancels rather than closes, because a normal close would pass the vanished entry to the
// informer's commitCellEdit.
void GTreeViewerBase::closeEditorOfRemovedEntry()
{
    GTree* tree = getTree();
    if (editControl && editedEntry && tree && tree->indexOfEntry(editedEntry, GTreeIterator::kRecursive) < 0)
        cancelEditControl();
}

// Reloading folder A while A or something below it is edited cancels the edit, as that entry may
// not survive the reload. An edit elsewhere in the tree is closed normally and its text is kept.
// The entry must not be null.
void GTreeViewerBase::closeEditorForReload(GTreeEntry* entry)
{
    if (!editControl)
        return;
    if (editedEntry && (editedEntry == entry || entry->containsEntry(editedEntry, true)))
        cancelEditControl();
    else
        setEditControl(nullptr);
}

// ----- renaming ------------------------------------------------------------------------------

bool GTreeViewerBase::beginRename(GTreeEntry* entry, const FTypes::Rect& rowRect)
{
    sharedEditRect = rowRect;
    GTree* tree = getTree();
    // The entry's own flag is needed in every case; an entry with a data object also needs the
    // informer's consent.
    if (!entry || !tree || !informer || !entry->hasFlag(GTreeEntry::kEditable))
        return false;
    if (entry->getDataObject() && !informer->canRename(entry->getDataObject()))
        return false;
    const char* name = tree->getEntryName(entry);
    if (!name)
        return false;
    editedEntry = entry;
    editedColumn = informer->getNameColumn();
    editRow = kInformerEditRow;
    // The editor starts 2 left of the name and stands 2 above and below the row, so a row 16 high
    // gets an editor 20 high.
    FTypes::Rect editor(rowRect.left + getIconWidth(entry) - 2, rowRect.top - 2, rowRect.right, rowRect.bottom + 2);
    // On an outline the editor is widened past the name. With two or more visible columns it
    // reaches at least to the limit answered for column 0, with fewer to the visible right edge,
    // without a column list only by kRenameExtra. Example without a list: a row from 26 to 90 with
    // an icon gives left 44 and right 95, which is 51 wide, so kRenameMinWidth moves right to 104.
    if (GTreeViewer* outline = cmCast<GTreeViewer>(this))
    {
        int32_t right = rowRect.right + kRenameExtra;
        FTypes::Rect visible;
        UColumnList* list = outline->getColumns();
        int32_t limit = 0;
        if (list && list->countVisible() >= 2)
        {
            int32_t left = 0;
            if (list->getColumnPosition(0, left, limit))
                right = std::max(right, limit);
        }
        else if (list && getVisibleRect(visible))
            right = std::max(right, int32_t(visible.right));
        editor.right = std::max(right, editor.left + kRenameMinWidth);
    }
    UTextEdit* field = new UTextEdit(editor, kRenameEditOptions, name, nullptr, 0);
    // The field sizes itself to its text when made; the editor keeps its
    // own rectangle.
    field->setRect(editor, false);
    field->setAlignment(1);
    setEditControl(nullptr);
    sharedEditRect = editor;
    editRect = &sharedEditRect;
    // Set only after the former editor is closed, since that close would turn kRenameEditRow back
    // into kInformerEditRow. It must stand before the field is used, because updateEditControl
    // commits a rename only while it does.
    editRow = kRenameEditRow;
    setEditControl(field);
    return true;
}

// The index -1 makes findRow search by entry. An entry that is currently no row, for instance
// below a collapsed parent, is not renamed.
bool GTreeViewerBase::renameEntry(GTreeEntry* entry)
{
    GTreeRowRef row(-1, 0, entry);
    FTypes::Rect rect;
    if (!entry || !findRowAndRect(row, rect))
        return false;
    return beginRename(entry, rect);
}

// ----- actions and messages ------------------------------------------------------------------

int32_t GTreeViewerBase::handleMessage(FMessage* message)
{
    if (!message)
        return GViewer::handleMessage(message);
    // Query and execution share one path, so that an action is offered under the same conditions
    // it runs under. Actions outside the "Edit" category go on to GViewer.
    const bool query = message->isName("CanInterpret");
    if (query || message->isName("Interpret"))
    {
        GAction* action = cmCast<GAction>(message->getObject("Action"));
        if (action && isText(action->getCategory(), "Edit"))
            return interpretEditAction(action, query);
        return GViewer::handleMessage(message);
    }
    if (message->isName("ResetEditControl"))
    {
        UValue* value = valueOf(editControl.get());
        if (!editControl)
            return 1;
        // The message was posted and may arrive late. If the editor tagged -1000 asked for it and
        // one tagged -1001 is open by now, the tags differ and the newer editor stays open.
        if (!value || message->getInt("Tag") != value->getTag())
            return 1;
        // Makes setEditControl drop the text instead of committing it.
        if (message->getInt("Canceled") > 0)
            value->setEnabled(false);
        setEditControl(nullptr);
        // A press still under way keeps its pending edit row.
        if (PlatformInput::get().buttons == 0)
            pendingEditRow = -1;
        return 1;
    }
    if (message->isName("ContextMenu"))
    {
        UPoint* where = cmCast<UPoint>(message->getObject("Where"));
        UCarbonEventHandler* events = UCarbonEventHandler::get();
        if (where && events && (events->getEventMouseButtons() & ukeytranslation::kRightButton))
        {
            if (UController* controller = UController::get())
                controller->setFocusView(this);
            GTreeRowRef row(getRowAt(where->y), 0, nullptr);
            GTreeSelection* selection = treeSelection();
            // findRow has to come before contains, as it fills in row.entry. A right press on an
            // unselected row selects that row and ends here with 0; on a selected row the whole
            // selection is kept and the message goes on to GViewer.
            if (row.index >= 0 && findRow(row) && selection && !selection->contains(row.entry))
            {
                trackClick(*where);
                return 0;
            }
        }
    }
    return GViewer::handleMessage(message);
}

// Answers the message result directly: 0 for an action that is unknown or not possible now, -1 for
// "Copy" and "Paste" when the informer does not offer the clipboard or there is no selection (for
// "Paste" also without a focus entry), otherwise a positive number. With query set nothing is
// changed.
int32_t GTreeViewerBase::interpretEditAction(GAction* action, bool query)
{
    const FString& name = action->getName();
    GTreeSelection* selection = treeSelection();
    const int32_t informerFlags = informer ? informer->getFlags() : 0;
    if (isText(name, "Delete"))
        return deleteSelection(action, query) ? 1 : 0;
    if (isText(name, "Select All"))
    {
        if (!hasOption(kMultipleSelection))
            return 0;
        if (query)
            return 1;
        selectAll(true);
        return 2;
    }
    if (isText(name, "Select None"))
    {
        if (query)
            return selection && selection->getCount() > 0 ? 1 : 0;
        selectAll(false);
        return 1;
    }
    if (isText(name, "Copy"))
    {
        if (!(informerFlags & kInformerClipboard) || !selection)
            return -1;
        if (selection->getCount() == 0)
            return 0;
        std::unique_ptr<CmIterator> objects(selection->newSelectionIterator());
        if (query)
        {
            // The iterator can yield null, so a selection that is not empty may still have nothing
            // to copy. One real object is enough to enable the action.
            while (objects && !objects->isDone())
                if (objects->next())
                    return 1;
            return 0;
        }
        UClipboard* clipboard = UClipboard::get();
        if (!clipboard)
            return 0;
        clipboard->clear();
        while (objects && !objects->isDone())
            if (CmObject* object = objects->next())
                clipboard->add(object);
        return 1;
    }
    if (isText(name, "Paste"))
    {
        if (!(informerFlags & kInformerClipboard) || !selection || !focusEntry)
            return -1;
        return paste(query);
    }
    if (isText(name, "Open"))
    {
        if (!focusEntry || !informer || (informerFlags & kInformerNoCellClicks))
            return 0;
        if (query)
            return 1;
        // The cell is the row's rectangle narrowed to the name column: top and bottom come from
        // the row, left and right from the column list. When the entry has no row the rectangle
        // starts out empty.
        GTreeRowRef row(-1, 0, focusEntry);
        FTypes::Rect cell;
        if (!findRowAndRect(row, cell))
            cell = FTypes::Rect();
        const int32_t nameColumn = informer->getNameColumn();
        int32_t left = 0;
        int32_t right = 0;
        if (columns && columns->getColumnRangeByNumber(nameColumn, left, right))
        {
            cell.left = left;
            cell.right = right;
        }
        // Recorded before the informer is called, because it may open an editor during the call,
        // and the commit later reads these fields.
        editedEntry = focusEntry;
        editedColumn = nameColumn;
        editRow = kInformerEditRow;
        // The informer receives the address of a local rectangle, which is valid only during this
        // call.
        informer->clickCell(focusEntry, reinterpret_cast<intptr_t>(&cell), nameColumn, this, 4);
        return 1;
    }
    return 0;
}

// Collects the clipboard objects the focus entry can take and lets the informer turn them into the
// objects to insert. A query stops at the first suitable object. The caller has checked informer
// and focusEntry.
int32_t GTreeViewerBase::paste(bool query)
{
    GTree* tree = getTree();
    UClipboard* clipboard = UClipboard::get();
    if (!tree || !clipboard)
        return 0;
    ListedObjects droppable;
    for (int32_t i = clipboard->getCount() - 1; i >= 0; --i)
    {
        CmRef<CmObject> object = CmRef<CmObject>::adopt(clipboard->getAs(i, "CmObject"));
        if (object && tree->canDropOn(focusEntry, object.get()))
        {
            if (query)
                return 1;
            // Both object and droppable need a reference of their own: adopt takes over the one
            // object came with, and addRef replaces it, to be released at the end of this round.
            droppable.adopt(object.get());
            object->addRef();
        }
    }
    if (query || droppable.list.getCount() == 0)
        return 0;
    CmLinkedList copies;
    const bool prepared = informer->prepareDroppedObjects(droppable.list, copies);
    // No copies but a true answer counts as handled: the informer had nothing left for the tree to
    // insert.
    if (copies.getCount() == 0)
        return prepared ? 1 : 0;
    insertObjects(focusEntry, copies);
    return 1;
}

// Needs a tree and a parent that is not null; paste and dropOnTarget check both. The change is
// announced only when the tree took the objects.
void GTreeViewerBase::insertObjects(GTreeEntry* parent, CmContainer& objects)
{
    GTree* tree = getTree();
    if (parent->hasFlag(GTreeEntry::kLoaded))
    {
        if (tree->insertObjects(parent, objects))
            tree->deferChanged(1);
        return;
    }
    CmRef<GTreeMacroCommand> macro = CmRef<GTreeMacroCommand>::adopt(new GTreeMacroCommand(tree));
    std::unique_ptr<CmIterator> each(objects.newIterator());
    while (each && !each->isDone())
        macro->addCommand(new GTreeInsertCommand(tree, parent, each->next(), nullptr, false));
    macro->execute(getTranslatedText(kInsertTitle), getActionProcessor());
}

GActionProcessorBase* GTreeViewerBase::getActionProcessor() const
{
    IEditController* controller = getEditController();
    return controller ? controller->getActionProcessor() : nullptr;
}

// Notes where the selection starts, lists the entries, lets the informer decide, removes what is
// left to the tree and then selects a row near the old place. False is answered only when there is
// nothing to delete or no informer; a refusal on the way answers true.
bool GTreeViewerBase::deleteSelection(GAction* action, bool queryOnly)
{
    GTreeSelection* selection = treeSelection();
    GTree* tree = getTree();
    if (!selection || selection->getCount() == 0 || !tree || !informer)
        return false;
    if (queryOnly)
        return true;

    // The topmost selected row in row order, which need not be the first entry of the selection.
    // It stays 0 when no selected entry is shown.
    int32_t firstSelectedRow = 0;
    {
        std::unique_ptr<GTreeIterator> rows(newRowIterator());
        int32_t index = 0;
        while (rows && !rows->isDone())
        {
            if (selection->contains(rows->next()))
            {
                firstSelectedRow = index;
                break;
            }
            ++index;
        }
    }

    // The selected entries, the root left out; the listing stops after the
    // first entry that breaks the grouping rule.
    CmLinkedList list;
    // The rule: entries under different parents may go together only if none of the compared
    // parents has loaded children. Each entry is compared with the first one's parent. The entry
    // that breaks the rule is already in the list when the loop stops.
    bool groupingBroken = false;
    CmObject* firstParent = nullptr;
    const CmLinkedList& entries = selection->getEntries();
    for (int32_t i = 0; i < entries.getCount(); ++i)
    {
        GTreeEntry* entry = cmCast<GTreeEntry>(entries.at(i));
        if (!entry || entry == tree->getRoot())
            continue;
        list.add(entry);
        if (list.getCount() == 1)
        {
            firstParent = entry->getParent();
            continue;
        }
        if (entry->getParent() != firstParent &&
            (hasLoadedChildren(entry->getParent()) || hasLoadedChildren(firstParent)))
        {
            groupingBroken = true;
            break;
        }
    }
    if (list.getCount() == 0)
        return true;

    // 0 leaves the removal to the code below, 1 means the informer has dealt with it and only the
    // selection is renewed, any other answer ends the action with the selection as it was.
    const int32_t informerAnswer = informer->deleteEntries(list);
    if (informerAnswer != 0 && informerAnswer != 1)
        return true;
    if (informerAnswer == 0)
    {
        // Runs backwards so that removeAt does not shift entries still to be looked at.
        for (int32_t i = list.getCount() - 1; i >= 0; --i)
        {
            GTreeEntry* entry = cmCast<GTreeEntry>(list.at(i));
            if (!tree->canDragEntry(entry, false))
                list.removeAt(i);
        }
        // A mixed selection is refused as a whole, but only now, after the informer had its chance
        // to handle it.
        if (groupingBroken || list.getCount() == 0)
            return true;
        GTreeEntry* first = cmCast<GTreeEntry>(list.at(0));
        // The editor must not outlive the entry it edits.
        if (editControl && editedEntry)
            for (int32_t i = 0; i < list.getCount(); ++i)
            {
                GTreeEntry* doomed = cmCast<GTreeEntry>(list.at(i));
                if (doomed == editedEntry || doomed->containsEntry(editedEntry, true))
                {
                    cancelEditControl();
                    break;
                }
            }
        // Looking at the first entry is enough: the grouping rule has ensured that, if its parent
        // is loaded, the others share that parent, and if it is not, theirs are not loaded either.
        if (hasLoadedChildren(first->getParent()))
        {
            if (!tree->removeEntries(list))
                return true;
            tree->deferChanged(1);
        }
        else
        {
            CmRef<GTreeMacroCommand> macro = CmRef<GTreeMacroCommand>::adopt(new GTreeMacroCommand(tree));
            for (int32_t i = 0; i < list.getCount(); ++i)
                macro->addCommand(new GTreeRemoveCommand(tree, cmCast<GTreeEntry>(list.at(i)), false));
            macro->executeWith(action, getTranslatedText(kRemoveTitle), getActionProcessor());
        }
    }

    // Queued notices are delivered now, so that the rows counted below are those after the
    // removal.
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(nullptr);
    // Clearing and selecting anew happen with notices off, so dependents do not hear of the empty
    // state in between. The focus entry is dropped because it may be among the removed ones.
    selection->setNotifying(false);
    selection->clear();
    focusEntry = nullptr;
    int32_t last = countRows() - 1;
    if (last < 0)
        last = 0;
    // With rows 3 and 4 of 8 deleted, last is 5 and row 3 is selected, the one that moved up. With
    // rows 6 and 7 deleted, min(6, 5) picks the new last row. With no rows left, findRow fails and
    // nothing is selected.
    GTreeRowRef row(std::min(firstSelectedRow, last), 0, nullptr);
    if (findRow(row))
        selectAndShowRow(row, true);
    selection->setNotifying(true);
    return true;
}

// Inserts through an undoable command, which is held so that it can be asked for the new entry.
// Pending notices are delivered before the row is looked up. If the entry is not shown as a row,
// the folder exists but is neither selected nor opened for renaming.
void GTreeViewerBase::createFolder(GTreeEntry* parent)
{
    GTree* tree = getTree();
    if (!parent || !tree)
        return;
    CmRef<GTreeInsertCommand> command = CmRef<GTreeInsertCommand>::adopt(
        new GTreeInsertCommand(tree, parent, nullptr, getTranslatedText(kNewFolderName), false));
    command->execute(getTranslatedText(kCreateFolderTitle), getActionProcessor());
    GTreeEntry* created = command->getInsertedEntry();
    if (!created)
        return;
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(nullptr);
    GTreeRowRef row(-1, 0, created);
    FTypes::Rect rect;
    if (findRowAndRect(row, rect))
    {
        selectAndShowRow(row, true);
        beginRename(created, rect);
    }
}

// ----- drops -----------------------------------------------------------------------------------

bool GTreeViewerBase::acceptsDropOn(GTreeEntry* entry, CmLinkedList& dragged)
{
    if (!entry || !informer || !(entry->isFolder() || entry->getDataObject()))
        return false;
    CmObject* target = entry->getDataObject() ? entry->getDataObject() : entry;
    // Asked first without an object, as a general question about the target; a no saves the walk
    // over the objects.
    if (!informer->acceptsDrop(nullptr, target))
        return false;
    // One acceptable object is enough, so a target may be highlighted although part of the drag
    // will not go there. An empty list is never accepted.
    for (int32_t i = 0; i < dragged.getCount(); ++i)
        if (informer->acceptsDrop(dragged.at(i), target))
            return true;
    return false;
}

bool GTreeViewerBase::acceptsDrop(const FTypes::Point& where, UDragPack* pack)
{
    GTree* tree = getTree();
    if (!pack || !tree || !informer)
        return false;
    const int32_t rowIndex = getRowAt(where.y);
    const int32_t rowCount = countRows();
    if (rowCount == 0)
        return false;

    ListedObjects listed;
    CmLinkedList& dragged = listed.list;
    // For the viewer's own drag the objects come straight from the selection; only a foreign
    // package has to be unpacked.
    if (pack->isSource(this))
    {
        if (GTreeSelection* selection = treeSelection())
        {
            std::unique_ptr<CmIterator> objects(selection->newSelectionIterator());
            while (objects && !objects->isDone())
                if (CmObject* object = objects->next())
                    dragged.add(object);
        }
    }
    else
        collectDraggedObjects(pack, listed);

    GTreeEntry* target = nullptr;
    bool accepted = false;
    if (rowIndex < 0 || rowIndex >= rowCount)
    {
        // Below (or above) the rows the drop goes to the root.
        if (acceptsDropOn(tree->getRoot(), dragged))
            target = tree->getRoot();
        accepted = target != nullptr;
    }
    else
    {
        // The search climbs from the row under the pointer: if rows 5 and 4 refuse and row 3
        // accepts, row 3 becomes the target. With kDropOnRowOnly the loop makes a single round.
        const int32_t lowest = hasOption(kDropOnRowOnly) ? rowIndex : 0;
        for (int32_t index = rowIndex; index >= lowest && !target; --index)
        {
            GTreeRowRef row(index, 0, nullptr);
            if (findRow(row) && acceptsDropOn(row.entry, dragged))
                target = row.entry;
        }
        accepted = target != nullptr;
    }

    GTreeEntry* previous = informer->getDropTarget();
    // Painting happens only when the target changes, not on each move over the same row.
    if (target != previous)
    {
        // For the viewer's own drag the visible drag image is hidden while rows are painted and
        // shown again afterwards, so the two do not paint over each other.
        const bool feedback = pack->isSource(this) && (pack->getFlags() & UDragPack::kFeedbackVisible);
        if (feedback)
            pack->hideFeedback();
        UDrawPort port(this);
        if (previous)
        {
            // The informer must name no target while the previous row is repainted, and must name
            // the new one before that row is drawn.
            informer->setDropTarget(nullptr);
            drawEntry(&port, previous, true, false);
        }
        informer->setDropTarget(target);
        if (target)
            drawEntry(&port, target, false, false);
        if (feedback)
            pack->showFeedback();
    }
    return accepted;
}

// Removes only the highlight. The target is taken away for the repaint and then put back, so the
// caller decides when it really ends. The package may be null.
void GTreeViewerBase::clearDropHighlight(UDragPack* pack)
{
    GTreeEntry* target = informer ? informer->getDropTarget() : nullptr;
    if (!target)
        return;
    const bool feedback = pack && pack->isSource(this) && (pack->getFlags() & UDragPack::kFeedbackVisible);
    if (feedback)
        pack->hideFeedback();
    {
        // The inner block ends the port's life before the drag image is shown again.
        UDrawPort port(this);
        informer->setDropTarget(nullptr);
        drawEntry(&port, target, true, false);
        informer->setDropTarget(target);
    }
    if (feedback)
        pack->showFeedback();
}

bool GTreeViewerBase::onDragLeave(const FTypes::Point& where, UDragPack* pack)
{
    const bool answer = GViewer::onDragLeave(where, pack);
    // Has to come before the target is cleared: without a target clearDropHighlight returns at
    // once and the row would keep its highlight.
    clearDropHighlight(pack);
    if (informer)
        informer->setDropTarget(nullptr);
    return answer;
}

int32_t GTreeViewerBase::onDrop(const FTypes::Point& where, UDragPack* pack)
{
    return dropOnTarget(where, pack);
}

// The viewer's own entries are moved, foreign objects are inserted as the copies the informer
// prepares. Either way the target is the one acceptsDrop left with the informer.
int32_t GTreeViewerBase::dropOnTarget(const FTypes::Point& where, UDragPack* pack)
{
    GTree* tree = getTree();
    if (!pack || !tree || !informer)
        return kDropRefused;
    GTreeEntry* target = getTargetEntry();
    // Without a recorded target the point is evaluated once more; if that finds none either, the
    // drop is refused.
    if (!target)
    {
        acceptsDrop(where, pack);
        target = getTargetEntry();
    }
    clearDropHighlight(pack);
    if (!target)
        return kDropRefused;
    informer->setDropTarget(nullptr);

    if (pack->isSource(this))
    {
        GTreeSelection* selection = treeSelection();
        if (!selection)
            return kDropRefused;
        CmLinkedList list;
        bool loadedSeen = false;
        const CmLinkedList& entries = selection->getEntries();
        for (int32_t i = 0; i < entries.getCount(); ++i)
        {
            GTreeEntry* entry = cmCast<GTreeEntry>(entries.at(i));
            // An entry without a parent entry, such as the root, cannot be moved and refuses the
            // whole drop.
            if (!entry || !entry->getParentEntry())
                return kDropRefused;
            const bool loaded = entry->getParentEntry()->hasFlag(GTreeEntry::kLoaded);
            if (loadedSeen && !loaded)
                return kDropRefused;
            loadedSeen = loadedSeen || loaded;
            // Entries that cannot go to this target are left out and the others still move; the
            // drop is refused only when none remains.
            if (tree->canMoveEntry(entry, target))
                list.add(entry);
        }
        if (list.getCount() == 0)
            return kDropRefused;
        // The informer is asked first. When it answers true it has carried out the drop and the
        // tree is not touched here.
        if (!informer->dropEntries(list, target))
        {
            if (loadedSeen)
            {
                if (tree->moveEntries(list, target))
                    tree->deferChanged(1);
            }
            else
            {
                CmRef<GTreeMacroCommand> macro = CmRef<GTreeMacroCommand>::adopt(new GTreeMacroCommand(tree));
                for (int32_t i = 0; i < list.getCount(); ++i)
                    macro->addCommand(new GTreeMoveCommand(tree, cmCast<GTreeEntry>(list.at(i)), target, false));
                macro->execute(getTranslatedText(kMoveTitle), getActionProcessor());
            }
        }
        return kDropMoved;
    }

    // Holds the converted objects until the method returns; droppable and the insertion use plain
    // pointers to them.
    ListedObjects dragged;
    collectDraggedObjects(pack, dragged);
    CmLinkedList droppable;
    for (int32_t i = 0; i < dragged.list.getCount(); ++i)
        if (tree->canDropOn(target, dragged.list.at(i)))
            droppable.add(dragged.list.at(i));
    CmLinkedList copies;
    // Unlike in paste the answer is not looked at: only the number of copies decides whether the
    // drop was taken.
    informer->prepareDroppedObjects(droppable, copies);
    if (copies.getCount() == 0)
        return kDropRefused;
    insertObjects(target, copies);
    return kDropTaken;
}

// ----- shared by the concrete viewers ---------------------------------------------------

void GTreeViewerBase::followRowNotice(GTreeEntry* entry, int32_t message)
{
    const int32_t index = getRowIndex(entry);
    if (index < 0)
        return;
    // Resizing depends on the reload alone and happens even when the structural bit is missing;
    // repainting needs that bit.
    const bool loadedAnew = entry->hasFlag(GTreeEntry::kLoaded) && (message & GTreeInformer::kReloaded) != 0;
    if (loadedAnew)
        updateDataSize(true, true);
    if (!(message & GTreeInformer::kStructuralChange))
        return;
    // A reload or a move can shift the rows below, so a single row would not be enough.
    if (loadedAnew || entry->hasFlag(GTreeEntry::kMoved))
        invalidate();
    else
        redrawEntry(entry, index, true, false);
}

// Falls back to a default UFont when the style has none. The result is the bare text width;
// kTextGap is not included.
int32_t GTreeViewerBase::measureNameWidth(const char* name)
{
    UFont* font = style().getFont();
    return UFont::measureTextWidth(font ? *font : UFont(), name);
}

// ----- options text ------------------------------------------------------------------------

int32_t GTreeViewerBase::parseOptions(const char* text, int32_t options)
{
    // Bits are only added, never cleared, and without a text the options come back unchanged.
    if (!text)
        return options;
    static const struct
    {
        const char* keyword;
        int32_t bit;
    } keywords[] = {
        {"transparent", 0x4000}, {"hideLeaves", 0x1}, {"hideRoot", 0x2}, {"multiSelect", 0x10}, {"rubberSelect", 0x200},
    };
    // Keywords are found anywhere in the text, whatever their order or separators, but with exact
    // case. "multiSelect hideRoot" with options 0x40 gives 0x40 | 0x10 | 0x2 = 0x52.
    for (const auto& keyword : keywords)
        if (std::strstr(text, keyword.keyword))
            options |= keyword.bit;
    return options;
}

// Without an event handler a press counts as a plain click.
bool GTreeViewerBase::isDragStart()
{
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    return events && events->waitForDrag();
}
