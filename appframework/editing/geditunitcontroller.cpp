/*
 * Spreads whatever concerns one edited thing over the viewers that show it: notifications,
 * messages, the current tool and cross-hairs all go through one viewer list, whose order decides
 * which focusable viewer comes first. addView and removeView keep each held reference paired with
 * the viewer's pointer back to the unit, and the destructor clears the pointers that still name
 * this unit. Calls that may lead a viewer to change the list walk a copy of it.
 */
#include "appframework/editing/geditunitcontroller.h"

#include "appframework/editing/geditframe.h"
#include "appframework/editing/messagerouting.h"
#include "appframework/tools/gtool.h"
#include "appframework/viewers/gviewer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(GEditUnitController, CmObject)

namespace
{

bool acceptsTools(GViewer* view)
{
    return (view->getViewerFlags() & GViewer::kCopiesUnitTool) != 0;
}

}  // namespace

GEditUnitController::GEditUnitController() = default;

GEditUnitController::GEditUnitController(const GEditUnitController& other)
    : CmObject(other), ICountedController(), IEditUnit(), editController(other.editController), frame(other.frame),
      views(other.views), tool(other.tool)
{
    // The prototypes are cloned one by one and a failed clone is skipped, while the viewers above
    // are shared and stay bound to the unit they already had.
    for (const CmRef<GTool>& prototype : other.tools)
        if (CmRef<GTool> copy = CmRef<GTool>::adopt(cmCast<GTool>(prototype->clone())))
            tools.push_back(copy);
}

GEditUnitController::~GEditUnitController()
{
    tool = nullptr;
    // A copied unit holds viewers that are bound to the other unit, so only pointers that name
    // this one are cleared.
    for (const CmRef<GViewer>& view : views)
        if (view->getEditUnit() == this)
            view->setEditUnit(nullptr);
    // Done before the frame is let go, since dropping the last reference would destroy it.
    if (GEditFrame* own = cmCast<GEditFrame>(frame.get()); own && own->getUnit() == this)
        own->setUnit(nullptr);
    frame = nullptr;
    tools.clear();
    views.clear();
}

void GEditUnitController::update(CmObject* subject, int32_t message)
{
    const std::vector<CmRef<GViewer>> walk = views;
    for (const CmRef<GViewer>& view : walk)
        view->update(subject, message);
}

int32_t GEditUnitController::handleMessage(FMessage* message)
{
    // Answering 0 lets a context-menu request go on; "Idle" below is answered without reaching the
    // viewers.
    if (!message || message->isName("ContextMenu"))
        return 0;
    if (message->isName("Idle"))
        return 1;
    // The viewers may change while they handle the message.
    const std::vector<CmRef<GViewer>> walk = views;
    GViewer* focusable = getFocusableView();
    // The focusable viewer has answered already and is passed along so that the routing can tell
    // it from the others. The copied list keeps it referenced meanwhile.
    return routeByAnswers(focusable ? focusable->handleMessage(message) : 0, walk, focusable,
                          [message](GViewer* view) { return view->handleMessage(message); });
}

bool GEditUnitController::getMinimumSize(int32_t&, int32_t&)
{
    return false;
}

bool GEditUnitController::getDefaultsName(FString& name, int32_t& id)
{
    name = getClassName();
    id = 0;
    return true;
}

void GEditUnitController::activate(bool)
{
    if (!editController)
        return;
    UWindow* window = editController->findWindow();
    FString title;
    if (window && getTitle(title))
        window->setName(title.text());
}

bool GEditUnitController::makeCurrent()
{
    return editController && editController->setCurrentUnit(this);
}

bool GEditUnitController::isCurrent()
{
    return editController && editController->getCurrentUnit() == this;
}

void GEditUnitController::moveViewToFront(GViewer* view)
{
    if (!view || views.empty() || views.front().get() == view)
        return;
    for (auto it = views.begin(); it != views.end(); ++it)
        if (it->get() == view)
        {
            // Holds the viewer while it is out of the list, as erasing could drop the last
            // reference. Moving C forward turns A, B, C into C, A, B.
            CmRef<GViewer> held = *it;
            views.erase(it);
            views.insert(views.begin(), held);
            return;
        }
}

