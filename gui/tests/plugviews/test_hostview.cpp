// The host view: its host classes, the client it holds (references, idle,
// drawing and presses with or without the plug-in view interfaces), the
// drawing context's mapping onto the draw device, polygons, the scheme's
// answers, and one snapshot of a host's pane holding a toolkit view, an
// embedded component view and a host-view client's drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/drawing/ubrush.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/plugviews/udrawcontext.h"
#include "gui/plugviews/uhostpolygon.h"
#include "gui/plugviews/uhostview.h"
#include "gui/plugviews/uplugview.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/plugviews/plugcomponent.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "gui/views/udrawport.h"
#include "platform/events/platformclock.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using HostViewTest = plugviewtest::HostWindowTest;

// A host-view client that draws through a script and logs presses; it
// offers the plug-in view interfaces only when told to.
class Client : public IHostViewClient, public IPlugView2
{
public:
    explicit Client(bool offersPlugView) : offersPlugView(offersPlugView) {}
    virtual ~Client() = default;

    // One IPlugView2 pointer answers both plug-in view ids. A client made without them refuses
    // both, which is how the tests reach the host view's plain path.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        void* face = nullptr;
        // Each face is cast to its base before it goes into the void pointer, because the two
        // bases lie at different addresses and the offset cannot be applied afterwards. FUnknown
        // is reachable through both, so one path is fixed to give the object a single identity.
        if (iid == FUnknown::iid)
            face = static_cast<IHostViewClient*>(this);
        else if (offersPlugView && (iid == IPlugView::iid || iid == IPlugView2::iid))
            face = static_cast<IPlugView2*>(this);
        *object = face;
        // The output has already been set to null at this point, and no reference is taken for a
        // refusal.
        if (!face)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override
    {
        // The new count is copied first because the member is gone once the object has deleted
        // itself.
        const int32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }

    void draw(IDrawContext* context, const FTypes::Rect& update) override
    {
        // The update is logged even when there is no script. The check below matters because
        // calling an empty std::function throws.
        updates.push_back(update);
        if (script)
            script(context);
    }
    int32_t onMouseDown(int32_t x, int32_t y, int32_t modifiers) override
    {
        // A press at (3, 4) with modifiers 5 is logged as "3,4 5".
        presses.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(modifiers));
        return kResultOk;
    }

    int32_t attached(void*) override
    {
        log.push_back("attached");
        return kResultOk;
    }
    int32_t removed() override
    {
        log.push_back("removed");
        return kResultOk;
    }
    int32_t idle() override
    {
        ++idles;
        return kResultOk;
    }
    int32_t onWheel(float) override { return kResultOk; }
    int32_t onKeyDown(int8_t, int32_t, int32_t) override { return kResultOk; }
    int32_t onSize(FTypes::Rect* rect) override
    {
        sizes.push_back(*rect);
        return kResultOk;
    }
    int32_t onFocus(bool) override { return kResultOk; }
    // A fixed 90 x 60, so a view placed at (10, 20) is expected to become (10, 20, 100, 80) when
    // it takes over this size.
    int32_t getSize(FTypes::Rect* size) override
    {
        *size = FTypes::Rect(0, 0, 90, 60);
        return kResultOk;
    }
    int32_t setFrame(IPlugFrame*) override { return kResultOk; }
    int32_t onKeyUp(int8_t, int32_t, int32_t) override { return kResultOk; }

    bool offersPlugView;
    // The creator holds the first reference and has to release it; whatever the host view takes
    // comes on top.
    int32_t count = 1;
    std::function<void(IDrawContext*)> script;
    std::vector<FTypes::Rect> updates;
    std::vector<FTypes::Rect> sizes;
    std::vector<std::string> presses;
    std::vector<std::string> log;
    int idles = 0;
};

// The names of the recorded calls, from the first one on.
std::vector<std::string> callNames(const RecordingDrawDevice& device)
{
    std::vector<std::string> names;
    // The order is kept, so comparing with {"fillRect", "frameRect"} also checks that the fill
    // comes before the frame.
    for (const RecordingDrawDevice::Call& call : device.getCalls())
        names.push_back(call.name);
    return names;
}

