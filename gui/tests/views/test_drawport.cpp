// The draw port on the recording device, the integer transform and the
// window's screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/geometry/upolygon.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "gui/views/utransform2d.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/utransparentwindow.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

using viewtest::describe;

namespace
{

// Gives "x,y", so one comparison covers both coordinates and a failure prints them.
std::string pointText(const FTypes::Point& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A 400 x 400 window stand-in drawing on a recording device, with one child
// at (30, 40) of 100 x 100.
struct PortScene
{
    PortScene() : device(CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice))
    {
        root->setDrawDevice(device.get());
        child = new UView(FTypes::Rect(30, 40, 130, 140));
        root->addChild(child);
    }
    // The child is left to the root it was added to. The device member is destroyed after this
    // body has run, so it outlives the root that draws on it.
    ~PortScene() { root->release(); }

    std::vector<int32_t> lastClip() const
    {
        std::vector<RecordingDrawDevice::Call> clips = device->callsNamed("setClipRect");
        // Calling back() on an empty vector is undefined, so a missing clip call yields an empty
        // result that simply fails the comparison.
        return clips.empty() ? std::vector<int32_t>{} : clips.back().arguments;
    }

    CmRef<RecordingDrawDevice> device;
    viewtest::RecordingRoot* root = new viewtest::RecordingRoot;
    UView* child;
};

}  // namespace

