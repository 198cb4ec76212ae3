// The piano's on-screen keyboard in a fake host window with scripted mouse
// input: key and velocity from a point, the key-down flags, drawing from
// the keys picture on a recording device, playing by pressing and gliding,
// and the two test runs on the manual clock until the scripted release.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "editor/base/ikeyboardplayer.h"
#include "gui/bitmaps/ubitmap.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "product/piano/vlkeyboardview.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

constexpr uint32_t kPianoScriptOption = 2;
constexpr uint32_t kPianoScriptCommand = 4;
// The keys picture: the keyboard at the top, the pressed keyboard below it.
constexpr int32_t kPianoPictureWidth = 640;
constexpr int32_t kPianoPressedOffset = 70;

class PianoKeyPlayer : public IKeyboardPlayer
{
public:
    void playKey(int32_t key, int32_t velocity, bool on) override
    {
        log.push_back((on ? "on " : "off ") + std::to_string(key) + " " + std::to_string(velocity));
    }
    std::vector<std::string> log;
};

class PianoRecordingContext : public CDrawContext
{
public:
    explicit PianoRecordingContext(RecordingDrawDevice* recorder) { device = CmRef<UDrawDevice>::retain(recorder); }
};

// The keyboard is 612 x 70 at (10, 20) of a 700 x 300 frame.
class VlKeyboardViewTest : public plugviewtest::FrameWindowTest
{
protected:
    VlKeyboardViewTest() { frameWidth = 700; }

    VlKeyboardView* makeKeyboard(IKeyboardPlayer* withPlayer)
    {
        CmRef<UBitmap> picture =
            CmRef<UBitmap>::adopt(new UBitmap(UPoint(kPianoPictureWidth, 2 * kPianoPressedOffset)));
        CmRef<CBitmap> keys = CmRef<CBitmap>::adopt(new CBitmap(picture.get()));
        auto* view = new VlKeyboardView(CRect(10, 20, 622, 90), withPlayer, keys.get(), UPoint(0, kPianoPressedOffset));
        frame->addChild(view);
        return view;
    }

    // The scripted user presses at press (view coordinates) with the
    // modifiers, goes through the moves (each 5 ms apart) and lets go
    // releaseMs after the press.
    void press(VlKeyboardView* view, UPoint at, uint32_t modifiers, const std::vector<UPoint>& moves,
               uint64_t releaseMs)
    {
        const CRect& r = view->getCRect();
        const uint64_t now = PlatformClock::manualNanos() / 1000000ull;
        uint64_t time = now + 5;
        UPoint last = at;
        for (const UPoint& move : moves)
        {
            const FTypes::Point p = onScreen(r.left + move.x, r.top + move.y);
            PlatformInputScript::push({time, 1, p.x, p.y, modifiers});
            time += 5;
            last = move;
        }
        const FTypes::Point end = onScreen(r.left + last.x, r.top + last.y);
        PlatformInputScript::push({std::max(time, now + releaseMs), 0, end.x, end.y, 0});
        const FTypes::Point start = onScreen(r.left + at.x, r.top + at.y);
        PlatformInput::set({1, modifiers, start.x, start.y});
        controller->updateModifierFlags();
        EXPECT_TRUE(view->onMouseDown({at.x, at.y}));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0) << "the release ended the loop";
        PlatformInput::set({});
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }

    PlatformInputScript::Scope script;
    PianoKeyPlayer player;
};

}  // namespace

TEST_F(VlKeyboardViewTest, KeyAndVelocityComeFromThePoint)
{
    VlKeyboardView* view = makeKeyboard(&player);
    struct Case
    {
        int32_t dx, dy;
        int32_t key, velocity;
    };
    const Case cases[] = {
        {5, 10, 21, 41},      // the first 9 pixels of the black keys' band: A
        {5, 50, 21, 127},     // a white key, full velocity
        {92, 10, 34, 41},     // second octave, c = 10: A sharp
        {80, 10, 32, 41},     // past the last limit: G sharp
        {30, 45, 24, 127},    // white key index 2: C
        {70, 39, 30, 127},    // depth 39 is still the black band: c = 70, F sharp
        {5, 0, 21, 1},        // velocity held to 1
        {600, 60, 108, 127},  // eighth octave, c = 28, white key index 2: C8
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        int32_t velocity = -1;
        EXPECT_EQ(view->keyAt(10 + c.dx, 20 + c.dy, &velocity), c.key);
        EXPECT_EQ(velocity, c.velocity);
    }
    const int32_t offsets[12] = {0, 9, 12, 23, 31, 35, 44, 47, 58, 66, 70, 78};
    for (int32_t s = 0; s < 12; ++s)
        EXPECT_EQ(VlKeyboardView::semitoneOffset(s), offsets[s]) << s;
}

