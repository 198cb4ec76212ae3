/*
 * Feeds a tree with the desktop's windows and turns tree entries back into windows. The tree's
 * questions about an object are answered from the live window lists, with the desktop as the root
 * object. A notice from the desktop arrives in update, which detaches the viewers from the old
 * entries, has rebuild load new ones and then refreshes the viewers. treeWindows, selectedWindows
 * and desktopWindows return plain pointers, so a caller that closes or activates windows must take
 * references first.
 */
#include "appframework/windowsbrowser/gwindowsinformer.h"

#include <algorithm>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"

CM_DEFINE_CLASS_RECORD(GWindowsInformer, GTreeInformer, nullptr, 0)

namespace
{

// Viewers may neither rename nor drag the windows.
constexpr int32_t kWindowsInformerFlags = GTreeViewerBase::kInformerNoRename | GTreeViewerBase::kInformerNoDrag;
// A recursive walk over every entry.
constexpr int32_t kWindowsTreeWalk = GTreeIterator::kRecursive | 0x1;

// The listed window an object stands for: any window but the desktop,
// which is the tree's root.
UWindow* listedWindow(CmObject* object)
{
    auto* window = cmCast<UWindow>(object);
    return window && !cmCast<UDesktop>(object) ? window : nullptr;
}

GTree* newWindowsTree()
{
    // The desktop becomes the root's object, which is how collectChildObjects recognises the top
    // level.
    return new GTree(nullptr, UDesktop::get(), 0);
}

}  // namespace

GWindowsInformer::GWindowsInformer() : GTreeInformer(newWindowsTree(), kWindowsInformerFlags)
{
    // The informer's reference keeps the tree.
    getTree()->release();
    // Done in this body and not earlier, because during the base constructor virtual calls would
    // not yet reach this class's overrides.
    getTree()->expandAll(true);
    if (UDesktop* desktop = UDesktop::get())
        desktop->addDependent(this);
}

// The desktop knows its dependents by object, so a copy has to register itself; its destructor
// removes that registration again.
GWindowsInformer::GWindowsInformer(const GWindowsInformer& other) : GTreeInformer(other)
{
    if (UDesktop* desktop = UDesktop::get())
        desktop->addDependent(this);
}

GWindowsInformer::~GWindowsInformer()
{
    // The desktop is asked for again and not remembered, so the destructor also works when there
    // is none any more.
    if (UDesktop* desktop = UDesktop::get())
        desktop->removeDependent(this);
}

// Does not look at which message came: each notice from the desktop leads to a full rebuild.
// Notices from other subjects go to the base class.
void GWindowsInformer::update(CmObject* subject, int32_t message)
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop || subject != desktop)
    {
        GTreeInformer::update(subject, message);
        return;
    }
    // The calls into the viewers may drop other references to this informer, and the second loop
    // still needs it.
    CmRef<GWindowsInformer> self = CmRef<GWindowsInformer>::retain(this);
    // Must come before rebuild: selection, focus and edit control belong to entries that are about
    // to be dropped.
    for (int32_t i = 0; i < countViewers(); ++i)
        if (auto* viewer = cmCast<GTreeViewerBase>(getViewer(i)))
        {
            if (GTreeSelection* selection = viewer->peekSelection())
                selection->clear();
            viewer->setFocusEntry(nullptr);
            viewer->setEditControl(nullptr);
        }
    rebuild();
    // A second pass, since the viewers can measure their content only once the new rows exist.
    for (int32_t i = 0; i < countViewers(); ++i)
        if (auto* viewer = cmCast<GTreeViewerBase>(getViewer(i)))
        {
            viewer->updateDataSize(false, true);
            viewer->invalidate();
        }
}

// The order matters: the old entries go first, then the root is marked as not loaded, and only
// then is the tree expanded.
void GWindowsInformer::rebuild()
{
    GTree* tree = getTree();
    if (!tree)
        return;
    tree->unloadAll();
    tree->reset();
    // Makes the root ask for its children again; if it still counted as loaded, the expansion
    // would find it empty.
    tree->getRoot()->setFlag(GTreeEntry::kLoaded, false);
    tree->expandAll(true);
    tree->invalidateRowCounts();
}

bool GWindowsInformer::accepts(CmObject* object)
{
    return listedWindow(object) != nullptr;
}

const char* GWindowsInformer::getObjectName(CmObject* object)
{
    auto* window = listedWindow(object);
    return window ? window->getTitle() : nullptr;
}