TEST(HostViewClasses, FactoriesAnswerANewHostViewAndPolygonWithOneReference)
{
    // Registration has to run before any lookup by id. Tests can run alone or in another order, so
    // each one that needs the classes calls it.
    FHostClasses::runRegistrations();
    EXPECT_EQ(FHostClasses::countClasses(IHostView::iid.getBytes()), 1);
    EXPECT_EQ(FHostClasses::countClasses(IPolygon::iid.getBytes()), 1);

    FUnknown* made = FHostClasses::findClass(IHostView::iid.getBytes());
    ASSERT_NE(made, nullptr);
    // The casts take no reference, so the count of 1 checked below is the factory's own.
    UHostView* view = cmCast<UHostView>(castToClass(made, "CmObject"));
    ASSERT_NE(view, nullptr);
    // The factory hands out the IHostView face itself, which is what makes a static cast from its
    // FUnknown pointer to IHostView valid.
    EXPECT_EQ(made, static_cast<IHostView*>(view));
    EXPECT_EQ(view->getRefCount(), 1);
    EXPECT_TRUE(view->getRect().isEmpty());
    EXPECT_TRUE(view->isShown());
    EXPECT_NE(view->getFlags() & UView::kTakesSecondaryClick, 0u);
    // Every face is the same object, with a reference each.
    for (const FUID* iid : {&IHostView::iid, &IHostView2::iid, &IScheme::iid})
    {
        void* face = nullptr;
        ASSERT_EQ(made->queryInterface(*iid, &face), kResultOk);
        // One reference from the factory and one from the query; the release that follows brings
        // it back to 1 before the next face is asked for.
        EXPECT_EQ(view->getRefCount(), 2);
        static_cast<FUnknown*>(face)->release();
    }
    IScheme* scheme = nullptr;
    view->getScheme(scheme);
    EXPECT_EQ(scheme, static_cast<IScheme*>(view));
    // getScheme lends its pointer without adding a reference, unlike queryInterface, so the caller
    // must not release it.
    EXPECT_EQ(view->getRefCount(), 1);
    made->release();

    FUnknown* polygon = FHostClasses::findClass(IPolygon::iid.getBytes());
    ASSERT_NE(cmCast<UHostPolygon>(castToClass(polygon, "CmObject")), nullptr);
    polygon->release();
}

TEST_F(HostViewTest, ClientIsHeldOnceIdledWhileSetAndServedWithOrWithoutPlugViews)
{
    // The clock moves only when the test sets it, so idle calls do not depend on real time.
    PlatformClock::ManualScope clock;
    for (bool offersPlugView : {true, false})
    {
        SCOPED_TRACE(offersPlugView ? "client with plug-in views" : "plain client");
        UHostView* view = new UHostView;
        view->setRect(FTypes::Rect(10, 20, 60, 60), false);
        Client* client = new Client(offersPlugView);
        view->setClient(client);
        // Setting the same client again must not count twice: the creator's reference and the
        // view's make 2.
        view->setClient(client);
        EXPECT_EQ(client->count, 2);
        // IPlugView2's size becomes the view's.
        EXPECT_TRUE(
            view->getRect().equals(offersPlugView ? FTypes::Rect(10, 20, 100, 80) : FTypes::Rect(10, 20, 60, 60)));

        PlatformClock::setManualTicks(600);
        controller->idle();
        // Idle calls exist only in the plug-in view interface, so the plain client gets none.
        EXPECT_EQ(client->idles, offersPlugView ? 1 : 0);

        // Drawing goes to the client, presses too; keys only through
        // IPlugView.
        RecordingDrawDevice* device = new RecordingDrawDevice;
        view->setDrawDevice(device);
        // The view holds its own reference, which keeps the device alive for the checks below.
        device->release();
        client->script = [](IDrawContext* context) { context->drawRect(FTypes::Rect(0, 0, 5, 5), 1); };
        view->draw(FTypes::Rect(0, 0, 20, 20));
        ASSERT_EQ(client->updates.size(), 1u);
        EXPECT_TRUE(client->updates[0].equals(FTypes::Rect(0, 0, 20, 20)));
        EXPECT_EQ(device->callsNamed("fillRect").size(), 1u);
        // The press carries only a point; the modifiers the client receives come from the
        // controller. They are reset before the key calls.
        controller->setKeyModifiers(5);
        EXPECT_TRUE(view->onMouseDown(FTypes::Point(3, 4)));
        EXPECT_EQ(client->presses, (std::vector<std::string>{"3,4 5"}));
        controller->setKeyModifiers(0);
        EXPECT_EQ(view->onKeyDown(UKeyCode('x')), offersPlugView);
        EXPECT_EQ(view->onKeyUp(UKeyCode('x')), offersPlugView);

        // Cleared: released, no more idle calls.
        view->setClient(nullptr);
        EXPECT_EQ(client->count, 1);
        // Time moves on by another 60 ticks, so a clock standing still cannot be why the idle
        // count stays the same.
        PlatformClock::setManualTicks(660);
        controller->idle();
        EXPECT_EQ(client->idles, offersPlugView ? 1 : 0);
        view->release();
        client->release();
    }
}

