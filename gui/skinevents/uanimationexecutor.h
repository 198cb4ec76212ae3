#pragma once
// UAnimationExecutor: the handler that plays one of the skin's animations
// on an element's animated bitmap. It owns the animation's reference and
// watches it: when the animation ends, the bitmap shows its own pixels
// again, the view is redrawn and the entry learns that nothing runs.

#include "gui/skinevents/uieventhandler.h"

class UAnimatedBitmap;
class UAnimation;

class UAnimationExecutor : public UIEventHandler
{
    CM_DECLARE_CLASS(UAnimationExecutor, UIEventHandler)
public:
    // Takes over the caller's reference of the animation and keeps a
    // reference of its own to the bitmap: the executor goes with its view's
    // entry, after the view has let go of the bitmap.
    UAnimationExecutor(UAnimation* animation = nullptr, UAnimatedBitmap* bitmap = nullptr);
    // Plays the same animation on the same bitmap, with references of its
    // own to both and watching the animation too: either executor may go
    // first.
    UAnimationExecutor(const UAnimationExecutor& other);
    UAnimationExecutor& operator=(const UAnimationExecutor&) = delete;
    ~UAnimationExecutor() override;

    void start() override;
    void stop(bool atOnce) override;
    // The animation's end (change 1 with the animation as subject).
    void update(CmObject* subject, int32_t message) override;

    UAnimation* getAnimation() const { return animation; }

private:
    UAnimation* animation;
    UAnimatedBitmap* bitmap;
};
