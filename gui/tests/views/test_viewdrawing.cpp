// View drawing and invalidation: which children draw, in which
// coordinates, what a redraw does, hilite and enabling, and a view tree
// drawn through ports into a window's pixels.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/geometry/upolygon.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

using viewtest::describe;

namespace
{

// Logs its background and content draws ("name bg r", "name draw r") and
// fills its top-left 5 x 5 pixels through its own port.
class PaintingView : public UView
{
public:
    // Keeps a reference to the caller's vector, so entries from several views interleave in one
    // record and show their drawing order. The vector has to outlive every view built on it.
    PaintingView(const FTypes::Rect& frame, const char* name, std::vector<std::string>& log)
        : UView(frame, name), log(log)
    {
    }
    // Returns true without painting or calling the base, so a fill recorded on the device can't
    // come from this background step.
    bool drawBackground(const FTypes::Rect& r) override
    {
        log.push_back(std::string(getName().text()) + " bg " + describe(r));
        return true;
    }
    bool draw(const FTypes::Rect& r) override
    {
        log.push_back(std::string(getName().text()) + " draw " + describe(r));
        // The port stays open until the function returns, which is after the base call has run.
        // The fill is given in the view's own coordinates, so the place the device records shows
        // where those coordinates begin.
        UDrawPort port(this);
        port.fillRect(URect(0, 0, 5, 5));
        return UView::draw(r);
    }

    std::vector<std::string>& log;
};

// A view whose client area is inset by a 2-pixel border.
class BorderedView : public PaintingView
{
public:
    using PaintingView::PaintingView;
    void updateSize() override
    {
        const URect& frame = getRect();
        // The client rectangle is relative to the frame's own corner, not to the parent. A frame
        // of (10, 10, 60, 60) gives (2, 2, 48, 48), which is 46 pixels each way.
        setSizeRect(FTypes::Rect(2, 2, frame.right - frame.left - 2, frame.bottom - frame.top - 2));
    }
};

// A 400 x 400 window stand-in drawing on a recording device.
struct DrawScene
{
    DrawScene() : device(CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice))
    {
        // Both members are ready here: the device comes from the initializer list and the root
        // from its default initializer, in the order they are declared.
        root->setDrawDevice(device.get());
    }
    // A destructor's body runs before the members are destroyed, so the root is released while the
    // device and the log still exist.
    ~DrawScene() { root->release(); }

    // The parent can be any view, so scenes can nest. The new view is returned raw for further
    // calls such as hide().
    PaintingView* add(UView* parent, const FTypes::Rect& frame, const char* name)
    {
        PaintingView* view = new PaintingView(frame, name, log);
        parent->addChild(view);
        return view;
    }

    CmRef<RecordingDrawDevice> device;
    viewtest::RecordingRoot* root = new viewtest::RecordingRoot;
    std::vector<std::string> log;
};

}  // namespace

TEST(ViewDrawing, DrawsOnlyShownChildrenThatMeetTheUpdate)
{
    DrawScene scene;
    scene.add(scene.root, FTypes::Rect(10, 10, 50, 50), "shown");
    scene.add(scene.root, FTypes::Rect(10, 10, 50, 50), "hidden")->hide();
    // Its left edge is 50, the same as the right edge of the update rectangle. Right edges are
    // exclusive, so the two share no pixel and the view must not draw.
    scene.add(scene.root, FTypes::Rect(50, 10, 90, 50), "touching");
    PaintingView* closed = scene.add(scene.root, FTypes::Rect(0, 0, 40, 40), "closed");
    closed->hide();
    // This one is not hidden itself; its hidden parent has to keep it from drawing.
    scene.add(closed, FTypes::Rect(0, 0, 10, 10), "inner");
    EXPECT_TRUE(scene.root->draw(FTypes::Rect(0, 0, 50, 50)));
    // The update arrives shifted and clipped: 0 to 50 in the root is -10 to 40 in a view at 10,
    // cut to 0 to 40.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"shown bg 0,0,40,40", "shown draw 0,0,40,40"}));
    // The root's port gives the device its clip back.
    EXPECT_EQ(scene.device->callsNamed("setClipRect").back().arguments,
              (std::vector<int32_t>{-32768, -32768, 32767, 32767}));
}