TEST(DrawPort, MapsViewCoordinatesToTheDevice)
{
    PortScene scene;
    UDrawPort port(scene.child);
    EXPECT_EQ(port.getDevice(), scene.device.get());
    // The child's corner is added to each edge: 0,0,10,10 becomes 30,40,40,50.
    port.fillRect(URect(0, 0, 10, 10));
    port.drawText("Ab", UPoint(1, 2));
    // Passed on without the offset, unlike the position given to drawText: the device receives
    // 3,4, not 33,44.
    port.move(UPoint(3, 4));
    port.fillRoundRect(URect(0, 0, 5, 5), 7);
    // Nothing is asserted about this call; it only has to return when given a null bitmap.
    port.drawBitmap(nullptr, URect(1, 1, 2, 2), URect(0, 0, 4, 4), 0);
    EXPECT_EQ(scene.device->callsNamed("fillRect")[0].arguments, (std::vector<int32_t>{30, 40, 40, 50}));
    EXPECT_EQ(scene.device->callsNamed("drawText")[0].arguments, (std::vector<int32_t>{31, 42}));
    EXPECT_EQ(scene.device->callsNamed("move")[0].arguments, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(scene.device->callsNamed("fillRoundRect")[0].arguments, (std::vector<int32_t>{30, 40, 35, 45, 7}));

    // Line segments are rewritten in place; polygons are drawn from a copy.
    int32_t segments[4] = {0, 0, 10, 0};
    // The 4 counts integers, here two points. The array holds device coordinates afterwards, so
    // passing it again would add the offset a second time.
    port.drawLineSegments(segments, 4);
    EXPECT_EQ(std::vector<int32_t>(segments, segments + 4), (std::vector<int32_t>{30, 40, 40, 40}));
    UPolygon polygon;
    polygon.moveTo(FTypes::Point(1, 1));
    polygon.addPoint(FTypes::Point(5, 1));
    // The device sees 1 + 30 = 31 as the first coordinate, while the caller's polygon still starts
    // at 1 and can be drawn again.
    port.framePolygon(polygon);
    EXPECT_EQ(polygon.getPoint(0).x, 1);
    EXPECT_EQ(polygon.getPoint(1).x, 5);
    EXPECT_EQ(scene.device->callsNamed("framePolygon")[0].arguments[0], 31);

    // A scale of 2 doubles coordinates and the font size; the clip maps back.
    port.scaleBy(UPoint(2, 2));
    UPoint scale;
    port.getScale(scale);
    EXPECT_EQ(scale.x, 2);
    // Scaling comes before the offset: 1 * 2 + 30 = 32 and 2 * 2 + 30 = 34 across, 42 and 44 down.
    port.fillRect(URect(1, 1, 2, 2));
    EXPECT_EQ(scene.device->callsNamed("fillRect")[1].arguments, (std::vector<int32_t>{32, 42, 34, 44}));
    UFont font;
    port.setFont(font);
    EXPECT_EQ(scene.device->getFont().getSize(), 24);
}

TEST(DrawPort, ClipsToTheVisibleAreaAndGivesTheClipBack)
{
    PortScene scene;
    URect before;
    // Taken before a port exists, to compare with the clip after the port's destructor has run at
    // the end of the inner block.
    scene.device->getClipRect(before);
    {
        UDrawPort port(scene.child);
        EXPECT_EQ(scene.lastClip(), (std::vector<int32_t>{30, 40, 130, 140}));
        // A request larger than the view is cut to the view's own area, so the device gets the
        // same rectangle that the constructor had set.
        port.setClipRect(URect(-100, -100, 1000, 1000));
        EXPECT_EQ(scene.lastClip(), (std::vector<int32_t>{30, 40, 130, 140}));
        port.setClipRect(URect(5, 5, 20, 20));
        URect clip;
        // The clip is reported in view coordinates: the device holds 35,45,50,60, and taking off
        // the child's corner gives 5,5,20,20.
        port.getClipRect(clip);
        EXPECT_EQ(describe(clip), "5,5,20,20");
    }
    URect after;
    scene.device->getClipRect(after);
    EXPECT_EQ(describe(after), describe(before));

    // A view partly outside its window is limited to what shows.
    UView* edge = new UView(FTypes::Rect(350, 350, 450, 450));
    scene.root->addChild(edge);
    {
        UDrawPort port(edge);
        // The view reaches to 450 but the window ends at 400, so the port starts with the visible
        // 50 x 50 corner.
        EXPECT_EQ(scene.lastClip(), (std::vector<int32_t>{350, 350, 400, 400}));
        // A child port never leaves its parent port's clip.
        UView* inner = new UView(FTypes::Rect(0, 0, 100, 100));
        edge->addChild(inner);
        port.setClipRect(URect(0, 0, 20, 20));
        // Built after the parent port's clip is set, because the constructor takes that clip into
        // account: 350 + 20 = 370 bounds the inner view too. Being declared last, this port is
        // destroyed first, so the clips are given back from the inside out.
        UDrawPort innerPort(inner);
        EXPECT_EQ(scene.lastClip(), (std::vector<int32_t>{350, 350, 370, 370}));
    }
}

TEST(DrawPort, ClientAreaIsEnteredOnceAndLeftOnlyAfterEntering)
{
    PortScene scene;
    // A 2-pixel border: the size rectangle is inset in the frame.
    class Bordered : public UView
    {
    public:
        using UView::UView;
        void updateSize() override
        {
            // For the 50 x 50 frame below this gives 2,2,48,48, which lies at 12,12,58,58 in the
            // window.
            setSizeRect(FTypes::Rect(2, 2, getRect().right - getRect().left - 2, getRect().bottom - getRect().top - 2));
        }
    };
    Bordered* framed = new Bordered(FTypes::Rect(10, 10, 60, 60));
    framed->updateSize();
    scene.root->addChild(framed);
    framed->updateSize();
    // The port starts at the inset corner (12, 12). Going by the recorded rectangles, entering
    // moves the origin out to the frame's corner (10, 10) and widens the clip to the whole frame;
    // leaving reverses both.
    UDrawPort port(framed);
    port.leaveClientArea();  // not entered: nothing
    port.fillRect(URect(0, 0, 1, 1));
    port.enterClientArea();
    // Entering does not nest: this second call changes nothing, and the single leave below is
    // enough to return to the inset.
    port.enterClientArea();
    port.fillRect(URect(0, 0, 1, 1));
    EXPECT_EQ(scene.lastClip(), (std::vector<int32_t>{10, 10, 60, 60}));
    port.leaveClientArea();
    port.fillRect(URect(0, 0, 1, 1));
    const std::vector<RecordingDrawDevice::Call> fills = scene.device->callsNamed("fillRect");
    // Checked before the calls are indexed. A missing fill ends the test here instead of reading
    // past the vector.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].arguments, (std::vector<int32_t>{12, 12, 13, 13}));
    EXPECT_EQ(fills[1].arguments, (std::vector<int32_t>{10, 10, 11, 11}));
    EXPECT_EQ(fills[2].arguments, (std::vector<int32_t>{12, 12, 13, 13}));
    EXPECT_EQ(scene.lastClip(), (std::vector<int32_t>{12, 12, 58, 58}));
}

TEST(DrawPort, PenBrushAndEraseGoToTheDevice)
{
    PortScene scene;
    UDrawPort port(scene.child);
    UPen pen(UColor::UColorFromRGB24(0x102030));
    pen.setAlpha(0.5f);
    pen.setAntialiased(true);
    port.setPen(pen);
    EXPECT_FLOAT_EQ(scene.device->getPen().getAlpha(), 0.5f);
    // Replaces the whole pen, not just its color: the alpha of 0.5 and the antialiasing set above
    // fall back to 1 and off.
    port.setPenNamedColor(UColor::kWhite);
    EXPECT_FLOAT_EQ(scene.device->getPen().getAlpha(), 1.0f);
    EXPECT_FALSE(scene.device->getPen().isAntialiased());
    EXPECT_EQ(scene.device->getPen().getColor().getRGB24(), 0xFFFFFFu);
    // Erasing is a fill with the background color, here the root's, seen through a port on the
    // child. The brush used for it is still the device's current one afterwards.
    port.eraseRect(URect(0, 0, 2, 2));
    EXPECT_EQ(scene.device->callsNamed("fillRect").back().arguments, (std::vector<int32_t>{30, 40, 32, 42}));
    EXPECT_EQ(scene.device->getBrush().getColor().getRGB24(), scene.root->getBackground()->getColor().getRGB24());
}

TEST(DrawPort, WithoutDeviceDrawsNothingAndIsNeverCloned)
{
    UView* loose = new UView(FTypes::Rect(0, 0, 10, 10));
    {
        // This view has no parent or window to supply a device. Drawing calls must then return
        // quietly and measuring gives 0. The inner block ends the port before its view is
        // released.
        UDrawPort port(loose);
        EXPECT_EQ(port.getDevice(), nullptr);
        port.fillRect(URect(0, 0, 5, 5));
        port.setPenNamedColor(3);
        EXPECT_EQ(port.getTextWidth("abc"), 0);
        EXPECT_EQ(port.clone(), nullptr);
    }
    loose->release();
}

// A view of one window drawing on the overlay over a view of that window:
// the port maps by the view's place in its window less the window place of
// the overlay owner's parent. Over a window (no parent) nothing is taken
// off; over a view inside a container that lies away from the window's
// corner, the container's place is.
TEST(DrawPort, OnAnOverlaysDeviceTheOffsetLeavesOutWhereTheOwnersParentLies)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    // Made before the window and deleted after it is disposed of, so a controller exists for the
    // window's whole life.
    auto* controller = new UController;
    auto* window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "doc");
    window->show();
    auto* container = new UView(FTypes::Rect(20, 30, 220, 180));
    window->addChild(container);
    auto* owner = new UView(FTypes::Rect(5, 7, 105, 87));
    container->addChild(owner);
    // Places the drawn view at (100 + 30, 20 + 40) = (130, 60) in the window, the starting point
    // for the expected offsets.
    auto* holder = new UView(FTypes::Rect(100, 20, 180, 90));
    window->addChild(holder);
    auto* drawn = new UView(FTypes::Rect(30, 40, 70, 70));
    holder->addChild(drawn);
    const struct
    {
        const char* what;
        UView* over;
        FTypes::Point ownerParent;
    } rows[] = {
        {"over the window", window, {0, 0}},
        {"over a view in a container at (20, 30)", owner, {20, 30}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        UTransparentWindow* overlay = UTransparentWindow::UTransparentWindowOver(row.over, 0);
        overlay->show();
        FTypes::Point origin(0, 0);
        CmObject* screen = overlay->getDrawDevice(origin);
        ASSERT_NE(screen, nullptr);
        holder->setDrawDevice(screen);
        // The holder keeps the device from here on, so the reference returned by getDrawDevice can
        // go. The pointer stays good for the comparison below until the holder's device is reset.
        screen->release();
        {
            // The device was set on the holder, not on this view; the port finds it through the
            // parent.
            UDrawPort port(drawn);
            ASSERT_EQ(port.getDevice(), screen);
            // Over the window the offset is the full (130, 60). Over the view in the container it
            // is (130 - 20, 60 - 30) = (110, 30).
            EXPECT_EQ(port.getTransform().offsetX, 130 - row.ownerParent.x);
            EXPECT_EQ(port.getTransform().offsetY, 60 - row.ownerParent.y);
        }
        // Detached before the overlay is released, so the holder does not keep drawing on the
        // screen of an overlay that is gone.
        holder->setDrawDevice(nullptr);
        overlay->release();
    }
    window->dispose();
    delete controller;
}

