#pragma once
// UAnimatedImage: an image that plays a film strip. Given a UFilmStrip it
// makes a repeating film-strip animation for itself; the animation runs
// while the image is shown and attached, when autoStart is set: show and
// attach start it, hide and detach stop it. "AnimationDone" is passed on to
// the listener. The image kills its animation before it goes, so no tick
// reaches a freed image.

#include "base/object/cmref.h"
#include "gui/animation/uanimation.h"
#include "gui/controls/uimage.h"

class UAnimatedImage : public UImage
{
    CM_DECLARE_CLASS_COMMON(UAnimatedImage, UImage)
public:
    UAnimatedImage() = default;
    UAnimatedImage(const FTypes::Rect& frame, UBitmap* bitmap, bool autoStart);
    ~UAnimatedImage() override;
    // The same bitmaps, listener, draw mode, autoStart and animation (with a
    // reference of its own).
    CmObject* clone() const override;

    // "AnimationDone" to the listener (1); 0 for every other message.
    int32_t handleMessage(FMessage* message) override;
    bool show() override;
    bool hide() override;
    bool onDetached(UView* parent) override;
    bool onAttached(UView* parent) override;

    UAnimation* getAnimation() const { return animation.get(); }
    // Stops and drops the old animation, takes a reference of the new one.
    void setAnimation(UAnimation* newAnimation);
    void setAutoStart(bool state) { autoStart = state; }
    bool getAutoStart() const { return autoStart; }
    void startAnimation();
    void stopAnimation();

protected:
    // The animation's current frame over the client area; without one the
    // plain image.
    bool drawContent(UDrawDevice& port, const FTypes::Rect& update) override;

private:
    CmRef<UAnimation> animation;
    bool autoStart = false;
};