TEST(ViewDrawing, BorderedViewGivesChildrenItsClientCoordinates)
{
    DrawScene scene;
    BorderedView* framed = new BorderedView(FTypes::Rect(10, 10, 60, 60), "framed", scene.log);
    scene.root->addChild(framed);
    scene.add(framed, FTypes::Rect(0, 0, 20, 20), "child");
    scene.root->draw(FTypes::Rect(0, 0, 400, 400));
    // The background gets the whole frame, 50 x 50, while the content gets the client area, 50 - 2
    // - 2 = 46. The child appears after its parent has drawn.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"framed bg 0,0,50,50", "framed draw 0,0,46,46", "child bg 0,0,20,20",
                                                   "child draw 0,0,20,20"}));
    // The child's local (0, 0) lies at (2, 2) of its parent's frame.
    const std::vector<RecordingDrawDevice::Call> fills = scene.device->callsNamed("fillRect");
    // One fill for each view's draw(). An assertion, because the next lines index both entries.
    ASSERT_EQ(fills.size(), 2u);
    // Frame corner 10 plus border 2 gives 12, and the 5-pixel fill ends at 17. The child sits at
    // the client origin and so fills the same pixels.
    EXPECT_EQ(fills[0].arguments, (std::vector<int32_t>{12, 12, 17, 17}));
    EXPECT_EQ(fills[1].arguments, (std::vector<int32_t>{12, 12, 17, 17}));
}

TEST(ViewDrawing, RedrawDrawsAtOnceOrInvalidatesWhenDeferred)
{
    // The flag lets one window go through both paths, so the same view and rectangle can be
    // compared drawn at once and deferred.
    class Window : public viewtest::RecordingRoot
    {
    public:
        bool isDrawingDeferred() override { return deferred; }
        bool deferred = false;
    };
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    Window* window = new Window;
    window->setDrawDevice(device.get());
    std::vector<std::string> log;
    PaintingView* view = new PaintingView(FTypes::Rect(30, 40, 130, 140), "view", log);
    window->addChild(view);

    EXPECT_TRUE(view->redrawRect(FTypes::Rect(0, 0, 10, 10)));
    // No "bg" entry: this redraw does not call the view's drawBackground().
    EXPECT_EQ(log, (std::vector<std::string>{"view draw 0,0,10,10"}));
    // Guards the index below. Entry 0 is the erase, since the view's own 5 x 5 fill comes after
    // it.
    ASSERT_FALSE(device->callsNamed("fillRect").empty());
    // The erase fills with the window's background brush.
    EXPECT_EQ(device->callsNamed("fillRect")[0].arguments, (std::vector<int32_t>{30, 40, 40, 50}));

    window->deferred = true;
    // Emptying both records leaves nothing but what the next call adds.
    window->invalidated.clear();
    log.clear();
    EXPECT_TRUE(view->redrawRect(FTypes::Rect(0, 0, 10, 10)));
    EXPECT_TRUE(log.empty());
    // The local rectangle is reported in window coordinates: 0 to 10 becomes 30 to 40 across and
    // 40 to 50 down.
    EXPECT_EQ(window->invalidated, (std::vector<std::string>{"30,40,40,50"}));
    // A hidden view neither draws nor invalidates.
    view->hide();
    // Cleared after hide(), so that anything hiding itself records is not counted against the
    // redraw.
    window->invalidated.clear();
    window->deferred = false;
    // Having nothing to draw still counts as success. Deferral is off again here, so both the log
    // and the invalidation list have to be checked.
    EXPECT_TRUE(view->redrawRect(FTypes::Rect(0, 0, 10, 10)));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(window->invalidated.empty());
    window->release();
}

TEST(ViewDrawing, HiliteAndEnablingInvalidateOnlyOnAChange)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(UView* view);
        const char* invalidated;
    };
    const Case cases[] = {
        {"hilite", [](UView* view) { view->setHilite(true); }, "30,40,130,140"},
        {"disable", [](UView* view) { view->enable(false); }, "30,40,130,140"},
        {"hover", [](UView* view) { view->setMouseOver(true); }, "30,40,130,140"},
    };
    for (const Case& c : cases)
    {
        viewtest::RecordingRoot* root = new viewtest::RecordingRoot;
        UView* view = new UView(FTypes::Rect(30, 40, 130, 140));
        root->addChild(view);
        // Drops whatever adding the child recorded, so the list compared below starts empty.
        root->invalidated.clear();
        c.change(view);
        // The same change a second time. One expected entry for two calls proves that setting a
        // state the view already has invalidates nothing.
        c.change(view);
        EXPECT_EQ(root->invalidated, (std::vector<std::string>{c.invalidated})) << c.name;
        root->release();
    }
}

