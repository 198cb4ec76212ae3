// Animations on the manual clock: what each tick shows, how they end, and
// that a stopped or destroyed animation hears no more ticks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/animation/bitmapanimations.h"
#include "gui/animation/ublendanimation.h"
#include "gui/animation/ufilmstripanimation.h"
#include "gui/animation/urotateanimation.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/views/uview.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// A view that records, at every invalidation, what the animation shows, and
// the "AnimationDone" messages it is sent.
class WatchingView : public UView
{
public:
    WatchingView() : UView(FTypes::Rect(0, 0, 40, 40)) {}
    // Takes a sample and returns without calling the base class, so no window is needed. Because
    // one call leaves one entry, the length of shown also counts the invalidations made while
    // sample is set.
    bool invalidateRect(const FTypes::Rect&) override
    {
        // Calling an empty std::function throws, so invalidations that come before a test has set
        // sample are passed over.
        if (sample)
            shown.push_back(sample());
        return true;
    }
    int32_t handleMessage(FMessage* message) override
    {
        if (message->isName("AnimationDone"))
        {
            // Keeps a bare pointer without taking a reference. Tests compare it with an animation
            // that still lives and must not call through it later.
            done.push_back(message->getObject("Animation"));
            return 1;
        }
        return UView::handleMessage(message);
    }
    // The tests store lambdas here that capture a local animation by reference, so the view must
    // not be invalidated once that animation is gone.
    std::function<double()> sample;
    std::vector<double> shown;
    std::vector<CmObject*> done;
};

class ChangeCounter : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    // Keeps the messages in order of arrival, duplicates included, so a comparison with {1} also
    // shows that nothing came before or after it.
    void update(CmObject*, int32_t message) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

class AnimationTest : public ::testing::Test
{
protected:
    // Resetting before and after the test keeps timers of another test out of countTimers(), which
    // several tests expect to be exactly 0 or 1.
    void SetUp() override { PlatformEventLoop::reset(); }
    void TearDown() override { PlatformEventLoop::reset(); }
    // Advances the clock by count intervals, one at a time.
    static void tick(const UAnimation& animation, int32_t count)
    {
        // The interval is in milliseconds and advanceClock takes seconds, so 100 becomes 0.1.
        // Going one interval at a time lets callers look at the state between ticks.
        for (int32_t i = 0; i < count; ++i)
            PlatformEventLoop::advanceClock(animation.getInterval() / 1000.0);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the clock stays manual
    // through both.
    PlatformClock::ManualScope clock;
};

CmRef<UFilmStrip> makeStrip(int32_t frames)
{
    // The frames lie side by side, 10 wide and 8 high: four frames need a source of 40 by 8. The
    // strip's 100 comes back as the animation's interval.
    CmRef<UBitmap> source = CmRef<UBitmap>::adopt(new UBitmap(UPoint(10 * frames, 8)));
    return CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), frames, true, 100, 0));
}

}  // namespace

