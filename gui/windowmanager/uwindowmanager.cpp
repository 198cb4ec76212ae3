/*
 * Keeps recorded window arrangements as layouts and workspaces and switches the desktop between
 * them. Layout calls work on the project or the global list, picked by one flag, while workspaces
 * have a list of their own. The recording and rebuilding of windows is left to UWindowLayout; the
 * code here decides which layout is current, which workspace is active and which list entry gets
 * replaced. An unlocked active workspace follows the user: its entry is replaced when another
 * workspace is activated or a layout is restored by index, whereas a locked one keeps its record.
 * Restoring re-enters the manager, so a layout is held by a reference meanwhile.
 */
#include "gui/windowmanager/uwindowmanager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/application/uapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/windowmanager/uwindowfactory.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"

// Made by name, a manager is one of its own: only the program's instance
// (instance()) handles commands and has the application delete it.
CM_DEFINE_CLASS_RECORD(
    UWindowManager, CmObject, []() -> CmObject* { return new UWindowManager; }, 0)

namespace
{

UWindowManager* currentWindowManager = nullptr;
bool windowManagerEnabled = false;
UWindowManager::NameDialog layoutNameDialog = nullptr;
UWindowManager::OrganizerFactory organizerFactory = nullptr;

UTranslatableText layoutNotFoundText{"Not found"};
UTranslatableText workspaceNumberText{"Workspace %d"};
UTranslatableText newWindowLayoutText{"New Window Layout"};
UTranslatableText recaptureLayoutText{"Recapture Layout"};
UTranslatableText newWorkspaceText{"New Workspace"};

// The window system asks whether a layout is being restored (a window shown
// meanwhile does not become active); the application's shut-down deletes
// the manager.
const bool windowManagerHooksInstalled = []
{
    UWindowHooks::get().isRestoring = []
    {
        // Asks for the existing instance on purpose: instance() would create a manager merely
        // because a window was shown.
        UWindowManager* manager = UWindowManager::existingInstance();
        return manager && manager->isRestoring();
    };
    UApplication::setWindowManagerShutdown(&UWindowManager::deleteInstance);
    return true;
}();

// The name dialog's answer; without a dialog the proposed name stands.
bool askLayoutName(UWindowLayout& layout, UTranslatableText& title)
{
    return !layoutNameDialog || layoutNameDialog(layout, getTranslatedText(title));
}

// The text with its first "%d" replaced by the number. The text may come
// from a translation, so it is never used as a format.
std::string numberedLayoutName(const char* text, int32_t number)
{
    std::string name = text ? text : "";
    // "Workspace %d" with 3 gives "Workspace 3". A translation that lacks the mark is used as it
    // is, without a number, and a second mark would stay in the text.
    const size_t mark = name.find("%d");
    if (mark != std::string::npos)
        name.replace(mark, 2, std::to_string(number));
    return name;
}

// The one bounds check behind the lookups by index. Callers test the result for null, and a
// non-null result also proves the index valid for a following erase.
UWindowLayout* layoutIn(const UWindowManager::Layouts& list, int32_t index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

}  // namespace

UWindowManager::UWindowManager()
{
    (void)windowManagerHooksInstalled;
}

UWindowManager::~UWindowManager()
{
    // The command handler is the instance's (enable): another manager going
    // leaves it registered.
    if (currentWindowManager == this)
        forgetCommandHandler();
    activeWorkspace = nullptr;
    currentLayout = nullptr;
    if (currentWindowManager == this)
        currentWindowManager = nullptr;
}

// ----- the instance ----------------------------------------------------------------------------

UWindowManager* UWindowManager::instance()
{
    // Created on first use. The reference that comes with new belongs to this pointer and is given
    // up in deleteInstance; a later call would make a fresh manager.
    if (!currentWindowManager)
        currentWindowManager = new UWindowManager;
    return currentWindowManager;
}

UWindowManager* UWindowManager::existingInstance()
{
    return currentWindowManager;
}

void UWindowManager::deleteInstance()
{
    // Released while still the instance, then forgotten.
    if (UWindowManager* manager = currentWindowManager)
    {
        // The destructor compares itself with the instance pointer to decide whether to forget the
        // command handler. Clearing the pointer before the release would make that test fail and
        // leave the handler registered.
        manager->release();
        currentWindowManager = nullptr;
    }
}

bool UWindowManager::isEnabled()
{
    return windowManagerEnabled;
}

// Returns the previous state, so a caller can put it back afterwards. The two setters below do the
// same with the dialog and the factory they replace.
bool UWindowManager::setEnabled(bool state)
{
    return std::exchange(windowManagerEnabled, state);
}

UWindowManager::NameDialog UWindowManager::setNameDialog(NameDialog dialog)
{
    return std::exchange(layoutNameDialog, dialog);
}

UWindowManager::OrganizerFactory UWindowManager::setOrganizerFactory(OrganizerFactory factory)
{
    return std::exchange(organizerFactory, factory);
}

// ----- state -----------------------------------------------------------------------------------

void UWindowManager::setUseLayoutIds(bool state)
{
    setFlag(kUseLayoutIds, state);
    updateMenus();
    setModified();
}

void UWindowManager::setUseProjectLayouts(bool state)
{
    // The flag changes which list the index calls see. The current layout was chosen from the
    // other list, so it is dropped with the switch.
    setFlag(kUseProjectLayouts, state);
    dropCurrentLayout();
    updateMenus();
    setModified();
}

void UWindowManager::dropCurrentLayout()
{
    if (!currentLayout)
        return;
    currentLayout = nullptr;
    updateMenus();
    setModified();
}

// ----- lists -----------------------------------------------------------------------------------

const UWindowManager::Layouts& UWindowManager::layoutList() const
{
    return (flags & kUseProjectLayouts) ? projectLayouts : globalLayouts;
}

UWindowManager::Layouts& UWindowManager::currentList()
{
    return (flags & kUseProjectLayouts) ? projectLayouts : globalLayouts;
}

UWindowLayout* UWindowManager::getLayoutAt(int32_t index) const
{
    return layoutIn(layoutList(), index);
}

int32_t UWindowManager::indexOfLayout(const UWindowLayout* layout) const
{
    return indexIn(layoutList(), layout);
}

// Without the test for a current layout, an index out of range would count as current whenever
// there is none, because both sides of the comparison would be null.
bool UWindowManager::isCurrentLayout(int32_t index) const
{
    return currentLayout && getLayoutAt(index) == currentLayout;
}

const char* UWindowManager::getLayoutName(int32_t index) const
{
    UWindowLayout* layout = getLayoutAt(index);
    // Three outcomes: the name, an empty text for a layout whose name has no text, and the
    // translated "Not found" for a bad index. The result is therefore not a way to tell whether
    // the layout exists.
    return layout ? layout->getName().text() ? layout->getName().text() : "" : getTranslatedText(layoutNotFoundText);
}

const char* UWindowManager::getWorkspaceName(int32_t index) const
{
    UWindowLayout* workspace = getWorkspace(index);
    return workspace ? workspace->getName().text() ? workspace->getName().text() : ""
                     : getTranslatedText(layoutNotFoundText);
}

// True even for an index without a layout; in that case nothing is renamed and neither the menus
// nor the modified state are touched.
bool UWindowManager::setLayoutName(int32_t index, const char* text)
{
    if (UWindowLayout* layout = getLayoutAt(index))
    {
        layout->setName(text);
        updateMenus();
        setModified();
    }
    return true;
}

bool UWindowManager::setWorkspaceName(int32_t index, const char* text)
{
    if (UWindowLayout* workspace = getWorkspace(index))
    {
        workspace->setName(text);
        updateMenus();
        setModified();
    }
    return true;
}

void UWindowManager::setWorkspaceId(int32_t index, int32_t id)
{
    if (UWindowLayout* workspace = getWorkspace(index))
    {
        workspace->setId(id);
        updateMenus();
        setModified();
    }
}

void UWindowManager::setLayoutFlags(int32_t index, uint16_t value)
{
    if (UWindowLayout* layout = getLayoutAt(index))
    {
        // Replaces the whole set of flags instead of adding to it. A locked layout with content
        // has 0x2 | 0x8 = 0xA; passing just 0x8 keeps the lock but clears "has content", and
        // restore then returns false. Read the flags first and pass back the bits to be kept.
        layout->setFlags(value);
        updateMenus();
        setModified();
    }
}

int32_t UWindowManager::getLayoutFlags(int32_t index) const
{
    UWindowLayout* layout = getLayoutAt(index);
    // Flags are 16 bits wide and widen to 0 to 65535, so -1 cannot be mistaken for a real value.
    return layout ? layout->getFlags() : -1;
}

int32_t UWindowManager::getWorkspaceId(int32_t index) const
{
    UWindowLayout* workspace = getWorkspace(index);
    // Here -1 is ambiguous: it is also the ID of a layout that was never given one.
    return workspace ? workspace->getId() : -1;
}

UWindowLayout* UWindowManager::getWorkspace(int32_t index) const
{
    return layoutIn(workspaces, index);
}

int32_t UWindowManager::getActiveWorkspaceIndex() const
{
    return indexIn(workspaces, activeWorkspace);
}

bool UWindowManager::toggleLayoutLocked(int32_t index)
{
    UWindowLayout* layout = getLayoutAt(index);
    if (!layout)
        return false;
    layout->setFlag(UWindowLayout::kLocked, !layout->hasFlag(UWindowLayout::kLocked));
    setModified();
    changed(1);
    return true;
}

// The first match wins. IDs need not be unique, since copies between layouts and workspaces keep
// theirs, and searching for -1 finds the first entry that never got an ID.
int32_t UWindowManager::findIndexById(int32_t id, bool inWorkspaces) const
{
    const Layouts& list = inWorkspaces ? workspaces : layoutList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->getId() == id)
            return int32_t(i);
    return -1;
}

