/*
 * Repaints a classic editor area from the controller's idle messages. The frame joins the idle
 * receivers when built and leaves them when destroyed; in between, each "Idle" message turns dirty
 * flags into invalidated areas and at most one window redraw. Attached views are bare pointers, so
 * a view has to be unregistered before it is destroyed, or the next idle pass would read freed
 * memory.
 */
#include "plugin/adapters/cframe.h"

#include <algorithm>
#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(CFrame, CView, nullptr, 0)

CFrame::CFrame(const CRect& rect) : CView(rect)
{
    if (UController* controller = UController::get())
        controller->addIdleReceiver(this);
}

CFrame::~CFrame()
{
    if (UController* controller = UController::get())
        controller->removeIdleReceiver(this);
    attached.clear();
}

CmObject* CFrame::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The constructor also registers the copy for idle messages, so a copied dirty flag is acted
    // on independently of this frame.
    auto* copy = new CFrame(rect);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setFlag(kVisible, isShown());
    copy->setFlag(kDisabled, isDisabled());
    copy->dirty = dirty;
    copy->attached = attached;
    return copy;
}

int32_t CFrame::handleMessage(FMessage* message)
{
    const char* name = message ? message->getName() : nullptr;
    if (name && std::strcmp(name, "Idle") == 0)
    {
        bool invalidated = false;
        if (isDirty())
        {
            // Covers the whole frame, so the attached views are not checked one by one in this
            // pass.
            invalidate();
            invalidated = true;
        }
        else
        {
            for (CView* view : attached)
            {
                if (view->isDirty() && view->isVisible())
                {
                    view->invalidate();
                    invalidated = true;
                }
            }
        }
        // One redraw serves all views invalidated above; while the window defers drawing, none is
        // forced here.
        if (invalidated)
            if (auto* window = cmCast<UWindow>(getWindow()); window && !window->isDrawingDeferred())
                window->redraw(true);
    }
    return CView::handleMessage(message);
}

CView* CFrame::getCaptureCView()
{
    UController* controller = UController::get();
    return controller ? cmCast<CView>(controller->getCaptureView()) : nullptr;
}

void CFrame::registerView(CView* view)
{
    // Duplicates are refused so that the idle pass visits a view once, and the frame never lists
    // itself.
    if (view && view != this && std::find(attached.begin(), attached.end(), view) == attached.end())
        attached.push_back(view);
}

void CFrame::unregisterView(CView* view)
{
    attached.erase(std::remove(attached.begin(), attached.end(), view), attached.end());
}

bool CFrame::updateView(CView* view)
{
    // Happens before the window check, so the view is invalidated even when the result is false.
    if (view)
        view->invalidate();
    auto* window = cmCast<UWindow>(getWindow());
    if (!window)
        return false;
    window->redraw(true);
    return true;
}

PlatformWindow* CFrame::getNativeWindow()
{
    auto* window = cmCast<UWindow>(getWindow());
    return window ? window->getNativeWindow() : nullptr;
}