TEST_F(HostViewTest, ClientWithPlugViewFollowsAttachmentSizeAndTheWheel)
{
    PlatformWindow* host = makeHost(true);
    UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 300, 200), 0, nullptr);
    UHostView* view = new UHostView;
    Client* client = new Client(true);
    view->setClient(client);
    window->addChild(view);
    // The child window already has its root view, so adding the host view attaches the client at
    // once.
    EXPECT_EQ(client->log, (std::vector<std::string>{"attached"}));

    view->setRect(FTypes::Rect(5, 5, 105, 45), true);
    ASSERT_FALSE(client->sizes.empty());
    // The client hears its size in its own coordinates: (5, 5, 105, 45) becomes (0, 0, 100, 40).
    // Only the last entry is compared, since earlier changes may have been logged too.
    EXPECT_TRUE(client->sizes.back().equals(FTypes::Rect(0, 0, 100, 40)));

    FMessage wheel("Wheel");
    wheel.setInt("Distance", -2);
    EXPECT_EQ(view->handleMessage(&wheel), 1);
    Client* plain = new Client(false);
    view->setClient(plain);
    // The plain client has nowhere to send a wheel message, so the view reports it as not handled.
    EXPECT_EQ(view->handleMessage(&wheel), 0);
    view->setClient(client);

    window->removeChild(view);
    // The swap to the plain client and back happened inside the window and left no entries:
    // attachment is reported when the view enters or leaves, not when the client changes.
    EXPECT_EQ(client->log, (std::vector<std::string>{"attached", "removed"}));
    // After removeChild the view's reference is the test's again. Releasing it destroys the view,
    // which gives back the client's reference.
    view->release();
    EXPECT_EQ(client->count, 1);
    client->release();
    plain->release();
    window->close();
}