// Compares objects, not contents: a copy with the same name and ID is not found.
int32_t UWindowManager::indexIn(const Layouts& list, const UWindowLayout* layout)
{
    if (!layout)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == layout)
            return int32_t(i);
    return -1;
}

// Only the workspace mark is changed. ID, name, lock and "has content" come over from the source,
// so a copy of a locked layout is locked too.
CmRef<UWindowLayout> UWindowManager::copyMarkedLayout(const UWindowLayout& layout, bool workspace)
{
    CmRef<UWindowLayout> copy = CmRef<UWindowLayout>::adopt(new UWindowLayout(layout));
    copy->setFlag(UWindowLayout::kWorkspace, workspace);
    return copy;
}

// The list takes its own reference to the replacement and gives up the one to the old layout,
// which may be destroyed by that. A caller that replaces the active workspace must point
// activeWorkspace at the new object right away, and must have read what it needs from the old one
// before.
bool UWindowManager::replaceIn(Layouts& list, UWindowLayout* old, UWindowLayout* replacement)
{
    for (CmRef<UWindowLayout>& element : list)
        if (element.get() == old)
        {
            element = CmRef<UWindowLayout>::retain(replacement);
            return true;
        }
    return false;
}

// ----- factories -------------------------------------------------------------------------------

bool UWindowManager::addFactory(UWindowFactory* factory)
{
    if (!factory)
        return false;
    // A factory is registered once; adding it again returns false and leaves its place in the
    // order unchanged.
    for (const CmRef<UWindowFactory>& registered : factories)
        if (registered.get() == factory)
            return false;
    factories.push_back(CmRef<UWindowFactory>::retain(factory));
    return true;
}

