/*
 * Keeps a text label following the mouse during a manipulation, by way of the manipulator's
 * feedback overlay. Each call first erases the label left by the previous one, then asks the
 * source for text and draws anew, except in the end phase, which only erases. The rectangle
 * returned by the drawing is the link between calls: it tells the next one what to erase.
 */
#include "appframework/tools/gstringfeedbackmaniphook.h"

#include "appframework/tools/gmanipulator.h"
#include "base/object/cmref.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(GStringFeedbackManipHook, GManipulationHook, nullptr, 0)

GStringFeedbackManipHook::GStringFeedbackManipHook(IFeedbackTextSource* source, bool ownsSource)
    : source(source), ownsSource(ownsSource && source)
{
}

// ownsSource keeps its default of false here, so the source is deleted once, by the hook that owns
// it, and must stay alive while copies use it.
GStringFeedbackManipHook::GStringFeedbackManipHook(const GStringFeedbackManipHook& other)
    : GManipulationHook(other), source(other.source), labelRect(other.labelRect)
{
}

GStringFeedbackManipHook::~GStringFeedbackManipHook()
{
    if (ownsSource)
        delete source;
}

void GStringFeedbackManipHook::onManipulation(GManipulator* manipulator, const FTypes::Point& point)
{
    UView* view = manipulator ? manipulator->getView() : nullptr;
    if (!view)
        return;
    // The label lives in window coordinates, on the overlay over the window.
    UView* window = view->getWindow();
    if (!window)
        window = view;
    const int32_t phase = manipulator->getPhase();
    // Other phases skip the erase, since they have no label from an earlier move to take away.
    if ((phase == GManipulator::kPhaseMove || phase == GManipulator::kPhaseEnd) && !labelRect.isEmpty())
    {
        manipulator->eraseFeedback(labelRect, window);
        labelRect = URect(0, 0, 0, 0);
    }
    if (phase == GManipulator::kPhaseEnd)
        return;
    FTypes::String text;
    if (!source || !source->getFeedbackText(view, point, text))
    {
        // An empty rectangle records that nothing is shown, so the next move has nothing to erase.
        labelRect = URect(0, 0, 0, 0);
        return;
    }
    // The source was asked in view coordinates; only this copy is converted for drawing, and the
    // caller's point stays unchanged.
    FTypes::Point where = point;
    if (window != view)
        view->localToWindow(where);
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(manipulator->getFeedbackPort(window));
    if (!port)
        return;
    labelRect = manipulator->getFeedbackOverlay().drawLabel(*port, text.text() ? text.text() : "", UPoint(where));
}