void GEditUnitController::passToolTo(GViewer* view)
{
    if (!tool)
    {
        view->setTool(nullptr);
        return;
    }
    // The viewer keeps a reference of its own to the clone.
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(tool->clone());
    view->setTool(copy.get());
}

bool GEditUnitController::setTool(GTool* newTool)
{
    // Stored before the loop because passToolTo clones from this member; null takes the viewers'
    // tools away.
    tool = CmRef<GTool>::retain(newTool);
    const std::vector<CmRef<GViewer>> walk = views;
    for (const CmRef<GViewer>& view : walk)
        if (acceptsTools(view.get()))
            passToolTo(view.get());
    return true;
}

void GEditUnitController::addView(GViewer* view)
{
    if (!view)
        return;
    for (const CmRef<GViewer>& held : views)
        if (held.get() == view)
            return;
    // Listed before it is bound, so a call back into addView from the viewer finds it held and
    // returns.
    views.push_back(CmRef<GViewer>::retain(view));
    view->setEditUnit(this);
    if (tool && acceptsTools(view))
        passToolTo(view);
}

void GEditUnitController::removeView(GViewer* view)
{
    // Keeps the viewer alive past the erase, so that it can still be told that it has no unit.
    CmRef<GViewer> hold = CmRef<GViewer>::retain(view);
    for (auto it = views.begin(); it != views.end(); ++it)
        if (it->get() == view)
        {
            views.erase(it);
            view->setEditUnit(nullptr);
            return;
        }
}

GViewer* GEditUnitController::viewAt(int32_t index)
{
    return index >= 0 && index < int32_t(views.size()) ? views[size_t(index)].get() : nullptr;
}

GViewer* GEditUnitController::getFocusableView()
{
    for (const CmRef<GViewer>& view : views)
        if (view->canTakeFocus())
            return view.get();
    return nullptr;
}

bool GEditUnitController::invalidateViews()
{
    for (const CmRef<GViewer>& view : views)
        view->invalidate();
    return true;
}

template<class Apply>
void GEditUnitController::mirrorCrossHair(const FTypes::Point& point, GViewer* source, Apply apply)
{
    if (!source)
        return;
    // Window coordinates are the common ground between viewers. Point (10, 5) in a source at (100,
    // 50) is (110, 55) in the window, and (10, -145) in a viewer at (100, 200).
    FTypes::Point inWindow = point;
    source->localToWindow(inWindow);
    const std::vector<CmRef<GViewer>> walk = views;
    for (const CmRef<GViewer>& view : walk)
        if (view.get() != source)
        {
            FTypes::Point local = inWindow;
            view->windowToLocal(local);
            apply(view.get(), local);
        }
}

void GEditUnitController::showCrossHairs(const FTypes::Point& point, UDataPackage* package, GViewer* source)
{
    mirrorCrossHair(point, source,
                    [package](GViewer* view, const FTypes::Point& local)
                    { view->showCrossHair(local, package, true, true); });
}

void GEditUnitController::moveCrossHairs(const FTypes::Point& point, UDataPackage* package, GViewer* source)
{
    mirrorCrossHair(point, source,
                    [package](GViewer* view, const FTypes::Point& local)
                    { view->moveCrossHair(local, package, true); });
}

void GEditUnitController::removeCrossHairs(GViewer* source)
{
    if (!source)
        return;
    const std::vector<CmRef<GViewer>> walk = views;
    for (const CmRef<GViewer>& view : walk)
        if (view.get() != source)
            view->hideCrossHair(true);
}

UWindow* GEditUnitController::getWindow()
{
    // A frame that is not in a window does not end the search; the focusable viewer is tried next.
    if (frame)
        if (UWindow* window = cmCast<UWindow>(frame->getWindow()))
            return window;
    if (GViewer* focusable = getFocusableView())
        return cmCast<UWindow>(focusable->getWindow());
    return nullptr;
}

void GEditUnitController::addTool(GTool* prototype)
{
    // The reference is adopted and not retained, so the caller must not release the prototype
    // afterwards.
    if (prototype)
        tools.push_back(CmRef<GTool>::adopt(prototype));
}

GTool* GEditUnitController::toolAt(int32_t index) const
{
    return index >= 0 && index < int32_t(tools.size()) ? tools[size_t(index)].get() : nullptr;
}