bool UWindowManager::removeFactory(UWindowFactory* factory)
{
    for (auto found = factories.begin(); found != factories.end(); ++found)
        if (found->get() == factory)
        {
            // The list's reference goes after the entry left the list.
            CmRef<UWindowFactory> removed = std::move(*found);
            factories.erase(found);
            return true;
        }
    return false;
}

UWindowFactory* UWindowManager::findFactory(const char* idText) const
{
    // A null id on either side is replaced before the comparison, because strcmp must not be given
    // a null pointer.
    const char* wanted = idText ? idText : "";
    for (const CmRef<UWindowFactory>& factory : factories)
    {
        const char* id = factory->getId();
        if (std::strcmp(id ? id : "", wanted) == 0)
            return factory.get();
    }
    return nullptr;
}

UWindowFactory* UWindowManager::findFactoryForWindow(UWindow* window) const
{
    if (!window)
        return nullptr;
    // Registration order decides: when several factories claim the window, the one added first is
    // returned.
    for (const CmRef<UWindowFactory>& factory : factories)
        if (factory->ownsWindow(window))
            return factory.get();
    return nullptr;
}

// ----- layouts and workspaces ------------------------------------------------------------------

int32_t UWindowManager::captureNewLayout(bool askName)
{
    // With two layouts in the list the proposed name is "Layout 3". The number comes from the
    // count, not from the names in use, so after a removal a name can occur twice.
    const std::string name = numberedLayoutName("Layout %d", getLayoutCount() + 1);
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(new UWindowLayout(name.c_str()));
    if (!layout->capture(factoryArgument))
        return -1;
    // The windows are captured before the dialog opens, so the dialog itself cannot become part of
    // the layout. Cancelling returns -1 with the list unchanged.
    if (askName && !askLayoutName(*layout, newWindowLayoutText))
        return -1;
    currentList().push_back(layout);
    setCurrentLayout(layout.get());
    updateMenus();
    setModified();
    // The meaning of the result depends on the argument: 1 stands for success when the name was
    // asked for, otherwise it is the position of the new layout. A third layout gives 1 in the
    // first case and 2 in the second.
    return askName ? 1 : getLayoutCount() - 1;
}