// Mode 0 frames, 1 fills and 2 does both; other values draw nothing. Each case lists the exact
// device calls, so an empty list means that the device was never touched.
TEST(DrawContext, ShapesDrawByModeAndForeignObjectsAreIgnored)
{
    struct Case
    {
        const char* name;
        std::function<void(IDrawContext&, FUnknown* polygon)> draw;
        std::vector<std::string> calls;
    };
    // A valid object of the wrong class. The context has to check the class of what it is handed
    // before using it as a polygon, bitmap or font.
    UView notAPolygon;
    const Case cases[] = {
        {"rect frame", [](IDrawContext& c, FUnknown*) { c.drawRect(FTypes::Rect(1, 2, 3, 4), 0); }, {"frameRect"}},
        {"rect fill", [](IDrawContext& c, FUnknown*) { c.drawRect(FTypes::Rect(1, 2, 3, 4), 1); }, {"fillRect"}},
        {"rect fill then frame",
         [](IDrawContext& c, FUnknown*) { c.drawRect(FTypes::Rect(1, 2, 3, 4), 2); },
         {"fillRect", "frameRect"}},
        {"rect mode 3", [](IDrawContext& c, FUnknown*) { c.drawRect(FTypes::Rect(1, 2, 3, 4), 3); }, {}},
        {"ellipse fill then frame",
         [](IDrawContext& c, FUnknown*) { c.drawEllipse(FTypes::Rect(1, 2, 3, 4), 2); },
         {"fillEllipse", "frameEllipse"}},
        {"ellipse mode -1", [](IDrawContext& c, FUnknown*) { c.drawEllipse(FTypes::Rect(1, 2, 3, 4), -1); }, {}},
        {"polygon fill then frame",
         [](IDrawContext& c, FUnknown* p) { c.drawPolygon(p, 2); },
         {"fillPolygon", "framePolygon"}},
        {"polyline", [](IDrawContext& c, FUnknown* p) { c.drawPolyline(p); }, {"drawPolyline"}},
        {"polygon of another class", [&](IDrawContext& c, FUnknown*) { c.drawPolygon(&notAPolygon, 0); }, {}},
        {"bitmap of another class",
         [&](IDrawContext& c, FUnknown*) {
             c.drawBitmap(&notAPolygon, {0, 0});
         },
         {}},
        {"font of another class", [&](IDrawContext& c, FUnknown*) { c.setFontObject(&notAPolygon); }, {}},
        {"line",
         [](IDrawContext& c, FUnknown*) {
             c.drawLine({1, 2}, {3, 4});
         },
         {"moveTo", "lineTo"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new device and context for each case, so neither calls nor pen and brush settings
        // carry over.
        RecordingDrawDevice device;
        UDrawContext context(device);
        UHostPolygon polygon;
        polygon.addPoint({0, 0});
        polygon.addPoint({5, 5});
        c.draw(context, static_cast<IPolygon*>(&polygon));
        EXPECT_EQ(callNames(device), c.calls);
    }
}

TEST(DrawContext, PenBrushFontAndPolygonReachTheDeviceAsGiven)
{
    FixtureFonts fonts;
    RecordingDrawDevice device;
    UDrawContext context(device);

    context.setPen(0x102030, 3, 0.5f);
    EXPECT_EQ(device.getPen().getColor().getRGB24(), 0x102030u);
    EXPECT_EQ(device.getPen().getWidth(), 3);
    EXPECT_FLOAT_EQ(device.getPen().getAlpha(), 0.5f);
    context.setBrush(0xA0B0C0, 0.25f);
    EXPECT_EQ(device.getBrush().getColor().getRGB24(), 0xA0B0C0u);
    EXPECT_FLOAT_EQ(device.getBrush().getAlpha(), 0.25f);

    // A registered face; then an empty name keeps it and changes the rest.
    context.setFont("DejaVu Sans Mono", 14, 1, 1.0f);
    // Kept as the device reports it, because the following calls are checked for leaving this name
    // alone.
    const std::string face = device.getFont().getName();
    EXPECT_NE(face.find("Mono"), std::string::npos);
    context.setFont("", 9, 2, 2.0f);
    EXPECT_EQ(device.getFont().getName(), face);
    EXPECT_EQ(device.getFont().getSize(), 9);
    EXPECT_EQ(device.getFont().getStyle(), 2);
    EXPECT_FLOAT_EQ(device.getFont().getScale(), 2.0f);
    // Changing the text colour must replace only that part of the font, so the name is checked
    // again afterwards.
    context.setTextColor(0x00FF00);
    EXPECT_EQ(device.getFont().getColor().getRGB24(), 0x00FF00u);
    EXPECT_EQ(device.getFont().getName(), face);

    // Only the points after a clear are drawn.
    UHostPolygon polygon;
    polygon.addPoint({1, 1});
    polygon.addPoint({9, 9});
    polygon.clear();
    polygon.addPoint({2, 3});
    polygon.addPoint({4, 5});
    polygon.addPoint({6, 7});
    // Setting the pen, brush and font came first; clearing the record leaves the polygon as the
    // only call.
    device.clearCalls();
    context.drawPolygon(static_cast<IPolygon*>(&polygon), 0);
    ASSERT_EQ(device.getCalls().size(), 1u);
    // Points arrive flattened as x, y pairs, so three points give six numbers, and (1, 1) and (9,
    // 9) from before the clear are absent.
    EXPECT_EQ(device.getCalls()[0].arguments, (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));

    // A copy holds the same points.
    CmRef<UHostPolygon> copy = CmRef<UHostPolygon>::adopt(static_cast<UHostPolygon*>(polygon.clone()));
    device.clearCalls();
    context.drawPolyline(static_cast<IPolygon*>(copy.get()));
    ASSERT_EQ(device.getCalls().size(), 1u);
    EXPECT_EQ(device.getCalls()[0].arguments, (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));
}

TEST(HostViewScheme, AnswersTheCurrentSchemesMetricsColoursAndFontsByName)
{
    UScheme scheme;
    scheme.setMetric(UScheme::kMetricTabHeight, 23);
    scheme.setColor(UScheme::kWindowBack, UColor::UColorFromRGB24(0x123456));
    // The scheme is a local object, so the previous one has to be put back before this test
    // returns, or the current scheme would point at a dead object.
    UScheme* previous = UScheme::setCurrentScheme(&scheme);
    CmRef<UHostView> view = CmRef<UHostView>::adopt(new UHostView);

    // The value -7 marks the output as untouched: a failed lookup must leave the caller's number
    // as it was.
    int32_t value = -7;
    EXPECT_EQ(view->getMetric("tabheight", value), kResultOk);
    EXPECT_EQ(value, 23);
    value = -7;
    // One extra letter is enough to fail, so names have to match in full and not just by their
    // beginning. A null name fails in the same way.
    EXPECT_EQ(view->getMetric("tabheightx", value), kResultFalse);
    EXPECT_EQ(view->getMetric(nullptr, value), kResultFalse);
    EXPECT_EQ(value, -7);

    int32_t color = -7;
    EXPECT_EQ(view->getColor(UScheme::colorName(UScheme::kWindowBack), color), kResultOk);
    EXPECT_EQ(color, 0x123456);
    color = -7;
    EXPECT_EQ(view->getColor("no such colour", color), kResultFalse);
    EXPECT_EQ(color, -7);

    FUnknown* font = nullptr;
    EXPECT_EQ(view->getFont("label", font), kResultOk);
    // The answer is the scheme's own font object, not a copy.
    EXPECT_EQ(font, static_cast<CmObject*>(scheme.getFont(UScheme::kFontLabel)));
    EXPECT_EQ(view->getFont("headline", font), kResultFalse);
    // Fonts differ from metrics and colours here: a failed lookup overwrites the output with null,
    // so no pointer from an earlier call is left in it.
    EXPECT_EQ(font, nullptr);
    UScheme::setCurrentScheme(previous);
}

// A host view answers from its own scheme: the scheme of the view that holds
// it when that one has a scheme of its own (a dialog, a base view), else the
// current scheme.
TEST(HostViewScheme, AnswersTheSchemeOfTheViewThatHoldsIt)
{
    UScheme current;
    current.setMetric(UScheme::kMetricTabHeight, 23);
    current.setColor(UScheme::kWindowBack, UColor::UColorFromRGB24(0x123456));
    UScheme own;
    own.setMetric(UScheme::kMetricTabHeight, 31);
    own.setColor(UScheme::kWindowBack, UColor::UColorFromRGB24(0x654321));
    UScheme* previous = UScheme::setCurrentScheme(&current);
    // Both schemes define the same names with different values, so each answer shows which scheme
    // was asked. The last field names the scheme whose font object is expected.
    const struct
    {
        bool inBaseViewWithScheme;
        int32_t metric;
        int32_t color;
        UScheme* fonts;
    } cases[] = {{false, 23, 0x123456, &current}, {true, 31, 0x654321, &own}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inBaseViewWithScheme ? "in a base view with a scheme" : "alone");
        CmRef<UBaseView> holder = CmRef<UBaseView>::adopt(new UBaseView(FTypes::Rect(0, 0, 200, 100), 0, nullptr));
        if (c.inBaseViewWithScheme)
            holder->setScheme(&own);
        CmRef<UHostView> view = CmRef<UHostView>::adopt(new UHostView);
        if (c.inBaseViewWithScheme)
        {
            // addChild takes over a reference, while the smart pointer will release its own;
            // without this extra one the view would be released twice.
            view->addRef();
            holder->addChild(view.get());
        }
        int32_t value = 0;
        EXPECT_EQ(view->getMetric("tabheight", value), kResultOk);
        EXPECT_EQ(value, c.metric);
        int32_t color = 0;
        EXPECT_EQ(view->getColor(UScheme::colorName(UScheme::kWindowBack), color), kResultOk);
        EXPECT_EQ(color, c.color);
        FUnknown* font = nullptr;
        EXPECT_EQ(view->getFont("label", font), kResultOk);
        EXPECT_EQ(font, static_cast<CmObject*>(c.fonts->getFont(UScheme::kFontLabel)));
    }
    // Both schemes are locals, so the current one is replaced before they go out of scope.
    UScheme::setCurrentScheme(previous);
}

// A toolkit view: a green panel with a dark frame.
class Panel : public UView
{
public:
    using UView::UView;
    // Paints the full client area whatever the update says. The fill comes first because it would
    // cover the frame, and the base class then gets the update for its own drawing.
    bool draw(const FTypes::Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x30A040)));
        port.fillRect(getClientRect());
        port.setPen(UPen(UColor::UColorFromRGB24(0x202020)));
        port.frameRect(getClientRect());
        return UView::draw(update);
    }
};