TEST(ViewDrawing, TreeDrawsThroughPortsIntoTheWindowPixels)
{
    FixtureFonts fonts;
    viewtest::FakePlatform platform;
    viewtest::FakeWindows windows;
    std::vector<std::string> log;

    class Shapes : public UView
    {
    public:
        Shapes(const FTypes::Rect& frame, std::vector<std::string>& clicks) : UView(frame), clicks(clicks) {}
        // Ignores the update rectangle and paints everything, without calling the base.
        bool draw(const FTypes::Rect&) override
        {
            UDrawPort port(this);
            port.setBrush(UBrush::UBrushNamed(UColor::kBlack));
            port.fillRect(URect(0, 0, 40, 30));
            port.setPen(UPen(UColor::UColorFromRGB24(0x2060C0)));
            port.frameEllipse(URect(45, 0, 85, 30));
            UPolygon triangle;
            triangle.moveTo(FTypes::Point(90, 30));
            triangle.addPoint(FTypes::Point(110, 0));
            triangle.addPoint(FTypes::Point(130, 30));
            port.fillPolygon(triangle);
            return true;
        }
        bool onMouseDown(const FTypes::Point& where) override
        {
            clicks.push_back("shapes " + std::to_string(where.x) + "," + std::to_string(where.y));
            return true;
        }
        std::vector<std::string>& clicks;
    };
    class Label : public UView
    {
    public:
        using UView::UView;
        bool draw(const FTypes::Rect&) override
        {
            UDrawPort port(this);
            port.setFont(UFont::UFontWithId(FixtureFonts::idOf("DejaVu Sans"), "DejaVu Sans", 14, 0, 0, 1.0f));
            port.drawText("Orvelune", UPoint(0, 16));
            return true;
        }
    };
    class Picture : public UView
    {
    public:
        // Keeps the bare pointer and never releases it, so the bitmap must outlive the view. Here
        // it is a local declared before the window.
        Picture(const FTypes::Rect& frame, UBitmap* bitmap) : UView(frame), bitmap(bitmap) {}
        bool draw(const FTypes::Rect&) override
        {
            UDrawPort port(this);
            port.drawBitmapAt(bitmap, UPoint(0, 0), 0);
            return true;
        }
        UBitmap* bitmap;
    };

    // A 16 x 16 chequered picture.
    UDIBitmap picture(UPoint(16, 16), 32);
    {
        // The inner block ends the painter before the picture is put to use.
        UOffscreen painter(&picture);
        painter.setBrush(UBrush::UBrushNamed(UColor::kWhite));
        painter.fillRect(URect(0, 0, 16, 16));
        painter.setBrush(UBrush::UBrushNamed(UColor::kBlack));
        // Rows of squares are 4 pixels high. The start column is 0 for y = 0 and 8, and 4 for y =
        // 4 and 12, and a step of 8 skips every other square. So (0, 0) is black and (4, 0) stays
        // white.
        for (int32_t y = 0; y < 16; y += 4)
            for (int32_t x = (y / 4) % 2 * 4; x < 16; x += 8)
                painter.fillRect(URect(x, y, x + 4, y + 4));
    }

    viewtest::RecordingRoot* window = new viewtest::RecordingRoot(FTypes::Rect(0, 0, 200, 120));
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 200, 120});
    // Ties the root view to its native window, before the screen and the ports below are made for
    // that view.
    windows.windows[window] = native;
    window->addChild(new Label(FTypes::Rect(10, 10, 190, 34)));
    window->addChild(new Shapes(FTypes::Rect(10, 50, 150, 80), log));
    window->addChild(new Picture(FTypes::Rect(160, 50, 176, 66), &picture));
    {
        UScreen* screen = new UScreen(window, nullptr);
        {
            // This port has its own block, so it is closed before window->draw() lets the children
            // open theirs. The white fill gives untouched pixels a known value.
            UDrawPort port(window);
            port.setBrush(UBrush::UBrushNamed(UColor::kWhite));
            port.fillRect(URect(0, 0, 200, 120));
        }
        window->draw(FTypes::Rect(0, 0, 200, 120));
        screen->release();
    }

    cairo_surface_t* surface = native->getSurface();
    auto pixel = [surface](int32_t x, int32_t y)
    {
        // The stride is in bytes and may exceed the row's pixel data, so the row is found through
        // the byte pointer before x indexes 32-bit pixels.
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    };
    const uint32_t white = pixel(199, 119);  // the window's background
    EXPECT_EQ(pixel(10, 50), 0xFF000000u);   // the shapes' black box at (10, 50)
    // The last pixel of the 40 x 30 box: 10 + 39 and 50 + 29. The next check looks one pixel
    // further out on the diagonal.
    EXPECT_EQ(pixel(49, 79), 0xFF000000u);
    EXPECT_EQ(pixel(50, 80), white);
    EXPECT_EQ(pixel(160, 50), 0xFF000000u);  // the picture's black corner square
    // Four columns on, in the second square of the picture's first row, which was left white.
    EXPECT_NE(pixel(164, 50), 0xFF000000u);

    // A scripted primary click lands in the shapes view, in its coordinates.
    EXPECT_TRUE(window->onMouseDown(FTypes::Point(25, 60)));
    // 25 - 10 = 15 and 60 - 50 = 10, from the view's frame corner at (10, 50).
    EXPECT_EQ(log, (std::vector<std::string>{"shapes 15,10"}));
    // The views go first, then the native window they drew into. The log and the picture are
    // locals and are still alive here.
    window->release();
    PlatformWindow::dispose(native);
}