TEST(Transform2D, MapsForwardAndBack)
{
    struct Case
    {
        FTypes::Point offset;
        int32_t scale;
        FTypes::Point in, forward, inverse;
    };
    // Forward multiplies first and then adds the offset: with scale 2 and offset (5, -3), the
    // point (10, 10) goes to (20 + 5, 20 - 3) = (25, 17).
    const Case cases[] = {
        {{5, -3}, 1, {10, 10}, {15, 7}, {5, 13}},
        {{5, -3}, 2, {10, 10}, {25, 17}, {0, 8}},  // inverse: x / 2 - offset
        {{0, 0}, 2, {-3, 3}, {-6, 6}, {-1, 1}},    // truncated toward zero
    };
    for (const Case& c : cases)
    {
        UTransform2D transform(c.offset);
        transform.setScale(c.scale, c.scale);
        FTypes::Point forward = c.in;
        transform.forwardPoint(forward);
        EXPECT_EQ(pointText(forward), pointText(c.forward));
        FTypes::Point inverse = c.in;
        transform.inversePoint(inverse);
        EXPECT_EQ(pointText(inverse), pointText(c.inverse));
    }
    UTransform2D transform(FTypes::Point(5, -3));
    FTypes::Point point(10, 10);
    // Both calls change the point in place, and forwardPoint returns that same point. It goes to
    // (15, 7) and back, so the result is read from the variable itself.
    transform.inversePoint(transform.forwardPoint(point));
    EXPECT_EQ(pointText(point), "10,10");
    FTypes::Rect rect(0, 0, 4, 4);
    // A new transform has scale 1, so the corners are only shifted: 0 + 5, 0 - 3, 4 + 5, 4 - 3.
    transform.forwardRect(rect);
    EXPECT_EQ(describe(rect), "5,-3,9,1");
    CmRef<UTransform2D> copy = CmRef<UTransform2D>::adopt(static_cast<UTransform2D*>(transform.clone()));
    EXPECT_EQ(copy->offsetY, -3);
}

