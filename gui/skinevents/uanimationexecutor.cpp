/*
 * Plays an animation on a bitmap and undoes the link when it ends. start attaches the animation to
 * the bitmap, and update, called as a dependent of the animation, detaches it and reports the end
 * to the entry.
 */
#include "gui/skinevents/uanimationexecutor.h"

#include "gui/animation/uanimation.h"
#include "gui/bitmaps/uanimatedbitmap.h"

CM_DEFINE_CLASS(UAnimationExecutor, UIEventHandler)

UAnimationExecutor::UAnimationExecutor(UAnimation* animation, UAnimatedBitmap* bitmap)
    : animation(animation), bitmap(bitmap)
{
    if (bitmap)
        bitmap->addRef();
    if (animation)
        animation->addDependent(this);
}

UAnimationExecutor::UAnimationExecutor(const UAnimationExecutor& other)
    : UIEventHandler(other), animation(other.animation), bitmap(other.bitmap)
{
    if (bitmap)
        bitmap->addRef();
    if (animation)
    {
        animation->addRef();
        animation->addDependent(this);
    }
}

UAnimationExecutor::~UAnimationExecutor()
{
    if (animation)
    {
        animation->kill();
        // The bitmap may show another executor's animation by now, which must stay.
        if (bitmap && bitmap->getAnimation() == animation)
            bitmap->setAnimation(nullptr);
        // The animation can live on through other references, so it must forget this dependent
        // before the executor is gone.
        animation->removeDependent(this);
        animation->release();
    }
    if (bitmap)
        bitmap->release();
}

void UAnimationExecutor::start()
{
    if (!animation)
        return;
    animation->start();
    if (bitmap)
        bitmap->setAnimation(animation);
}

void UAnimationExecutor::stop(bool atOnce)
{
    if (!animation)
        return;
    // Without atOnce the animation is only asked to stop; the clean-up waits for its done message
    // in update.
    if (atOnce)
        animation->kill();
    else
        animation->requestStop();
}

void UAnimationExecutor::update(CmObject* subject, int32_t message)
{
    if (!animation || subject != animation || message != UAnimation::kChangedDone)
        return;
    if (bitmap && bitmap->getAnimation() == animation)
        bitmap->setAnimation(nullptr);
    animation->invalidateView(false);
    finished();
}