TEST_F(HostViewTest, HostPaneWithAToolkitViewAComponentViewAndAClientDrawing)
{
    FixtureFonts fonts;
    PlatformWindow* host = makeHost(true);
    UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 400, 300), 0, nullptr);
    // The window takes over the new panel's only reference, so the test does not release it.
    window->addChild(new Panel(FTypes::Rect(10, 10, 190, 140)));

    plugviewtest::PlugComponent* component = new plugviewtest::PlugComponent;
    component->insertsView = true;
    // The preferred size of 170 x 120 matches the rectangle (210, 10, 380, 130) given to the
    // embedded view below.
    component->preferred = FTypes::Rect(0, 0, 170, 120);
    UView* embedded = UPlugView::createFromPlugView(static_cast<IPlugView2*>(component));
    embedded->setRect(FTypes::Rect(210, 10, 380, 130), false);
    window->addChild(embedded);

    FHostClasses::runRegistrations();
    IHostView* face = static_cast<IHostView*>(FHostClasses::findClass(IHostView::iid.getBytes()));
    UHostView* hostView = cmCast<UHostView>(castToClass(face, "CmObject"));
    ASSERT_NE(hostView, nullptr);
    // The client draws relative to this corner at (10, 160). Its box (10, 10, 120, 110) therefore
    // covers (20, 170, 130, 270) in the host, which is why (70, 220) is sampled for it.
    hostView->setRect(FTypes::Rect(10, 160, 390, 290), false);
    window->addChild(hostView);
    Client* client = new Client(false);
    IPolygon* triangle = static_cast<IPolygon*>(FHostClasses::findClass(IPolygon::iid.getBytes()));
    triangle->addPoint({250, 20});
    triangle->addPoint({370, 20});
    triangle->addPoint({310, 110});
    // The script captures a plain pointer and takes no reference, so the triangle has to outlive
    // the last drawing. It is released after the client.
    client->script = [triangle](IDrawContext* context)
    {
        context->setBrush(0xD03020, 1.0f);
        context->setPen(0x000000, 1, 1.0f);
        context->drawRect(FTypes::Rect(10, 10, 120, 110), 2);
        context->setBrush(0xF0C020, 1.0f);
        context->drawEllipse(FTypes::Rect(130, 10, 230, 110), 1);
        context->setBrush(0x6040C0, 1.0f);
        context->drawPolygon(triangle, 1);
        context->setFont("DejaVu Sans", 12, 0, 1.0f);
        context->drawText("host view", FTypes::Rect(10, 112, 200, 128), 0, 0);
    };
    face->setClient(client);

    // The window's views draw through its root view, the component draws
    // its own native view.
    window->getEmbeddedView()->draw(nullptr);
    ASSERT_NE(component->nativeView, nullptr);
    component->nativeView->draw(nullptr);

    // Colours pass through 16-bit components: a step off is the same.
    auto near = [](const std::vector<uint32_t>& got, const std::vector<uint32_t>& want)
    {
        // One is added on either side instead of subtracted, because the values are unsigned and 0
        // - 1 would wrap to a huge number.
        for (size_t i = 0; i < want.size(); ++i)
            if (got[i] + 1 < want[i] || got[i] > want[i] + 1)
                return false;
        return true;
    };
    auto channels = [host](int32_t x, int32_t y)
    {
        // The pixel is split into red, green and blue, so 0x30A040 becomes {0x30, 0xA0, 0x40}.
        // Each channel then gets its own tolerance.
        const uint32_t pixel = eventtest::pixelAt(host, x, y);
        return std::vector<uint32_t>{(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    };
    EXPECT_TRUE(near(channels(100, 80), {0x30, 0xA0, 0x40}));  // the panel
    // The component's view.
    const std::vector<uint32_t> component_ = channels(300, 70);
    // Only limits are checked here: strong blue and little red are enough to tell the component's
    // view from its neighbours.
    EXPECT_GT(component_[2], 200u);
    EXPECT_LT(component_[0], 60u);
    EXPECT_TRUE(near(channels(70, 220), {0xD0, 0x30, 0x20}));   // the client's box
    EXPECT_TRUE(near(channels(190, 220), {0xF0, 0xC0, 0x20}));  // its ellipse
    // With the pane's offset the triangle's corners are (260, 180), (380, 180) and (320, 270), so
    // this point lies well inside it.
    EXPECT_TRUE(near(channels(310, 200), {0x60, 0x40, 0xC0}));  // its triangle

    // The view lets go of the client first, which leaves the release below to drop the last
    // reference while the window is still open.
    face->setClient(nullptr);
    client->release();
    triangle->release();
    window->close();
}

}  // namespace