// Plays each row of the table on a fresh view and animation, one tick at a time, and compares the
// frames shown and the tick on which it stopped running.
TEST_F(AnimationTest, FilmStripPlaysItsFramesByDirectionAndRepeat)
{
    struct Case
    {
        const char* name;
        int32_t frames;
        uint16_t mode;
        int32_t ticks;
        std::vector<double> shown;
        int32_t endsOnTick;  // 0: still running
    };
    // The low bit of the mode repeats, 0x10 is forward, 0x20 backward, and both together go back
    // and forth. A single pass needs one tick more than it has frames: four frames forward show on
    // ticks 1 to 4 and the run ends on tick 5. A repeating pass has no such idle tick, so back and
    // forth shows 0 twice in a row, as the last frame of one pass and the first of the next.
    const std::vector<Case> cases = {
        {"forward once", 4, 0x10, 6, {0, 1, 2, 3}, 5},
        {"back and forth, repeating", 4, 0x31, 10, {0, 1, 2, 3, 2, 1, 0, 0, 1, 2}, 0},
        {"back and forth once", 4, 0x30, 9, {0, 1, 2, 3, 2, 1, 0}, 8},
        {"backward, repeating", 3, 0x21, 6, {2, 1, 0, 2, 1, 0}, 0},
        {"no direction counts as forward", 2, 0x00, 4, {0, 1}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WatchingView view;
        // The strip is a temporary whose reference ends with this statement, so from here on the
        // animation relies on what it keeps itself.
        CmRef<UFilmStripAnimation> animation =
            CmRef<UFilmStripAnimation>::adopt(new UFilmStripAnimation(&view, makeStrip(c.frames).get()));
        // Reads the frame at the moment of the invalidation, so the animation has to move to the
        // new frame before it invalidates the view.
        view.sample = [&] { return double(animation->getFrame()); };
        EXPECT_EQ(animation->getInterval(), 100);
        animation->setMode(c.mode);
        animation->start();
        int32_t endedOn = 0;
        for (int32_t t = 1; t <= c.ticks; ++t)
        {
            tick(*animation, 1);
            // Keeps the first tick after which the animation no longer runs; 0 stays for one that
            // never ended, matching endsOnTick.
            if (!endedOn && !animation->isRunning())
                endedOn = t;
        }
        EXPECT_EQ(view.shown, c.shown);
        EXPECT_EQ(endedOn, c.endsOnTick);
        EXPECT_EQ(view.done.size(), c.endsOnTick ? 1u : 0u);
        // The repeating cases still run at this point, so their timer is taken away before the
        // view and the animation go out of scope.
        animation->kill();
    }
}

// Mode 0x11 plays forward and repeats. After two ticks a stop is requested: without kInterrupt the
// pass plays on to frame 3 and does not repeat, with it nothing more is shown after frame 1.
TEST_F(AnimationTest, StopRequestsEndThePassOrInterruptIt)
{
    // The casts give both values one type, which the braced list needs for its element type to be
    // deduced.
    for (const uint16_t interrupt : {uint16_t(0), uint16_t(UAnimation::kInterrupt)})
    {
        WatchingView view;
        CmRef<UFilmStripAnimation> animation =
            CmRef<UFilmStripAnimation>::adopt(new UFilmStripAnimation(&view, makeStrip(4).get()));
        view.sample = [&] { return double(animation->getFrame()); };
        animation->setMode(uint16_t(0x11 | interrupt));
        animation->start();
        tick(*animation, 2);
        animation->requestStop();
        // When the pass is played out, two of these ticks show frames 2 and 3. The remaining ones
        // would show frame 0 again if the repeat still held.
        tick(*animation, 5);
        const std::vector<double> expected = interrupt ? std::vector<double>{0, 1} : std::vector<double>{0, 1, 2, 3};
        EXPECT_EQ(view.shown, expected);
        EXPECT_FALSE(animation->isRunning());
        // Starting again clears the request and plays from frame 0.
        animation->start();
        tick(*animation, 1);
        // With kInterrupt set, a request left over from before would end the new run at this first
        // tick.
        EXPECT_TRUE(animation->isRunning());
        EXPECT_EQ(view.shown.back(), 0);
        animation->kill();
    }
}

TEST_F(AnimationTest, EndNoticesFollowOnlyANaturalEnd)
{
    // A natural end: "AnimationDone" to the view, then change 1.
    {
        WatchingView view;
        ChangeCounter counter;
        CmRef<UFilmStripAnimation> animation =
            CmRef<UFilmStripAnimation>::adopt(new UFilmStripAnimation(&view, makeStrip(1).get()));
        animation->addDependent(&counter);
        animation->start();
        tick(*animation, 3);
        EXPECT_EQ(view.done, std::vector<CmObject*>{animation.get()});
        EXPECT_EQ(counter.messages, std::vector<int32_t>{1});
        // The counter is a local object, so it is taken off the list of dependents before it goes
        // out of scope.
        animation->removeDependent(&counter);
    }
    // Killed: stopped at once without notices; ticks of other timers and
    // stray ticks are not handled.
    {
        WatchingView view;
        ChangeCounter counter;
        CmRef<UFilmStripAnimation> animation =
            CmRef<UFilmStripAnimation>::adopt(new UFilmStripAnimation(&view, makeStrip(4).get()));
        view.sample = [&] { return double(animation->getFrame()); };
        animation->addDependent(&counter);
        animation->start();
        FMessage stray("Timer");
        // The message has the right name but carries the animation itself instead of its timer.
        // The handler therefore has to compare the object and not just the name.
        stray.setObject("Timer", animation.get(), 0);
        EXPECT_EQ(animation->handleMessage(&stray), 0);
        EXPECT_TRUE(view.shown.empty());
        tick(*animation, 1);
        animation->kill();
        // Counts the timers of the whole event loop, which works because SetUp emptied it.
        EXPECT_EQ(PlatformEventLoop::countTimers(), 0);
        tick(*animation, 10);
        EXPECT_EQ(view.shown, std::vector<double>{0});
        EXPECT_TRUE(view.done.empty());
        EXPECT_TRUE(counter.messages.empty());
        animation->removeDependent(&counter);
    }
    // Destroyed while running: its timer goes with it.
    {
        // Held by a bare pointer without CmRef, so that the release below drops the last reference
        // while the timer is still running. The null view is allowed.
        UFilmStripAnimation* animation = new UFilmStripAnimation(nullptr, makeStrip(4).get());
        animation->start();
        EXPECT_EQ(PlatformEventLoop::countTimers(), 1);
        animation->release();
        EXPECT_EQ(PlatformEventLoop::countTimers(), 0);
        // One second covers ten intervals of 100 ms. A timer left behind would now call into the
        // deleted object; the pointer itself must not be used after the release.
        PlatformEventLoop::advanceClock(1.0);
    }
}

TEST_F(AnimationTest, AnAnimationThatRefusesToPrepareNeverRuns)
{
    // Counts its steps, so the test can tell an animation that was never stepped from one that was
    // stepped without visible effect.
    class Refusing : public UAnimation
    {
    public:
        Refusing() : UAnimation(nullptr, 10) {}
        bool prepare() override { return false; }
        bool step() override
        {
            ++steps;
            return true;
        }
        int steps = 0;
    };
    CmRef<Refusing> animation = CmRef<Refusing>::adopt(new Refusing);
    animation->start();
    EXPECT_FALSE(animation->isRunning());
    FMessage tickMessage("Timer");
    // A null timer object is the edge case: it must not pass for a match with an animation that
    // has no timer.
    tickMessage.setObject("Timer", nullptr, 0);
    EXPECT_EQ(animation->handleMessage(&tickMessage), 0);
    tick(*animation, 5);
    EXPECT_EQ(animation->steps, 0);
}

TEST_F(AnimationTest, FilmStripDrawsItsFrameCentred)
{
    CmRef<UFilmStrip> strip = makeStrip(3);
    CmRef<UFilmStripAnimation> animation =
        CmRef<UFilmStripAnimation>::adopt(new UFilmStripAnimation(nullptr, strip.get()));
    animation->setMode(UAnimation::kBackward);
    // Called directly instead of through start(), so no timer is needed. With the backward mode it
    // puts the strip on its last frame, 2 of 0 to 2.
    animation->prepare();
    RecordingDrawDevice device;
    EXPECT_TRUE(animation->drawFrame(device, URect(0, 0, 10, 8), URect(0, 0, 30, 30)));
    const auto draws = device.callsNamed("drawBitmap");
    ASSERT_EQ(draws.size(), 1u);
    // Frame 2 begins at 2 * 10 = 20 in the source, giving 20,0,30,8. In the 30 by 30 area it is
    // centred at (30 - 10) / 2 = 10 and (30 - 8) / 2 = 11, giving 10,11,20,19.
    EXPECT_EQ(draws[0].arguments, (std::vector<int32_t>{20, 0, 30, 8, 10, 11, 20, 19, 4}));

    // Past the first frame backward: nothing drawn, the bitmap draws itself.
    CmRef<UFilmStripAnimation> empty =
        CmRef<UFilmStripAnimation>::adopt(UFilmStripAnimation::UFilmStripAnimationDefault());
    EXPECT_EQ(empty->getInterval(), 1000);
    EXPECT_FALSE(empty->drawFrame(device, URect(0, 0, 10, 8), URect(0, 0, 30, 30)));
    // The device still holds the call from the first drawing, so a count of 1 means that nothing
    // was added.
    EXPECT_EQ(device.callsNamed("drawBitmap").size(), 1u);
}

TEST_F(AnimationTest, BlendFadesInStepsOfEightAndRestsOnTheBitmapsOpacity)
{
    CmRef<UDIBitmap> image = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(4, 4), 32));
    CmRef<UAnimatedBitmap> bitmap = CmRef<UAnimatedBitmap>::adopt(new UAnimatedBitmap(image.get()));
    WatchingView view;
    CmRef<UAnimation> made = CmRef<UAnimation>::adopt(makeBitmapAnimation("blend", &view, bitmap.get()));
    // The cast pointer is borrowed: made holds the reference and has to outlive blend.
    UBlendAnimation* blend = cmCast<UBlendAnimation>(made.get());
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->getMode(), UAnimation::kBackAndForth);
    EXPECT_EQ(blend->getInterval(), 20);
    view.sample = [&] { return double(blend->getAlpha()); };

    blend->start();
    // The 66 ticks are 31 values from 247 to 7, then 0, 31 values from 8 to 248, then 255, and the
    // first two of the next fade-out. The ends are clamped: 7 - 8 gives 0 and 248 + 8 gives 255.
    tick(*blend, 66);
    std::vector<double> expected;
    for (int32_t alpha = 247; alpha > 0; alpha -= 8)
        expected.push_back(alpha);
    expected.push_back(0);
    for (int32_t alpha = 8; alpha < 255; alpha += 8)
        expected.push_back(alpha);
    expected.push_back(255);
    expected.push_back(247);
    expected.push_back(239);
    ASSERT_EQ(view.shown.size(), 66u);
    EXPECT_EQ(view.shown, expected);

    // A stop request during the fade-out: it fades in and rests at 255.
    blend->requestStop();
    // From 239, a full fade-out and fade-in takes at most 62 more values: 29 from 231 to 7, then
    // 0, 31 from 8 to 248, and 255. A hundred ticks are therefore enough.
    tick(*blend, 100);
    EXPECT_FALSE(blend->isRunning());
    EXPECT_EQ(blend->getAlpha(), 255);
    EXPECT_EQ(view.shown.back(), 255);
    EXPECT_EQ(view.done.size(), 1u);

    RecordingDrawDevice device;
    EXPECT_TRUE(blend->drawFrame(device, URect(0, 0, 4, 4), URect(1, 1, 5, 5)));
    ASSERT_EQ(device.callsNamed("drawBitmapAlpha").size(), 1u);
    // The picture inside the animated bitmap is drawn, not the UAnimatedBitmap around it.
    EXPECT_EQ(device.callsNamed("drawBitmapAlpha")[0].object, image.get());

    // A half-transparent picture starts by fading in and rests at its own
    // opacity.
    image->setAlpha(128);
    view.shown.clear();
    blend->start();
    tick(*blend, 2);
    // The run starts at the picture's own 128 and goes up by 8, while at full opacity it began by
    // going down. start() therefore reads the opacity anew.
    EXPECT_EQ(view.shown, (std::vector<double>{136, 144}));
    EXPECT_EQ(blend->getTargetAlpha(), 128);
    blend->kill();
}