UWindowLayout* UWindowManager::captureLayout(int32_t argument)
{
    FlagScope screenSize(*this, kScreenSize);
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(new UWindowLayout);
    if (!layout->capture(argument))
        return nullptr;
    // The layout is put into no list. Its reference passes to the caller, who has to release it.
    return layout.detach();
}

bool UWindowManager::recaptureLayout()
{
    if (!currentLayout)
        return false;
    // The layout is updated in place, so its position, its ID and its role as current layout stay.
    // The extra reference keeps it alive should the dialog or the capture lead to its removal.
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::retain(currentLayout);
    if (!askLayoutName(*layout, recaptureLayoutText))
        return false;
    layout->capture(factoryArgument);
    updateMenus();
    setModified();
    return true;
}

bool UWindowManager::restoreLayoutAt(int32_t index)
{
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::retain(getLayoutAt(index));
    if (!layout)
        return false;
    // Made current before the restore, so code re-entered while windows are made already sees the
    // new choice.
    setCurrentLayout(layout.get());
    layout->restore(0);
    if (activeWorkspace && !activeWorkspace->hasFlag(UWindowLayout::kLocked))
    {
        // The unlocked active workspace follows what the user restored.
        CmRef<UWindowLayout> copy = copyMarkedLayout(*layout, true);
        copy->setName(activeWorkspace->getName().text());
        if (replaceIn(workspaces, activeWorkspace, copy.get()))
            activeWorkspace = copy.get();
    }
    changed(1);
    return true;
}

// Restores a layout passed in by the caller, which need not be in a list. Unlike restoreLayoutAt
// it changes neither the current layout nor the active workspace; null or an object of another
// class gives false.
bool UWindowManager::restoreLayout(int32_t argument, CmObject* layout)
{
    UWindowLayout* found = cmCast<UWindowLayout>(layout);
    if (!found)
        return false;
    CmRef<UWindowLayout> hold = CmRef<UWindowLayout>::retain(found);
    FlagScope screenSize(*this, kScreenSize);
    return found->restore(argument);
}

void UWindowManager::setCurrentLayout(UWindowLayout* layout)
{
    if (currentLayout == layout)
        return;
    currentLayout = layout;
    updateMenus();
    setModified();
}

