/*
 * Feeds a tree with a command manager's categories and commands and handles its extra columns.
 * collectChildObjects() delivers one level at a time, from the model to categories to commands;
 * getObjectName() supplies their titles and drawCell() paints the keys and store columns. The
 * model has to be set before the top level can be expanded or keys drawn. Store marks live as
 * flags on the tree entries, where toggleStoreMark() writes them and drawCell() reads them.
 */
#include "appframework/commandeditor/gcommandinformer.h"

#include <memory>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/language/utranslator.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/views/uview.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS(GCommandInformer, GTreeInformer)

namespace
{

constexpr int32_t kCommandsWidth = 150;
constexpr int32_t kKeysWidth = 120;
constexpr int32_t kMinimumWidth = 50;
constexpr int32_t kStoreMinimumWidth = 20;

// Turns a null text into an empty one, so that getObjectName() answers nullptr only for objects
// that are neither category nor command.
const char* titleOrEmpty(const FString& title)
{
    return title.text() ? title.text() : "";
}

}  // namespace

GCommandInformer::GCommandInformer(GTree* tree, int32_t flags) : GTreeInformer(tree, flags) {}

// The copy refers to the same manager, as only the pointer is copied.
GCommandInformer::GCommandInformer(const GCommandInformer& other)
    : GTreeInformer(other), model(other.model), storeColumnHidden(other.storeColumnHidden)
{
}

void GCommandInformer::describeKeys(const GCommandManager& manager, const char* category, const char* name,
                                    FString& out)
{
    // Earlier content is dropped first, so a command without bindings yields an empty string.
    out.assignCString("");
    CmLinkedList bindings;
    bindings.setOwnership(0);
    manager.collectKeyCommands(category, name, bindings);
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
    {
        const GKeyCommand* binding = cmCast<GKeyCommand>(node->element);
        if (!binding)
            continue;
        FString key;
        binding->getKey().toString(key, true);
        // The separator goes in front of later keys only: two bindings A and B give "A; B", with
        // nothing trailing.
        if (!out.isEmpty())
            out.appendCString("; ");
        out.appendCString(key.text() ? key.text() : "");
    }
}

const char* GCommandInformer::getObjectName(CmObject* object)
{
    if (const GCommandCategory* category = cmCast<GCommandCategory>(object))
        return titleOrEmpty(category->getTitle());
    if (const GCommand* command = cmCast<GCommand>(object))
        return titleOrEmpty(command->getTitle());
    return nullptr;
}

// Answers true for cells it takes charge of, even when nothing is painted: a command without keys
// or an entry without a mark. Category rows in the keys column and the column with the names
// answer false.
bool GCommandInformer::drawCell(GTreeEntry* entry, UDrawDevice* device, const FTypes::Rect& cell, int32_t column,
                                intptr_t)
{
    if (!entry || !device)
        return false;
    if (column == kKeysColumn)
    {
        const GCommand* command = cmCast<GCommand>(entry->getDataObject());
        if (!command || !model)
            return false;
        FString keys;
        describeKeys(*model, command->getCategory().text(), command->getName().text(), keys);
        if (!keys.isEmpty())
        {
            if (UFont* font = getStyle().getFont())
                device->setFont(*font);
            URect text(cell.left + kKeysInset, cell.top, cell.right, cell.bottom);
            device->drawTextInRect(keys.text(), text, UDrawDevice::kAlignLeft, 0);
        }
        return true;
    }
    if (column == kStoreColumn)
    {
        if (entry->hasFlag(GTreeEntry::kMarked))
        {
            // Centres the cross vertically: in a cell from 100 to 120 it runs from 100 + (20 - 8)
            // / 2 = 106 to 114.
            const int32_t top = cell.top + (cell.bottom - cell.top - kCrossHeight) / 2;
            URect cross(cell.left, top, cell.left + kCrossWidth, top + kCrossHeight);
            UScheme::drawCross(*device, cross, UColor::UColorNamed(kCrossColor));
        }
        return true;
    }
    return false;
}

bool GCommandInformer::setupColumns(int32_t kind, UColumnList* columns, int32_t)
{
    if (kind != 0 || !columns)
        return false;
    columns->removeAll();
    // The columns must keep their order, because drawCell() and clickCell() recognise them by
    // index.
    columns->setFlags(columns->getFlags() & ~UColumnList::kMove);
    columns->addColumn(kCommandsWidth, "Commands", kMinimumWidth);
    columns->addColumn(kKeysWidth, "Keys", kMinimumWidth);
    // The store column comes last, so leaving it out does not shift the index of the keys column.
    if (!isStoreColumnHidden())
        columns->addColumn(-1, UTranslator::get().lookup("Store"), kStoreMinimumWidth);
    return true;
}

// The clicked entry alone decides the new state, and everything below follows it instead of being
// toggled one by one. Clicking an unmarked category that holds one marked command marks them all.
// The entry must not be null, and without a tree it is the only one changed.
bool GCommandInformer::toggleStoreMark(GTreeEntry* entry, bool wholeTree)
{
    const bool mark = !entry->hasFlag(GTreeEntry::kMarked);
    entry->setFlag(GTreeEntry::kMarked, mark);
    GTree* tree = getTree();
    if (!tree)
        return mark;
    GTreeEntry* start = wholeTree ? tree->getRoot() : entry;
    if (!start)
        return mark;
    GTreeIterator walk(tree, start, GTreeIterator::kRecursive | 0x1);
    while (GTreeEntry* below = walk.next())
        if (below != entry)
            below->setFlag(GTreeEntry::kMarked, mark);
    return mark;
}

bool GCommandInformer::clickCell(GTreeEntry* entry, intptr_t, int32_t column, CmObject* viewer, int32_t)
{
    if (column != kStoreColumn || !entry)
        return false;
    toggleStoreMark(entry, PlatformInput::get().modifiers != 0);
    // The whole view is redrawn, since marks in other rows may have changed too.
    if (UView* view = cmCast<UView>(viewer))
        view->invalidate();
    return true;
}

bool GCommandInformer::isFolderObject(CmObject* object, GTreeEntry*)
{
    // The null test comes first because model may be null as well, and a null object would then
    // compare equal to it.
    return object && (object == model || cmCast<GCommandCategory>(object));
}

bool GCommandInformer::acceptEntry(GTreeEntry*)
{
    return true;
}

// Commands and unknown objects answer false, while a category without commands answers true and
// adds nothing.
bool GCommandInformer::collectChildObjects(CmObject* object, CmContainer& children, int32_t&)
{
    if (!object)
        return false;
    // Owns the iterator made below, so it is freed on every way out.
    std::unique_ptr<CmIterator> items;
    if (object == model)
        items.reset(model->newCategoryIterator());
    else if (const GCommandCategory* category = cmCast<GCommandCategory>(object))
        items.reset(category->newCommandIterator());
    else
        return false;
    while (items && !items->isDone())
        if (CmObject* item = items->next())
            children.add(item);
    return true;
}