// The angle grows by 0.1 a tick. A full turn is about 6.283, so 6.3 after 63 ticks is the first
// value past it, and the run ends there although 80 ticks are given.
TEST_F(AnimationTest, RotateTurnsOnceInTenthsOfARadian)
{
    CmRef<UDIBitmap> image = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 10), 32));
    CmRef<UAnimatedBitmap> bitmap = CmRef<UAnimatedBitmap>::adopt(new UAnimatedBitmap(image.get()));
    WatchingView view;
    CmRef<UAnimation> made = CmRef<UAnimation>::adopt(makeBitmapAnimation("rotate", &view, bitmap.get()));
    URotateAnimation* rotate = cmCast<URotateAnimation>(made.get());
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->getInterval(), 10);
    view.sample = [&] { return double(rotate->getAngle()); };
    rotate->start();
    tick(*rotate, 80);
    EXPECT_FALSE(rotate->isRunning());
    ASSERT_EQ(view.shown.size(), 63u);
    // 0.1 has no exact binary form, so the sum of 63 steps is compared with a tolerance.
    EXPECT_NEAR(view.shown.back(), 6.3, 1e-4);

    // The picture keeps the size of the first drawing.
    RecordingDrawDevice device;
    EXPECT_TRUE(rotate->drawFrame(device, URect(0, 0, 20, 10), URect(5, 5, 25, 15)));
    // This drawing asks for 8 by 8, but the source stays 0,0,20,10 as in the first one and is
    // fitted into the 8 by 8 target. The call after it has an area of zero width, so it answers
    // false and records nothing.
    EXPECT_TRUE(rotate->drawFrame(device, URect(0, 0, 8, 8), URect(0, 0, 8, 8)));
    EXPECT_FALSE(rotate->drawFrame(device, URect(0, 0, 0, 8), URect(0, 0, 8, 8)));
    const auto draws = device.callsNamed("drawBitmap");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].arguments, (std::vector<int32_t>{0, 0, 20, 10, 5, 5, 25, 15, 4}));
    EXPECT_EQ(draws[1].arguments, (std::vector<int32_t>{0, 0, 20, 10, 0, 0, 8, 8, 4}));
}