// A window counts as a folder even without child windows; whether it has some is left to
// hasChildObjects.
bool GWindowsInformer::isFolderObject(CmObject* object, GTreeEntry*)
{
    return object == UDesktop::get() || accepts(object);
}

// Answers 1 or 0 for a listed window and -1, neither yes nor no, for anything else, the desktop
// included.
int32_t GWindowsInformer::hasChildObjects(CmObject* object, bool)
{
    if (auto* window = listedWindow(object))
        return window->getChildWindows().empty() ? 0 : 1;
    return -1;
}

// Returns true even when nothing was added, so an unknown object simply has no children.
bool GWindowsInformer::collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags)
{
    // Windows keep the order of their planes and of their parents' lists.
    outFlags |= kInOrder;
    if (auto* window = listedWindow(object))
    {
        for (UWindow* child : window->getChildWindows())
            children.add(child);
        return true;
    }
    // Windows with a parent are skipped below because they are reached through that parent's child
    // list; otherwise they would appear twice, under the root and under the parent.
    UDesktop* desktop = UDesktop::get();
    if (!desktop || object != desktop)
        return true;
    // The desktop: the windows of every plane but the pop-ups that have no
    // parent window, the top plane's document windows first.
    for (UWindow* window : desktopWindows())
        if (!window->getParentWindow())
            children.add(window);
    return true;
}

// Walks down from the highest plane and stops above the pop-up plane. If there were four planes
// with the pop-ups at 0, it would visit 3, 2 and 1. Views that are not a UWindow are passed over.
std::vector<UWindow*> GWindowsInformer::desktopWindows()
{
    std::vector<UWindow*> windows;
    if (UDesktop* desktop = UDesktop::get())
        for (int32_t plane = UDesktop::kPlaneCount - 1; plane > UDesktop::kPopupPlane; --plane)
            for (UView* view : desktop->getPlane(plane)->getWindows())
                if (auto* window = cmCast<UWindow>(view))
                    windows.push_back(window);
    return windows;
}

bool GWindowsInformer::getObjectIcon(CmObject*, bool, UBitmap*& out)
{
    out = nullptr;
    return false;
}

// Hands on only the entry and the flags, so any column opens the window; openEntry copes with a
// null entry.
bool GWindowsInformer::clickCell(GTreeEntry* entry, intptr_t, int32_t, CmObject*, int32_t clickFlags)
{
    return openEntry(entry, clickFlags);
}

bool GWindowsInformer::openEntry(GTreeEntry* entry, int32_t flags)
{
    // Refusal wins over the click: flags of 1 open the entry, while 0, 2 and 3 do not.
    if ((flags & kOpenRefused) || !(flags & kOpenClick) || !entry)
        return false;
    auto* window = listedWindow(entry->getDataObject());
    if (!window)
        return false;
    // Activating a window can run code that closes it, and bringToFront still needs it afterwards.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    window->makeActive();
    window->bringToFront();
    // Comes after the activation, which may itself move the focus. The result is true even if
    // there is no viewer to take it.
    if (auto* viewer = cmCast<UView>(getViewer(0)))
        if (UController* controller = UController::get())
            controller->setFocusView(viewer);
    return true;
}

// Reports what the tree held after its last rebuild, whereas desktopWindows reads the planes
// directly.
std::vector<UWindow*> GWindowsInformer::treeWindows() const
{
    std::vector<UWindow*> windows;
    GTree* tree = getTree();
    if (!tree)
        return windows;
    GTreeIterator it(tree, kWindowsTreeWalk);
    while (!it.isDone())
    {
        GTreeEntry* entry = it.next();
        // The walk can also meet the root; listedWindow drops it because its object is the
        // desktop.
        if (auto* window = listedWindow(entry->getDataObject()))
            windows.push_back(window);
    }
    return windows;
}

// A window found under several selected entries is listed once, at its first place: A, B, A gives
// A, B. runAction and the dialog's OK rely on the first element.
std::vector<UWindow*> GWindowsInformer::selectedWindows()
{
    std::vector<UWindow*> windows;
    CmLinkedList entries;
    collectSelection(entries, false, nullptr);
    for (int32_t i = 0; i < entries.getCount(); ++i)
        if (auto* entry = cmCast<GTreeEntry>(entries.at(i)))
            if (auto* window = listedWindow(entry->getDataObject());
                window && std::find(windows.begin(), windows.end(), window) == windows.end())
                windows.push_back(window);
    return windows;
}