TEST(Screen, IdleScreensLiveUntilFlushedAndGivenContextsAreNeverEnded)
{
    viewtest::FakePlatform platform;
    viewtest::FakeWindows windows;
    viewtest::RecordingRoot* window = new viewtest::RecordingRoot(FTypes::Rect(0, 0, 20, 20));
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 20, 20});
    // Ties the view to its native window for the screens made below. The test owns the native
    // window and disposes of it itself.
    windows.windows[window] = native;

    // Set before the screen is constructed: the idle list already counts it right after
    // construction.
    platform.idlePass = true;
    UScreen* screen = new UScreen(window, nullptr);
    EXPECT_TRUE(screen->ownsContext());
    EXPECT_EQ(window->getOwnDrawDevice(), screen);
    EXPECT_EQ(UScreen::getIdleScreenCount(), 1);
    screen->release();  // the idle list keeps it
    EXPECT_EQ(window->getOwnDrawDevice(), screen);
    // Drops the list's reference, the last one left. The screen closes and the window forgets it,
    // so the screen pointer must not be used until it is assigned again.
    UScreen::flushIdleScreens();
    EXPECT_EQ(UScreen::getIdleScreenCount(), 0);
    EXPECT_EQ(window->getOwnDrawDevice(), nullptr);

    // Outside an idle pass a screen closes with its last reference.
    platform.idlePass = false;
    screen = new UScreen(window, nullptr);
    EXPECT_EQ(UScreen::getIdleScreenCount(), 0);
    screen->release();
    EXPECT_EQ(window->getOwnDrawDevice(), nullptr);

    // A context from a draw event is only saved and restored.
    PlatformGraphicsContext* context = native->beginDrawing();
    // A context passed in stays the caller's: the screen reports that it does not own it, and the
    // test itself pairs beginDrawing with endDrawing.
    screen = new UScreen(window, context);
    EXPECT_FALSE(screen->ownsContext());
    screen->setBrushNamedColor(0);
    screen->fillRect(URect(0, 0, 4, 4));
    screen->release();
    context->fillRect(0, 0, 1, 1);  // still usable
    native->endDrawing(context);

    // The window may go first: its screen forgets it.
    screen = new UScreen(window, nullptr);
    // The window's last reference goes while its screen is still open. Both the fill and the
    // screen's own closing must then manage without the window.
    window->release();
    screen->fillRect(URect(0, 0, 1, 1));
    screen->release();
    // Comes last because the screens drew on this native window; it has to outlive both the view
    // and the final screen.
    PlatformWindow::dispose(native);
}