TEST_F(AnimationTest, FactoryAnswersOnlyForItsNamesAndAnimatedBitmaps)
{
    CmRef<UBitmap> plain = CmRef<UBitmap>::adopt(new UBitmap(UPoint(4, 4)));
    CmRef<UAnimatedBitmap> animated = CmRef<UAnimatedBitmap>::adopt(new UAnimatedBitmap(plain.get()));
    // Names are compared with their case, so "Blend" is unknown. A refusal is a null pointer,
    // which leaves nothing to release.
    EXPECT_EQ(makeBitmapAnimation("Blend", nullptr, animated.get()), nullptr);
    EXPECT_EQ(makeBitmapAnimation("spin", nullptr, animated.get()), nullptr);
    EXPECT_EQ(makeBitmapAnimation("blend", nullptr, plain.get()), nullptr);
    EXPECT_EQ(makeBitmapAnimation("rotate", nullptr, nullptr), nullptr);
    CmRef<UAnimation> blend = CmRef<UAnimation>::adopt(makeBitmapAnimation("blend", nullptr, animated.get()));
    // The class check by name also accepts a base class, while getClassName gives the class of the
    // object itself.
    EXPECT_TRUE(blend->isKindOf("UAnimation"));
    EXPECT_STREQ(blend->getClassName(), "UBlendAnimation");
}

