/*
 * Plays an animation inside an image control and ties its running to the control's life in the
 * window. Showing or attaching starts it when autoStart is set, hiding or detaching kills it, and
 * drawing asks it for the current frame. Its end message is handed to the listener.
 */
#include "gui/controls/uanimatedimage.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/animation/ufilmstripanimation.h"
#include "gui/bitmaps/ufilmstrip.h"

CM_DEFINE_CLASS(UAnimatedImage, UImage)

UAnimatedImage::UAnimatedImage(const FTypes::Rect& frame, UBitmap* bitmap, bool autoStart)
    : UImage(frame, bitmap), autoStart(autoStart)
{
    if (UFilmStrip* strip = cmCast<UFilmStrip>(bitmap))
    {
        animation = CmRef<UAnimation>::adopt(new UFilmStripAnimation(this, strip));
        // Replaces only the repeat bits of the mode; the other bits keep what the animation was
        // built with.
        animation->setMode(uint16_t((animation->getMode() & ~UAnimation::kRepeatMask) | 1));
    }
}

UAnimatedImage::~UAnimatedImage()
{
    setAnimation(nullptr);
}

CmObject* UAnimatedImage::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UAnimatedImage* copy = new UAnimatedImage(getRect(), nullptr, autoStart);
    copy->copyImage(*this);
    // Shared, not duplicated: the null bitmap passed above keeps the constructor from making a
    // second animation.
    copy->animation = animation;
    return copy;
}

void UAnimatedImage::setAnimation(UAnimation* newAnimation)
{
    // Setting the animation already held skips this block, so it keeps running.
    if (animation && animation.get() != newAnimation)
    {
        animation->kill();
        // Clones share the animation, so its view may be another image; only a link to this one is
        // cleared.
        if (animation->getView() == this)
            animation->setView(nullptr);
    }
    animation = CmRef<UAnimation>::retain(newAnimation);
}

void UAnimatedImage::startAnimation()
{
    if (animation)
        animation->start();
}

void UAnimatedImage::stopAnimation()
{
    if (animation)
        animation->kill();
}

int32_t UAnimatedImage::handleMessage(FMessage* message)
{
    if (!message || !message->isName("AnimationDone"))
        return 0;
    if (CmObject* listener = getListener())
        listener->handleMessage(message);
    return 1;
}

bool UAnimatedImage::show()
{
    if (animation && autoStart)
        animation->start();
    return UImage::show();
}

bool UAnimatedImage::hide()
{
    stopAnimation();
    return UImage::hide();
}

bool UAnimatedImage::onDetached(UView* parent)
{
    stopAnimation();
    return UImage::onDetached(parent);
}

bool UAnimatedImage::onAttached(UView* parent)
{
    // Attaching a hidden image starts nothing; a later show() does.
    if (animation && autoStart && isVisible())
        animation->start();
    return UImage::onAttached(parent);
}

bool UAnimatedImage::drawContent(UDrawDevice& port, const FTypes::Rect& update)
{
    if (!animation)
        return UImage::drawContent(port, update);
    return animation->drawFrame(port, URect(update), getClientRect());
}
