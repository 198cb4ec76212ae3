/*
 * Links a tree with the viewers that show it: the informer lists the viewers, gathers their
 * selections and passes entry changes on to them. Control runs mainly through entryChanged, which
 * resolves an object to its entry, reloads or re-sorts it in the tree and only then sends the
 * final notice to the listed viewers. Many of the other virtual methods just return a fixed
 * answer, so a derived informer overrides only the questions it cares about.
 */
#include "appframework/trees/gtreeinformer.h"

#include <memory>
#include <utility>

#include "appframework/application/gmodel.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeselection.h"
#include "base/object/cmcast.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(GTreeInformer, GTreeInformerBase)

namespace
{

// The tree selection of a viewer, or null.
GTreeSelection* selectionOf(CmObject* viewer)
{
    // The list holds plain CmObjects, so this cross cast decides whether a viewer can show a
    // selection; for one that cannot, null comes back and collectSelection passes it over.
    ITreeSelectionOwner* owner = dynamic_cast<ITreeSelectionOwner*>(viewer);
    return owner ? owner->getTreeSelection() : nullptr;
}

// The siblings before and after a child (null at the ends).
std::pair<GTreeEntry*, GTreeEntry*> neighbours(const GTreeEntry* parent, const GTreeEntry* entry)
{
    // entryChanged compares this pair before and after re-sorting: with children A, B, C the pair
    // for B is (A, C), and once B sorts last it is (C, null).
    const int32_t count = parent->countChildren();
    for (int32_t i = 0; i < count; ++i)
        if (parent->childAt(i) == entry)
            return {i > 0 ? parent->childAt(i - 1) : nullptr, i + 1 < count ? parent->childAt(i + 1) : nullptr};
    // Reached when entry is not a child of parent; an only child gives the same pair, so two nulls
    // do not prove that the entry is missing.
    return {nullptr, nullptr};
}

}  // namespace

GTreeInformer::GTreeInformer(GTree* tree, int32_t flags) : GTreeInformerBase(tree, flags) {}

GTreeInformer::GTreeInformer(const GTreeInformer& other)
    : GTreeInformerBase(other), dropTarget(other.dropTarget), viewers(other.viewers), style(other.style)
{
}

GTreeInformer::~GTreeInformer()
{
    // Any informer of a tree that goes takes the tree's informer with it, so
    // the tree asks no informer rather than one its owner may be tearing
    // down together with this one.
    if (GTree* tree = getTree())
        tree->setInformer(nullptr);
    viewers.removeAll();
}

bool GTreeInformer::addViewer(CmObject* viewer)
{
    // Refusing a duplicate keeps a viewer from getting the same notice twice in entryChanged.
    return viewer && !viewers.contains(viewer) && viewers.append(viewer);
}

bool GTreeInformer::removeViewer(CmObject* viewer)
{
    return viewers.removeObject(viewer);
}

CmObject* GTreeInformer::getViewer(int32_t index) const
{
    return index >= 0 && index < viewers.getCount() ? viewers.at(index) : nullptr;
}

int32_t GTreeInformer::countViewers() const
{
    return viewers.getCount();
}

bool GTreeInformer::collectSelection(CmContainer& container, bool objectsOnly, CmObject* viewer)
{
    // The container may arrive filled, so success is measured as growth: 3 elements before and 3
    // after, because the selected ones were already in it, gives false.
    const int32_t before = container.getCount();
    for (int32_t i = 0; i < viewers.getCount(); ++i)
    {
        CmObject* listed = viewers.at(i);
        if (viewer && listed != viewer)
            continue;
        GTreeSelection* selection = selectionOf(listed);
        if (!selection || selection->getCount() == 0)
            continue;
        std::unique_ptr<CmIterator> it(objectsOnly ? selection->newIterator() : selection->newEntryIterator());
        while (!it->isDone())
        {
            CmObject* element = it->next();
            if (!element || (objectsOnly && cmCast<GTreeEntry>(element)))
                continue;
            // Two viewers may have the same element selected, or the caller may have put it in
            // beforehand.
            if (!container.contains(element))
                container.add(element);
        }
    }
    return container.getCount() > before;
}