TEST_F(VlKeyboardViewTest, KeyDownFlagsCoverThePianoKeysAndDrawThePressedPicture)
{
    VlKeyboardView* view = makeKeyboard(&player);
    for (int32_t key : {0, 20, 109, 127})
    {
        view->setKeyDown(key, true);
        EXPECT_FALSE(view->isKeyDown(key)) << key;
    }
    view->setKeyDown(21, true);
    view->setKeyDown(22, true);
    view->setKeyDown(60, true);
    view->setKeyDown(108, true);
    view->setKeyDown(108, false);
    EXPECT_TRUE(view->isKeyDown(60));

    RecordingDrawDevice recorder;
    PianoRecordingContext context(&recorder);
    view->drawWithContext(&context);
    std::vector<std::vector<int32_t>> calls;
    for (const RecordingDrawDevice::Call& call : recorder.callsNamed("drawBitmap"))
        calls.push_back(std::vector<int32_t>(call.arguments.begin(), call.arguments.begin() + 8));
    // source rect, then target rect: the keyboard, then A0 (white), A#0
    // (black) and C4 (white), each from the pressed picture 70 pixels down
    // and drawn 2 pixels lower.
    const std::vector<std::vector<int32_t>> expected = {
        {0, 0, 612, 70, 10, 20, 622, 90},
        {1, 104, 12, 134, 11, 56, 22, 86},
        {9, 89, 16, 107, 19, 41, 26, 59},
        {269, 104, 280, 134, 279, 56, 290, 86},
    };
    EXPECT_EQ(calls, expected);

    view->clearKeys();
    EXPECT_FALSE(view->isKeyDown(21));
    RecordingDrawDevice cleared;
    PianoRecordingContext clearedContext(&cleared);
    view->drawWithContext(&clearedContext);
    EXPECT_EQ(cleared.callsNamed("drawBitmap").size(), 1u);
}

TEST_F(VlKeyboardViewTest, PressingPlaysTheKeyAndGlidingMovesTheNote)
{
    VlKeyboardView* view = makeKeyboard(&player);
    press(view, UPoint(5, 10), 0, {UPoint(6, 10), UPoint(30, 45)}, 40);
    EXPECT_EQ(player.log, (std::vector<std::string>{"on 21 41", "off 21 0", "on 24 127", "off 24 0"}));
    EXPECT_EQ(view->getPlayedKey(), 24);
    EXPECT_EQ(view->getPlayedVelocity(), 127);

    // Without a player the keyboard only shows.
    VlKeyboardView* silent = makeKeyboard(nullptr);
    player.log.clear();
    press(silent, UPoint(5, 10), 0, {}, 20);
    EXPECT_TRUE(player.log.empty());
    EXPECT_EQ(silent->getPlayedKey(), -1);
}

TEST_F(VlKeyboardViewTest, TestRunsHoldTheThreadUntilTheScriptedRelease)
{
    VlKeyboardView* view = makeKeyboard(&player);
    // Two empty rounds of 500 ms, then one key per 500 ms at velocity 127.
    const uint64_t start = PlatformClock::manualNanos();
    press(view, UPoint(300, 10), kPianoScriptCommand, {}, 2300);
    EXPECT_EQ(player.log,
              (std::vector<std::string>{"on 0 127", "off 0 0", "on 1 127", "off 1 0", "on 2 127", "off 2 0"}));
    EXPECT_GE(PlatformClock::manualNanos() - start, 2500ull * 1000000ull) << "the waits move the manual clock";

    // With option too: eleven velocities per key, 150 ms each, after two
    // empty rounds of 150 ms.
    player.log.clear();
    press(view, UPoint(300, 10), kPianoScriptCommand | kPianoScriptOption, {}, 2050);
    std::vector<std::string> expected;
    for (int32_t velocity : {1, 12, 25, 38, 50, 63, 76, 88, 101, 114, 127})
    {
        expected.push_back("on 0 " + std::to_string(velocity));
        expected.push_back("off 0 0");
    }
    expected.push_back("on 1 1");
    expected.push_back("off 1 0");
    EXPECT_EQ(player.log, expected);
}
