#include "gui/animation/uanimation.h"

#include <utility>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/shell/utimer.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UAnimation, CmObject, nullptr, 0)

UAnimation::UAnimation(const UAnimation& other)
    : CmObject(other), IBitmapAnimationDrawing(other), interval(other.interval), view(other.view), mode(other.mode)
{
}

UAnimation::~UAnimation()
{
    kill();
}

void UAnimation::start()
{
    mode = uint16_t(mode & ~kStopRequested);
    if (!timer && prepare())
        timer = UTimer::create(this, 0, uint32_t(interval > 0 ? interval : 0));
}

void UAnimation::kill()
{
    if (timer)
        UTimer::kill(std::exchange(timer, nullptr));
}

void UAnimation::invalidateView(bool redrawNow)
{
    if (!view)
        return;
    view->invalidate();
    // The window draws its invalid areas now; its updateRect would only mark
    // the area valid again and leave the frame unpainted.
    if (redrawNow)
        if (UWindow* window = cmCast<UWindow>(view->getWindow()))
            window->redraw(true);
}

int32_t UAnimation::handleMessage(FMessage* message)
{
    if (!message || !timer || !message->isName("Timer") || message->getObject("Timer") != timer)
        return 0;
    if (step())
        return 1;
    // Killed during its own step: stopped without the end notices.
    if (!timer)
        return 1;
    // The view or a dependent may let go of the animation on hearing of its
    // end: it stays alive until both notices are out.
    const CmRef<UAnimation> keep = CmRef<UAnimation>::retain(this);
    kill();
    if (view)
    {
        FMessage done("AnimationDone");
        done.setObject("Animation", this, 0);
        view->handleMessage(&done);
    }
    changed(kChangedDone);
    return 1;
}

bool UAnimation::drawFrame(UDrawDevice&, const URect&, const URect&)
{
    return false;
}

bool UAnimation::drawAnimation(UPhysicalDrawDevice& device, const URect& source, const URect& destination)
{
    return drawFrame(device, source, destination);
}
