/*
 * Opens and closes named floating panels, each described by an item with a toggle value and, while
 * open, its view. A control gets the toggle through getValue; its changes come back to update,
 * which opens or closes the panel. The controller also watches each view it opens, so that a view
 * destroyed from elsewhere clears its item. Opening and closing do not touch this watch: callers
 * add it after a successful open and remove it before closing.
 */
#include "plugin/panels/vstpanelcontroller.h"

#include "base/object/cmcast.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"

CM_DEFINE_CLASS_RECORD(PanelItem, CmObject, nullptr, 0)
CM_DEFINE_CLASS_RECORD(VstPanelController, FController, nullptr, 0)

namespace
{

constexpr const char* kExclusivePanelName = "VstFloatingPanel";

}  // namespace

// ----- PanelItem -----------------------------------------------------------------------

PanelItem::PanelItem(const char* name, IController* contents, uint32_t style, VstPanelController* owner)
    : toggle(CmRef<UValue>::adopt(new UValue)), name(name), contents(contents),
      style(style != 0 ? style : kDefaultStyle), owner(owner)
{
    if (contents)
        contents->retain();
}

PanelItem::~PanelItem()
{
    // Controls of the skin may keep the value: it must not call a gone
    // controller.
    toggle->setController(nullptr, 0, false);
    if (contents)
        contents->release();
}

// ----- VstPanelController ---------------------------------------------------------------

VstPanelController::~VstPanelController()
{
    // Must come before the items go: it needs their open views, and it ends the watches that would
    // otherwise lead to a destroyed controller.
    closeAllPanels(true);
    items.clear();
}

CmObject* VstPanelController::clone() const
{
    // Only the mode is copied. The items point back to their owner, so the copy starts without
    // panels.
    auto* copy = new VstPanelController;
    copy->exclusive = exclusive;
    return copy;
}

void VstPanelController::addPanel(const char* name, IController* contents, uint32_t style)
{
    items.push_back(CmRef<PanelItem>::adopt(new PanelItem(name, contents, style, this)));
}

int32_t VstPanelController::getPanelCount() const
{
    return int32_t(items.size());
}

PanelItem* VstPanelController::getPanel(int32_t index) const
{
    return index >= 0 && index < getPanelCount() ? items[size_t(index)].get() : nullptr;
}

PanelItem* VstPanelController::findByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const CmRef<PanelItem>& item : items)
        if (FTypes::String(item->getName()).compareCString(name) == 0)
            return item.get();
    return nullptr;
}

PanelItem* VstPanelController::findBySubject(CmObject* subject) const
{
    // One search serves both kinds of sender, as a subject is either an item's toggle or its open
    // view.
    for (const CmRef<PanelItem>& item : items)
        if (static_cast<CmObject*>(item->getToggle()) == subject ||
            static_cast<CmObject*>(item->getOpenView()) == subject)
            return item.get();
    return nullptr;
}

UValue* VstPanelController::getValue(const char* name)
{
    PanelItem* item = findByName(name);
    if (!item)
        return nullptr;
    // The toggle is created without a controller and gets this one when it is first asked for. The
    // returned pointer is borrowed; the item keeps its own reference.
    item->getToggle()->setController(this, 0, false);
    return item->getToggle();
}

void VstPanelController::watch(UView* view)
{
    if (view)
        view->addDependent(this);
}

void VstPanelController::unwatch(UView* view)
{
    if (view)
        view->removeDependent(this);
}

bool VstPanelController::openPanel(PanelItem& item)
{
    if (item.getOpenView())
        return true;
    if (auto makeDefaultCurrent = UWindowHooks::get().defaultScheme)
        makeDefaultCurrent();
    UIWizard* wizard = UIWizard::getInstance();
    UView* view = wizard ? wizard->createViewByName(item.getName(), item.getContents(), nullptr) : nullptr;
    if (!view)
        return false;
    if (exclusive)
        view->setName(kExclusivePanelName);
    // The content base view opens itself in a floating panel with the
    // item's style: the window takes its name, size limits and controller,
    // the view follows the window's edges and hears "Windowized".
    UBaseView* content = cmCast<UBaseView>(view);
    // Only a base view can put itself into a window; any other view is given back and the panel
    // counts as not opened.
    if (!content)
    {
        view->release();
        return false;
    }
    content->setWindowStyle(item.getStyle());
    UWindow* window = content->windowize(UBaseView::kPanel, true, true);
    // The window holds the view now; the builder's reference goes.
    content->release();
    if (!window)
        return false;
    if (item.getContents())
        window->setController(item.getContents());
    // Recorded only after the window exists, so a failed open leaves the item closed and a later
    // try starts afresh.
    item.setOpenView(view);
    return true;
}

void VstPanelController::closePanel(PanelItem& item, bool)
{
    UView* view = item.getOpenView();
    if (!view)
        return;
    auto* window = cmCast<UWindow>(view->getWindow());
    if (!window)
        return;
    // Cleared before the window closes, so that whatever the closing sets off already finds the
    // item closed.
    item.setOpenView(nullptr);
    window->close();
}

bool VstPanelController::openPanelByName(const char* name)
{
    PanelItem* item = findByName(name);
    if (!item)
        return false;
    if (!item->getOpenView() && openPanel(*item))
        watch(item->getOpenView());
    // True means that the name is known; whether the panel really opened shows in the item's open
    // view.
    return true;
}

void VstPanelController::closeAllPanels(bool flag)
{
    for (const CmRef<PanelItem>& item : items)
    {
        if (UView* view = item->getOpenView())
        {
            // Comes first because closePanel clears the item's view and may end the view itself.
            unwatch(view);
            closePanel(*item, flag);
        }
    }
}

void VstPanelController::update(CmObject* subject, int32_t message)
{
    // Handled before the toggle logic, as here the subject is a view that is going away; the item
    // is set to closed so that the next press opens a new one.
    if (message == UView::kDestroyed)
    {
        if (PanelItem* item = findBySubject(subject))
        {
            if (UView* view = item->getOpenView())
                unwatch(view);
            item->setOpenView(nullptr);
        }
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // Only a nonzero value acts, so a button that sends 1 when pressed and 0 when released
    // switches the panel once per click.
    if (!value || value->getValue() == 0)
        return;
    PanelItem* item = findBySubject(subject);
    if (!item)
        return;
    // The toggle's number does not say open or closed; the item's view does. A first 1 opens the
    // panel, the next 1 arrives here and closes it.
    if (UView* view = item->getOpenView())
    {
        unwatch(view);
        closePanel(*item, true);
        return;
    }
    // This item is known to be closed by now, so only other panels are affected, and they go
    // before the new one is built.
    if (exclusive)
        closeAllPanels(true);
    if (openPanel(*item))
        watch(item->getOpenView());
}