namespace
{

// Notes, at every drawing, what the animation shows.
class DrawnView : public UView
{
public:
    DrawnView() : UView(FTypes::Rect(10, 10, 50, 50)) {}
    bool draw(const FTypes::Rect& update) override
    {
        // The sample is taken before the base class draws, so it is the state that this drawing
        // paints.
        if (sample)
            drawn.push_back(sample());
        return UView::draw(update);
    }
    std::function<double()> sample;
    std::vector<double> drawn;
};

using AnimationInWindow = StartedToolkitTest;

}  // namespace

// A tick's "show" has the window draw the view at once: without any other
// repaint of the window, every tick paints the state it shows.
TEST_F(AnimationInWindow, EachTickDrawsTheViewAtOnceWithWhatItShows)
{
    CmRef<UDIBitmap> image = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 10), 32));
    CmRef<UAnimatedBitmap> bitmap = CmRef<UAnimatedBitmap>::adopt(new UAnimatedBitmap(image.get()));
    struct Case
    {
        const char* name;
        // Returns a bare pointer whose reference the loop below adopts.
        std::function<UAnimation*(UView*)> make;
        // The static_cast inside holds only because the make function of the same entry builds
        // that very class.
        std::function<double(UAnimation&)> state;
        std::vector<double> drawn;
    };
    const std::vector<Case> cases = {
        {"film strip",
         [](UView* view) { return new UFilmStripAnimation(view, makeStrip(4).get()); },
         [](UAnimation& animation) { return double(static_cast<UFilmStripAnimation&>(animation).getFrame()); },
         {0, 1, 2}},
        {"rotate",
         [&](UView* view) { return makeBitmapAnimation("rotate", view, bitmap.get()); },
         [](UAnimation& animation) { return double(static_cast<URotateAnimation&>(animation).getAngle()); },
         {0.1, 0.2, 0.3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "animated");
        window->show();
        window->setDeferDrawing(false);
        DrawnView* view = new DrawnView;
        window->addChild(view);
        // This first drawing happens while sample is still empty, so it is not recorded and drawn
        // starts with the first tick.
        window->redraw();
        CmRef<UAnimation> animation = CmRef<UAnimation>::adopt(c.make(view));
        ASSERT_TRUE(animation);
        view->sample = [&] { return c.state(*animation); };
        animation->start();
        for (int32_t t = 0; t < 3; ++t)
            PlatformEventLoop::advanceClock(animation->getInterval() / 1000.0);
        // An assertion, because the loop below indexes drawn by the expected size.
        ASSERT_EQ(view->drawn.size(), c.drawn.size());
        for (size_t i = 0; i < c.drawn.size(); ++i)
            EXPECT_NEAR(view->drawn[i], c.drawn[i], 1e-5) << i;
        // The animation keeps pointing at the view, which belongs to the window, so it is stopped
        // before the window is disposed of.
        animation->kill();
        window->dispose();
    }
}
