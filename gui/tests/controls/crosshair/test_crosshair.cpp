// The cross-hair cursor: line areas, moves that erase and draw only what
// changed, the band pieces redrawn on an erase, the mask-width value and a
// cross-hair view following the mouse in a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/controls/crosshair/ccursorwidthvalue.h"
#include "gui/controls/crosshair/ucrosshaircursor.h"
#include "gui/controls/crosshair/ucrosshairview.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/preferences/crosshairsettings.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/windows/platformscreens.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using Rect = FTypes::Rect;

// Records the areas handed to invalidateRect ("inval") and draws the
// cross-hair's part of each at once on the recording device, as a window's
// update pass would.
class RecordingView : public UView
{
public:
    RecordingView() : UView(Rect(0, 0, 100, 80))
    {
        device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
        setDrawDevice(device.get());
    }
    bool invalidateRect(const Rect& rect) override
    {
        log.push_back(describe("inval", rect));
        if (cursor)
            cursor->draw(rect);
        return true;
    }
    static std::string describe(const char* what, const Rect& r)
    {
        return std::string(what) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }

    CmRef<RecordingDrawDevice> device;
    UCrossHairCursor* cursor = nullptr;
    std::vector<std::string> log;
};

// The rectangles a device received through name, as "l,t,r,b".
std::vector<std::string> rects(const RecordingDrawDevice& device, const char* name)
{
    std::vector<std::string> out;
    for (const auto& call : device.callsNamed(name))
        out.push_back(RecordingView::describe(
                          "", Rect(call.arguments[0], call.arguments[1], call.arguments[2], call.arguments[3]))
                          .substr(1));
    return out;
}

struct SettingsGuard
{
    ~SettingsGuard() { CrossHairSettings::reset(); }
};

TEST(CrossHairCursor, AFreshProcessHasTheStartSettings)
{
    EXPECT_FALSE(UCrossHairCursor::isEnabled());
    EXPECT_EQ(UCrossHairCursor::getMaskWidth(), 2);
    EXPECT_EQ(UCrossHairCursor::getMaskColor(), 0xFFFFFFu);
    EXPECT_EQ(UCrossHairCursor::getLineColor(), 0x000000u);
    EXPECT_EQ(UCrossHairCursor::getLineStyle(), 2);

    SettingsGuard guard;
    const struct
    {
        int32_t set;
        int32_t kept;
    } widths[] = {{0, 0}, {3, 3}, {4, 3}, {2147483647, 3}, {-5, 0}};
    for (const auto& w : widths)
    {
        CrossHairSettings::setMaskWidth(w.set);
        EXPECT_EQ(UCrossHairCursor::getMaskWidth(), w.kept) << w.set;
    }
}

TEST(CrossHairCursor, LineAreasFollowTheMaskWidth)
{
    SettingsGuard guard;
    RecordingView view;
    const struct
    {
        int32_t options;
        int32_t width;
        Rect horizontal;
        Rect vertical;
    } cases[] = {
        {0, 2, Rect(0, 28, 100, 34), Rect(8, 0, 14, 80)},
        {0, 0, Rect(0, 30, 100, 30), Rect(10, 0, 10, 80)},
        {UCrossHairCursor::kVerticalOnly, 3, Rect(0, 0, 0, 0), Rect(7, 0, 16, 80)},
    };
    for (const auto& c : cases)
    {
        CrossHairSettings::setMaskWidth(c.width);
        CmRef<UCrossHairCursor> cursor = CmRef<UCrossHairCursor>::adopt(new UCrossHairCursor(&view, c.options));
        cursor->applySettings();
        cursor->moveTo(FTypes::Point(10, 30));
        Rect horizontal, vertical;
        cursor->getLineRects(horizontal, vertical);
        EXPECT_TRUE(horizontal.equals(c.horizontal)) << c.width;
        EXPECT_TRUE(vertical.equals(c.vertical)) << c.width;
    }
}

TEST(CrossHairCursor, MovesEraseAndDrawOnlyTheLinesThatMove)
{
    RecordingView view;
    CmRef<UCrossHairCursor> cursor = CmRef<UCrossHairCursor>::adopt(new UCrossHairCursor(&view, 0));
    view.cursor = cursor.get();
    cursor->applySettings();  // mask width 2
    cursor->moveTo(FTypes::Point(10, 30));
    EXPECT_TRUE(view.log.empty());  // hidden: nothing to erase or draw
    cursor->show();
    EXPECT_EQ(view.log, (std::vector<std::string>{"inval 0,28,100,34", "inval 8,0,14,80"}));

    // Horizontally only: the vertical area, old and new, drawn at once; the
    // erase redraws the piece of the horizontal line that crossed the old
    // band, its ends snapped to even coordinates.
    view.log.clear();
    view.device->clearCalls();
    cursor->moveTo(FTypes::Point(21, 30));
    EXPECT_EQ(view.log, (std::vector<std::string>{"inval 8,0,14,80", "inval 19,0,25,80"}));
    const auto fills = rects(*view.device, "fillRect");
    ASSERT_GE(fills.size(), 1u);
    EXPECT_EQ(fills[0], "6,29,16,32");
    const auto lines = view.device->callsNamed("lineTo");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].arguments, (std::vector<int32_t>{6, 30, 16, 30}));

    // The same point does nothing; hiding invalidates both areas for later.
    view.log.clear();
    cursor->moveTo(FTypes::Point(21, 30));
    EXPECT_TRUE(view.log.empty());
    cursor->hide();
    EXPECT_EQ(view.log, (std::vector<std::string>{"inval 0,28,100,34", "inval 19,0,25,80"}));
}

