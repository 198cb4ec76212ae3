/*
 * Draws and toggles the marks of the store column. Both methods handle kStoreColumn themselves and
 * hand other columns to GTreeInformer. The state they share is the kMarked flag on the entries:
 * clickCell sets or clears it, spreads it with walkBelow and redraws the view, and drawCell reads
 * it back.
 */
#include "appframework/preferenceeditor/gtreeprefinformer.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/object/cmcast.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/geometry/urect.h"
#include "gui/schemes/uscheme.h"
#include "gui/views/uview.h"
#include "platform/events/platforminput.h"

namespace
{

// Depth first below entry (entry itself not visited).
template<typename Visit>
void walkBelow(GTreeEntry* entry, Visit& visit)
{
    for (GTreeEntry* child = entry ? entry->firstChild() : nullptr; child;
         child = static_cast<GTreeEntry*>(child->getNext()))
    {
        visit(child);
        walkBelow(child, visit);
    }
}

}  // namespace

bool GTreePrefInformer::drawCell(GTreeEntry* entry, UDrawDevice* device, const FTypes::Rect& cell, int32_t column,
                                 intptr_t value)
{
    if (column != kStoreColumn)
        return GTreeInformer::drawCell(entry, device, cell, column, value);
    if (entry && device && entry->hasFlag(GTreeEntry::kMarked))
    {
        // Centres the cross vertically: a cell from 20 to 40 gives 20 + (20 - 8) / 2 = 26, so the
        // cross spans 26 to 34.
        const int32_t top = cell.top + (cell.bottom - cell.top - kCrossHeight) / 2;
        const URect box(cell.left, top, cell.left + kCrossWidth, top + kCrossHeight);
        UScheme::drawCross(*device, box, UColor::UColorNamed(kCrossColor));
    }
    return true;
}

bool GTreePrefInformer::clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer,
                                  int32_t clickFlags)
{
    if (column != kStoreColumn)
        return GTreeInformer::clickCell(entry, value, column, viewer, clickFlags);
    if (!entry)
        return true;
    const bool mark = !entry->hasFlag(GTreeEntry::kMarked);
    entry->setFlag(GTreeEntry::kMarked, mark);
    // The clicked entry has its new mark already, folder or not. Others take it only with kFolder
    // set, so value items met on the walk keep theirs.
    auto give = [entry, mark](GTreeEntry* other)
    {
        if (other != entry && other->hasFlag(GTreeEntry::kFolder))
            other->setFlag(GTreeEntry::kMarked, mark);
    };
    GTreeEntry* from = entry;
    if (PlatformInput::get().modifiers != 0)
    {
        // An entry without a tree falls back to the walk below itself.
        GTree* tree = entry->getTree();
        from = tree ? tree->getRoot() : entry;
    }
    walkBelow(from, give);
    if (UView* view = cmCast<UView>(viewer))
        view->redrawRect(view->getClientRect());
    return true;
}