void GTreeInformer::entryChanged(CmObject* objectOrEntry, bool structural, bool reload)
{
    GTree* tree = getTree();
    if (!objectOrEntry || !tree)
        return;
    GTreeEntry* entry = cmCast<GTreeEntry>(objectOrEntry);
    if (!entry)
        entry = tree->findEntry(objectOrEntry);
    if (!entry)
        return;

    int32_t message = 0;
    // Only an entry whose children are loaded goes through the two-step reload; one not yet loaded
    // takes the other branch and still reports kReloaded.
    if (reload && entry->hasFlag(GTreeEntry::kLoaded))
    {
        const bool isRoot = entry == tree->getRoot();
        // The viewers are told while the old children still exist, so they can let go of them
        // before reloadEntry replaces them.
        entry->setFlag(GTreeEntry::kReloading, true);
        for (int32_t i = 0; i < viewers.getCount(); ++i)
            viewers.at(i)->update(entry, 0);
        entry->setFlag(GTreeEntry::kReloading, false);
        tree->reloadEntry(entry);
        if (isRoot && !entry->hasFlag(GTreeEntry::kExpanded))
            tree->setExpanded(entry, true);
        message = kReloaded;
    }
    else
    {
        GTreeEntry* parent = entry->getParentEntry();
        if ((tree->getFlags() & GTree::kSorted) && parent && parent->hasFlag(GTreeEntry::kSorted))
        {
            const auto before = neighbours(parent, entry);
            parent->resortChild(tree, entry);
            // An entry that keeps its place after re-sorting, as after a small name change, is not
            // reported as moved.
            if (neighbours(parent, entry) != before)
                entry->setFlag(GTreeEntry::kMoved, true);
        }
        message = reload ? kReloaded : 0;
    }
    // The bits combine: a reload that is also structural sends 0x200 | 0x100 = 0x300.
    if (structural)
        message |= kStructuralChange;

    // A structural change may redraw many rows: the first viewer's window
    // draws once, after every viewer has caught up.
    UWindow* window = nullptr;
    // If the window was deferring already, the deferral stays on and the redraw below is skipped,
    // leaving both to whoever switched it on.
    bool wasDeferred = false;
    for (int32_t i = 0; i < viewers.getCount(); ++i)
    {
        CmObject* viewer = viewers.at(i);
        // The search goes on until a viewer that is a UView yields a window; viewers listed before
        // that one are updated without deferral.
        if (structural && !window)
        {
            if (UView* view = cmCast<UView>(viewer))
                window = cmCast<UWindow>(view->getWindow());
            if (window)
            {
                wasDeferred = window->isDrawingDeferred();
                window->setDeferDrawing(true);
            }
        }
        viewer->update(entry, message);
    }
    if (window && !wasDeferred)
    {
        window->setDeferDrawing(false);
        window->redraw();
    }
    // The flag describes this change only; left set, it would make the next plain notice look like
    // a move.
    entry->setFlag(GTreeEntry::kMoved, false);
}

CmObject* GTreeInformer::findObjectOfClass(CmObject* object, const char* className) const
{
    GTree* tree = getTree();
    if (!tree || !object || !className)
        return nullptr;
    // The climb begins at the parent, so the entry showing object is not tested even if its own
    // class would fit.
    for (GTreeEntry* entry = tree->findParentOfEqual(object); entry; entry = entry->getParentEntry())
    {
        CmObject* data = entry->getDataObject();
        if (data && data->isKindOf(className))
            return data;
    }
    return nullptr;
}

bool GTreeInformer::renameEntry(GTreeEntry*, const char*)
{
    return false;
}

bool GTreeInformer::getObjectIcon(CmObject* object, bool, UBitmap*& out)
{
    const GModel* model = cmCast<GModel>(object);
    out = model ? model->getIcon() : nullptr;
    return out != nullptr;
}

bool GTreeInformer::getEntryIcon(GTreeEntry*, bool, UBitmap*& out)
{
    out = nullptr;
    return false;
}

bool GTreeInformer::drawCell(GTreeEntry*, UDrawDevice*, const FTypes::Rect&, int32_t, intptr_t)
{
    return false;
}

bool GTreeInformer::setupColumns(int32_t, UColumnList*, int32_t)
{
    return false;
}

bool GTreeInformer::clickCell(GTreeEntry*, intptr_t, int32_t, CmObject*, int32_t)
{
    return false;
}

bool GTreeInformer::commitCellEdit(GTreeEntry*, int32_t, const char*, const FTypes::Rect&)
{
    return false;
}

int32_t GTreeInformer::deleteEntries(CmContainer&)
{
    return 0;
}

bool GTreeInformer::dropEntries(CmContainer&, GTreeEntry*)
{
    return false;
}

bool GTreeInformer::prepareDroppedObjects(CmContainer& dropped, CmContainer& out)
{
    // The objects pass through unchanged and in iteration order; nulls are left out.
    std::unique_ptr<CmIterator> it(dropped.newIterator());
    while (!it->isDone())
        if (CmObject* object = it->next())
            out.add(object);
    return true;
}

bool GTreeInformer::canRename(CmObject*)
{
    return true;
}

int32_t GTreeInformer::getNameColumn()
{
    return 0;
}

bool GTreeInformer::expandEntry(GTreeEntry*)
{
    return false;
}

void GTreeInformer::saveSelection(GTreeSelection*, CmContainer&) {}

intptr_t GTreeInformer::getEntryKey(GTreeEntry*)
{
    return 0;
}

GTreeEntry* GTreeInformer::findEntryByKey(GTreeEntry*, intptr_t)
{
    return nullptr;
}

void GTreeInformer::restoreSelection(GTreeEntry*, GTreeSelection*, CmContainer&) {}

void GTreeInformer::mouseOverCell(GTreeEntry*, int32_t, int32_t) {}

void GTreeInformer::viewerChanged(CmObject*) {}