TEST(CrossHairCursor, VerticalOnlyNeverTouchesTheHorizontalArea)
{
    RecordingView view;
    CmRef<UCrossHairCursor> cursor =
        CmRef<UCrossHairCursor>::adopt(new UCrossHairCursor(&view, UCrossHairCursor::kVerticalOnly));
    view.cursor = cursor.get();
    cursor->applySettings();
    cursor->moveTo(FTypes::Point(40, 50));
    cursor->show();
    cursor->moveTo(FTypes::Point(40, 60));
    cursor->hide();
    // Only full-height vertical areas are invalidated; a vertical move does
    // nothing at all.
    EXPECT_EQ(view.log, (std::vector<std::string>{"inval 38,0,44,80", "inval 38,0,44,80"}));
    for (const auto& call : view.device->callsNamed("fillRect"))
        EXPECT_EQ(call.arguments[3], 80);
}

TEST(CursorWidthValue, ShowsAndReadsTheBandWidthInPixels)
{
    CCursorWidthValue value;
    for (int32_t m : {1, 2, 3})
    {
        value.setValue(m);
        FString text;
        value.toString(text);
        EXPECT_EQ(std::string(text.text()), std::to_string(2 * m - 1));
    }
    const struct
    {
        const char* text;
        int32_t width;
    } entries[] = {{"4", 2}, {"0", 1}, {"5", 3}, {"99999999999", 3}, {"-3", 1}, {"x", 1}};
    for (const auto& e : entries)
    {
        value.fromString(e.text);
        EXPECT_EQ(value.getValue(), e.width) << e.text;
    }
}

// ----- a cross-hair view in a window ------------------------------------------------------

// Colours pass through 16 bits a channel: equal within one step a channel.
bool sameColor(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int32_t difference = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
        if (difference < -1 || difference > 1)
            return false;
    }
    return true;
}

class BackgroundView : public UView
{
public:
    explicit BackgroundView(const Rect& frame) : UView(frame) {}
    bool draw(const Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x6080A0)));
        port.fillRect(getClientRect());
        return UView::draw(update);
    }
};

TEST(CrossHairView, FollowsTheMouseInAWindow)
{
    SettingsGuard guard;
    UWindowHooks savedHooks = UWindowHooks::get();
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    UDocWindow* window = new UDocWindow(Rect(100, 100, 300, 250), 0, "cross-hair");
    window->show();
    window->setDeferDrawing(false);
    auto* view = new UCrossHairView(Rect(0, 0, 200, 150));
    view->addChild(new BackgroundView(Rect(0, 0, 200, 150)));
    window->addChild(view);
    CrossHairSettings::setMaskColor(0xFFFF00);
    CrossHairSettings::setLineStyle(0);
    view->getCrossHair()->applySettings();
    window->invalidate();
    window->redraw();

    // Enter, move, move: the band lies at the last position only.
    const FTypes::Point path[] = {{20, 20}, {60, 50}, {120, 90}};
    EXPECT_TRUE(view->onMouseEnter(path[0]));
    for (size_t i = 1; i < std::size(path); i++)
        EXPECT_TRUE(view->onMouseMove(path[i]));
    PlatformWindow* native = window->getNativeWindow();
    const uint32_t band = 0xFFFFFF00u;
    const uint32_t background = 0xFF6080A0u;
    auto pixel = [native](int32_t x, int32_t y) { return eventtest::pixelAt(native, x, y); };
    EXPECT_EQ(pixel(120, 10), 0xFF000000u);         // the vertical line
    EXPECT_PRED2(sameColor, pixel(121, 10), band);  // its band
    EXPECT_PRED2(sameColor, pixel(10, 91), band);   // horizontal band below the line
    EXPECT_PRED2(sameColor, pixel(61, 10), background);
    EXPECT_PRED2(sameColor, pixel(10, 51), background);
    EXPECT_PRED2(sameColor, pixel(21, 10), background);

    EXPECT_TRUE(view->onMouseLeave(path[2]));
    EXPECT_FALSE(view->getCrossHair()->isShown());
    window->invalidate();
    window->redraw();
    EXPECT_PRED2(sameColor, pixel(121, 10), background);

    window->dispose();
    UWindowHooks::get() = savedHooks;
}

}  // namespace