bool UWindowManager::removeLayout(int32_t index)
{
    UWindowLayout* layout = getLayoutAt(index);
    if (!layout)
        return false;
    // Dropped while the list still holds its reference; after the erase, currentLayout could refer
    // to a destroyed object.
    if (layout == currentLayout)
        dropCurrentLayout();
    Layouts& list = currentList();
    list.erase(list.begin() + index);
    updateMenus();
    setModified();
    return true;
}

bool UWindowManager::layoutToWorkspace(int32_t index)
{
    UWindowLayout* layout = getLayoutAt(index);
    if (!layout)
        return false;
    workspaces.push_back(copyMarkedLayout(*layout, true));
    updateMenus();
    setModified();
    return true;
}

bool UWindowManager::workspaceToLayout(int32_t index)
{
    UWindowLayout* workspace = getWorkspace(index);
    if (!workspace)
        return false;
    CmRef<UWindowLayout> layout;
    // An unlocked active workspace is recorded only now and then, so its entry may lag behind the
    // desktop. The windows are therefore captured afresh under its name and ID. An inactive or
    // locked workspace is copied as recorded.
    if (workspace == activeWorkspace && !workspace->hasFlag(UWindowLayout::kLocked))
    {
        layout = CmRef<UWindowLayout>::adopt(new UWindowLayout(workspace->getName().text()));
        layout->setId(workspace->getId());
        if (!layout->capture(factoryArgument))
            return false;
    }
    else
        layout = copyMarkedLayout(*workspace, false);
    currentList().push_back(std::move(layout));
    updateMenus();
    setModified();
    return true;
}

int32_t UWindowManager::newWorkspace(bool askName)
{
    const std::string name = numberedLayoutName(getTranslatedText(workspaceNumberText), getWorkspaceCount() + 1);
    CmRef<UWindowLayout> workspace =
        CmRef<UWindowLayout>::adopt(new UWindowLayout(name.c_str(), UWindowLayout::kWorkspace));
    if (askName && !askLayoutName(*workspace, newWorkspaceText))
        return -1;
    workspaces.push_back(std::move(workspace));
    setModified();
    const int32_t position = getWorkspaceCount() - 1;
    // The workspace must be in the list first, as activation goes by index. Activation also saves
    // the workspace being left, if that is unlocked. With one workspace present, the new one is
    // proposed as number 2 and ends up at position 1.
    activateWorkspace(position);
    return position;
}

bool UWindowManager::activateWorkspace(int32_t index)
{
    CmRef<UWindowLayout> chosen = CmRef<UWindowLayout>::retain(getWorkspace(index));
    if (!chosen)
        return false;
    // Activating the unlocked active workspace again would throw away the user's present
    // arrangement for an older record. A locked one may be chosen again, which brings back its
    // recorded windows.
    if (chosen.get() == activeWorkspace && !chosen->hasFlag(UWindowLayout::kLocked))
        return false;
    FlagScope screenSize(*this, kScreenSize);
    if (activeWorkspace && activeWorkspace != chosen.get() && !activeWorkspace->hasFlag(UWindowLayout::kLocked))
    {
        // The workspace left keeps the windows as they are now.
        CmRef<UWindowLayout> saved = CmRef<UWindowLayout>::adopt(
            new UWindowLayout(activeWorkspace->getName().text(), UWindowLayout::kWorkspace));
        saved->setId(activeWorkspace->getId());
        if (saved->capture(factoryArgument))
            replaceIn(workspaces, activeWorkspace, saved.get());
    }
    // Set directly after the replacement above, which may have destroyed the previous active
    // workspace, and before the restore, so that re-entered code finds the chosen one.
    activeWorkspace = chosen.get();
    chosen->restore(factoryArgument);
    updateMenus();
    return true;
}

bool UWindowManager::removeWorkspace(int32_t index)
{
    UWindowLayout* workspace = getWorkspace(index);
    // The active workspace cannot be removed, which keeps activeWorkspace pointing at a list entry
    // and the list from becoming empty while one is active. Later entries move down: after
    // removing 1 of three, the former 2 is 1.
    if (!workspace || workspace == activeWorkspace)
        return false;
    workspaces.erase(workspaces.begin() + index);
    updateMenus();
    setModified();
    return true;
}

