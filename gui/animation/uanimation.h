#pragma once
// UAnimation: a timed visual effect on a view. While it runs, a UI timer
// (UTimer, on the event loop's clock) sends it "Timer" at its interval; each
// tick calls step, and the view draws the current state through drawFrame
// (an animated bitmap asks its animation before drawing itself). When a step
// answers false the animation stops its timer, sends "AnimationDone" (object
// attribute "Animation") synchronously to the view and announces change 1 to
// its dependents. kill stops it at once without those notices.
//
// The mode word: the low four bits non-zero repeat after a pass; bits 0xF0
// give the direction (0x10 forward, 0x20 backward, 0x30 back and forth);
// 0x40 ends at the next tick once a stop is requested instead of at the end
// of the pass; 0x1000 is the stop request itself, set by requestStop and
// cleared by start.
//
// The animation does not own its view: the view's owner kills the animation
// before the view goes. An animation destroyed or killed while its timer
// runs stops the timer first, so no tick reaches a dead animation.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/bitmaps/uanimatedbitmap.h"
#include "gui/geometry/urect.h"

class UDrawDevice;
class UTimer;
class UView;

class UAnimation : public CmObject, public IBitmapAnimationDrawing
{
    CM_DECLARE_CLASS(UAnimation, CmObject)
public:
    enum Mode : uint16_t
    {
        kRepeatMask = 0x000F,
        kForward = 0x0010,
        kBackward = 0x0020,
        kBackAndForth = 0x0030,
        kDirectionMask = 0x00F0,
        kInterrupt = 0x0040,
        kStopRequested = 0x1000,
    };
    static constexpr int32_t kChangedDone = 1;

    UAnimation(UView* view, int32_t interval) : interval(interval), view(view) {}
    // Every field but the timer: a copy is stopped.
    UAnimation(const UAnimation& other);
    UAnimation& operator=(const UAnimation&) = delete;
    ~UAnimation() override;

    // Clears the stop request; when stopped and prepare agrees, starts the
    // timer at the interval.
    void start();
    void requestStop() { mode = uint16_t(mode | kStopRequested); }
    // Stops the timer at once; no "AnimationDone", no change 1.
    void kill();
    bool isRunning() const { return timer != nullptr; }

    uint16_t getMode() const { return mode; }
    void setMode(uint16_t bits) { mode = bits; }
    int32_t getInterval() const { return interval; }
    UView* getView() const { return view; }
    void setView(UView* newView) { view = newView; }

    // Invalidates the view; with redrawNow, a view in a window is drawn at
    // once.
    void invalidateView(bool redrawNow);

    // "Timer" from this animation's own timer: step, and the end of the
    // animation when it answers false. 1 when handled, else 0.
    int32_t handleMessage(FMessage* message) override;

    // Draws the current state in place of the animated bitmap; false leaves
    // the drawing to the bitmap. Base: false.
    virtual bool drawFrame(UDrawDevice& device, const URect& source, const URect& destination);
    // Before the timer starts; false refuses to start. Base: true.
    virtual bool prepare() { return true; }
    // One tick; true keeps running. Base: false.
    virtual bool step() { return false; }

    bool drawAnimation(UPhysicalDrawDevice& device, const URect& source, const URect& destination) override;

protected:
    bool isStopRequested() const { return (mode & kStopRequested) != 0; }
    bool repeats() const { return (mode & kRepeatMask) != 0; }
    uint16_t directionBits() const { return uint16_t(mode & kDirectionMask); }
    // A stop request with kInterrupt: end at this tick.
    bool isInterrupted() const { return (mode & kInterrupt) && isStopRequested(); }

    int32_t interval;
    UView* view;
    UTimer* timer = nullptr;
    uint16_t mode = 0;
};