bool UWindowManager::toggleWorkspaceLock(int32_t index)
{
    UWindowLayout* workspace = getWorkspace(index);
    if (!workspace)
        return false;
    // Unlocking only clears the flag. Locking the active workspace captures the windows as they
    // are now, since its record may be older, and a failed capture leaves it unlocked. Locking an
    // inactive one freezes the record it already has.
    if (workspace->hasFlag(UWindowLayout::kLocked))
        workspace->setFlag(UWindowLayout::kLocked, false);
    else if (workspace == activeWorkspace)
    {
        FlagScope screenSize(*this, kScreenSize);
        CmRef<UWindowLayout> locked = CmRef<UWindowLayout>::adopt(new UWindowLayout(
            workspace->getName().text(), uint16_t(UWindowLayout::kLocked | UWindowLayout::kWorkspace)));
        locked->setId(workspace->getId());
        if (!locked->capture(factoryArgument))
            return false;
        replaceIn(workspaces, workspace, locked.get());
        activeWorkspace = locked.get();
    }
    else
        workspace->setFlag(UWindowLayout::kLocked, true);
    updateMenus();
    return true;
}

bool UWindowManager::reopenWindow(UWindow* window, int32_t argument, CmObject* layout)
{
    if (!window)
        return false;
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    if (UWindowLayout* found = cmCast<UWindowLayout>(layout))
    {
        CmRef<UWindowLayout> holdLayout = CmRef<UWindowLayout>::retain(found);
        bool reopened = false;
        {
            FlagScope screenSize(*this, kScreenSize);
            reopened = found->reopenWindow(argument, window);
        }
        // True only if the layout gave back this very window. In the other cases, a missing layout
        // included, the window is simply shown in front and the result is false.
        if (reopened)
            return true;
    }
    window->show();
    window->bringToFront();
    return false;
}

void UWindowManager::initWorkspaces(CmContainer* container)
{
    workspaces.clear();
    activeWorkspace = nullptr;
    // A container with entries takes precedence over copying the global layouts, even if none of
    // its entries is a layout. Such a container leads to the single "Main" workspace below.
    if (container && container->getCount() > 0)
    {
        for (int32_t i = 0; i < container->getCount(); ++i)
            if (UWindowLayout* layout = cmCast<UWindowLayout>(container->at(i)))
                workspaces.push_back(CmRef<UWindowLayout>::retain(layout));
    }
    else if ((flags & kAutoInstantiate) && !globalLayouts.empty())
    {
        for (const CmRef<UWindowLayout>& layout : globalLayouts)
            workspaces.push_back(copyMarkedLayout(*layout, true));
    }
    if (workspaces.empty())
        workspaces.push_back(CmRef<UWindowLayout>::adopt(new UWindowLayout("Main", UWindowLayout::kWorkspace)));
    // The list has at least one entry here. The first becomes active without being restored, so
    // the open windows stay as they are.
    activeWorkspace = workspaces.front().get();
    if (flags & kUseProjectLayouts)
        dropCurrentLayout();
    // Copies the references, not the layouts: both lists then share the same objects, and a rename
    // through one shows in the other. Adding or removing entries affects only one list.
    projectLayouts = globalLayouts;
    updateMenus();
}

bool UWindowManager::showOrganizer()
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return false;
    // An open organizer is reused, so asking again does not make a second panel, and this works
    // even when no organizer factory is set.
    if (UWindow* open = cmCast<UWindow>(desktop->findWindowByModel("UWindowManagerPanel", nullptr)))
    {
        open->bringToFront();
        return true;
    }
    if (!organizerFactory)
        return false;
    UWindow* panel = organizerFactory();
    if (!panel)
        return false;
    panel->show();
    // The desktop owns it as a child window; it stays in the panel plane.
    desktop->addChildWindow(panel);
    if (UController* controller = UController::get())
        controller->setActiveWindow(panel, true);
    else
        panel->makeActive();
    return true;
}
