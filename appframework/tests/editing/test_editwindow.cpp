// The edit controller's window: the document window around the content
// view, the toolbar above the unit's frame, the size limits, the toolbar's
// tool buttons with their option menu, the tool pop-up and the right click
// that opens it, and the context menu filled from the menu bar. The edit
// window with its toolbar is compared with snapshots/editwindow.png.

#include <gtest/gtest.h>

#include <cairo.h>

#include <set>
#include <string>
#include <vector>

#include "appframework/editing/geditcontroller.h"
#include "appframework/editing/geditframe.h"
#include "appframework/editing/gtoolbutton.h"
#include "appframework/editing/gtoolpopup.h"
#include "appframework/tests/editing/editingtesthelpers.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowplane.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/snapshotcheck.h"

using namespace editingtest;

namespace
{

// Records the rectangle the content view is asked for.
class ContentRecorder : public GEditController
{
public:
    CmObject* clone() const override { return new ContentRecorder(*this); }
    // The rectangle is stored before the base class builds the real content view, so a test can
    // check both what the window asked for and the content it got.
    UBaseView* createContentView(const FTypes::Rect& rect) override
    {
        requested = rect;
        return GEditController::createContentView(rect);
    }
    FTypes::Rect requested;
};

// A view that adds one item to every context menu it is asked for.
class MenuView : public UView
{
public:
    explicit MenuView(const FTypes::Rect& frame) : UView(frame) {}
    // Messages other than "ContextMenu" go to the base class, so in a window this view otherwise
    // acts like a plain UView. The answer is kStop whether or not the message carried a menu
    // object.
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("ContextMenu"))
            return UView::handleMessage(message);
        if (UContextMenu* menu = cmCast<UContextMenu>(message->getObject("ContextMenu")))
            menu->addCommandItem("Own", 1, nullptr);
        return UContextMenu::kStop;
    }
};

// The tool pop-up the desktop shows, or null.
GToolPopup* shownPopup()
{
    // The result is null without a desktop and also when the front window of the pop-up plane is
    // of another class. A tool pop-up lying behind such a window is not found.
    UDesktop* desktop = UDesktop::get();
    return desktop ? cmCast<GToolPopup>(desktop->getPopupPlane()->getFrontWindow()) : nullptr;
}

void closePopups()
{
    // The front pop-up is looked up again after each close, so a closed one is not touched a
    // second time. The loop ends because closing takes the pop-up off the plane.
    while (GToolPopup* popup = shownPopup())
        popup->close();
}

// Lists the direct children from first to last, without going deeper. The vector holds plain
// pointers and owns nothing, so it must not be used once the view has dropped its children.
std::vector<UView*> childrenOf(UView* view)
{
    std::vector<UView*> out;
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        out.push_back(child);
    return out;
}

// Turns a menu into strings that can be compared in one step. A submenu follows its title in
// brackets, with a semicolon after each entry: "Edit" over Copy and Paste becomes "Edit
// [Copy;Paste;]". An item without a title counts as an empty string.
std::vector<std::string> titlesOf(UMenu* menu)
{
    std::vector<std::string> titles;
    for (int32_t i = 0; i < menu->countItems(); ++i)
    {
        UMenuItem* item = menu->getItem(i);
        std::string title = item->getTitle() ? item->getTitle() : "";
        if (UMenu* sub = item->getSubMenu())
        {
            title += " [";
            for (const std::string& inner : titlesOf(sub))
                title += inner + ";";
            title += "]";
        }
        titles.push_back(title);
    }
    return titles;
}

// Builds the message that the controller receives for a right click on the view. The caller takes
// over the new message and has to adopt it.
FMessage* rightClick(UWindow* window, UView* view)
{
    FMessage* message = new FMessage("RightMouseClick");
    message->setObject("Window", window, 0);
    message->setObject("MouseView", view, 0);
    return message;
}

// A film strip of four frames of the size, each its own shade.
bool writeStrip(const std::string& path, int32_t width, int32_t frameHeight, double red, double green, double blue)
{
    // The frames are stacked from top to bottom in one image: a frame height of 24 gives a surface
    // 96 pixels high, with frame 2 starting at row 48.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, frameHeight * 4);
    cairo_t* cr = cairo_create(surface);
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        // The factor runs 0.55, 0.70, 0.85, 1.00 from frame 0 to frame 3, so a snapshot shows by
        // its brightness which frame a button was drawn with.
        const double shade = 0.55 + 0.15 * frame;
        cairo_set_source_rgb(cr, red * shade, green * shade, blue * shade);
        cairo_rectangle(cr, 0, frame * frameHeight, width, frameHeight);
        // Filling also clears cairo's current path. The outline added next is therefore stroked
        // alone, in dark grey, and not together with the filled rectangle.
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_rectangle(cr, 0.5, frame * frameHeight + 0.5, width - 1, frameHeight - 1);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    // The result is kept in a variable so that the surface is destroyed on failure too. A surface
    // that could not be created needs no check of its own: cairo ignores drawing on it, and
    // writing it reports the error here.
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool writeIcon(const std::string& path, double red, double green, double blue)
{
    // An ARGB32 surface starts out fully transparent, so the corners around the disc stay
    // see-through and the button's strip shows behind the icon.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 12);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, red, green, blue);
    // The angle 6.3 is slightly more than two pi (about 6.283), which closes the circle without a
    // gap.
    cairo_arc(cr, 6, 6, 5, 0, 6.3);
    cairo_fill(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// A skin with the tool strips (toolbar cells 24 x 24; the pop-up's strip is
// 25 x 96, its cells 24 x 23) and three icons, made current.
class SkinnedEditingTest : public skinload::SkinLoadTest
{
protected:
    // The order matters: the base class comes first, the handlers are registered before the skin
    // is read, and the images are on disk before skin.xml names them. A failed ASSERT ends this
    // method, and GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        UBitmapFileHandler::registerHandler();
        QuartzGraphicHandler::registerHandlers();
        const std::string folder = scratch.at("toolskin");
        skinload::fs::create_directories(folder + "/images");
        ASSERT_TRUE(writeStrip(folder + "/images/button.png", 24, 24, 0.6, 0.7, 0.9));
        ASSERT_TRUE(writeStrip(folder + "/images/option.png", 24, 24, 0.9, 0.8, 0.5));
        ASSERT_TRUE(writeStrip(folder + "/images/toolbox.png", 25, 24, 0.7, 0.9, 0.7));
        ASSERT_TRUE(writeIcon(folder + "/images/red.png", 0.9, 0.1, 0.1));
        ASSERT_TRUE(writeIcon(folder + "/images/blue.png", 0.1, 0.2, 0.9));
        ASSERT_TRUE(writeIcon(folder + "/images/black.png", 0.0, 0.0, 0.0));
        // The bitmap names are the keys that skinBitmap looks up. The paths are relative to the
        // folder of skin.xml, where the images were written above.
        ASSERT_TRUE(skinload::writeText(folder + "/skin.xml", R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<skin>
	<resources>
		<bitmap name="bmToolButton" path="images/button.png"/>
		<bitmap name="bmOptionToolButton" path="images/option.png"/>
		<bitmap name="bmOnOffButtonToolBox" path="images/toolbox.png"/>
		<bitmap name="red" path="images/red.png"/>
		<bitmap name="blue" path="images/blue.png"/>
		<bitmap name="black" path="images/black.png"/>
	</resources>
</skin>
)"));
        UIWizard* wizard = UIWizard::getInstance();
        FNPath path = nativeFile(folder + "/skin.xml");
        ASSERT_TRUE(wizard->loadFromPath(&path)) << wizard->getErrorText();
        // The wizard current until now is remembered so that TearDown can put it back; the tests
        // then find their bitmaps in the skin just loaded.
        previousWizard = UIWizard::currentWizard;
        UIWizard::currentWizard = wizard;
    }
    // Undoes SetUp from the end. Pop-ups still open are closed while their skin exists, and the
    // current wizard is switched back before the instance is released, so the static pointer does
    // not point at a released object.
    void TearDown() override
    {
        closePopups();
        UIWizard::currentWizard = previousWizard;
        UIWizard::releaseInstance();
        SkinLoadTest::TearDown();
    }

    // Uses the lookup of the tool buttons themselves, so comparing pointers shows whether a button
    // has exactly this bitmap and not merely a similar one.
    static UBitmap* skinBitmap(const char* name) { return GToolButton::findSkinBitmap(name); }

    // The members are constructed before SetUp runs and destroyed after TearDown, so the
    // environment and the platform menus are in place during both.
    EditingEnvironment environment;
    platform::PlatformMenus::Scope menus;
    UIWizard* previousWizard = nullptr;
};

}  // namespace

TEST_F(EditingTest, TheWindowHoldsTheContentInsideItsBordersWithTheUnitsTitleAndLimits)
{
    CmRef<ContentRecorder> controller = CmRef<ContentRecorder>::adopt(new ContentRecorder);
    RecordingUnit* unit = new RecordingUnit;
    unit->title = "Score";
    // The test keeps the plain pointer to change the unit later on. It stays usable because the
    // controller lives until the end of the test and keeps the unit.
    controller->addUnit(unit);
    UDocWindow* window = controller->createWindow(FTypes::Rect(100, 100, 600, 500), 0);
    ASSERT_NE(window, nullptr);
    // The window is asked for at 500 x 400. The content gets 6 pixels less in width and 29 less in
    // height, which leaves 494 x 371 for the borders to enclose.
    EXPECT_EQ(rectText(controller->requested), "0,0,494,371");
    // The window's own rectangle starts 2 pixels to the right of and 25 below the requested corner
    // (100, 100), so getRect does not give back the outer rectangle passed in.
    EXPECT_EQ(window->getRect().left, 102);
    EXPECT_EQ(window->getRect().top, 125);
    EXPECT_STREQ(window->getName().text(), "Score");
    EXPECT_EQ(window->getController(), static_cast<IController*>(controller.get()));
    UBaseView* content = cmCast<UBaseView>(window->getFirstChild());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getAttachment(), UView::kAttachMask);
    EXPECT_EQ(content->getController(), static_cast<IController*>(controller.get()));
    EXPECT_STREQ(window->getStorageName(), "GEditUnitController");
    FTypes::Rect limits;
    window->getSizeLimits(limits);
    // The four numbers are minimum width, minimum height, maximum width and maximum height. The
    // minimum height 346 lies 150 below 125 + 371 = 496, the window's top plus the content height,
    // just as 350 lies 150 below 500 in the table that follows.
    EXPECT_EQ(rectText(limits), "300,346,1536,1152");
    window->dispose();

    // The limits by the unit, by the rule and for a window high on the
    // screen, where the rule gives no minimum height.
    struct Case
    {
        // A width of -1 stands for a unit that sets no limits, which leaves the answer to the
        // controller's rule.
        int32_t unitWidth;
        int32_t unitHeight;
        int32_t bottom;
        const char* limits;
    };
    // Rows one and two differ in the bottom edge alone: 500 gives a minimum height of 350, while
    // 100 gives 0 and not a negative number. In the third row the unit's 420 x 260 replaces both
    // minimums, and the maximums stay the same.
    const Case cases[] = {
        {-1, 0, 500, "300,350,1536,1152"},
        {-1, 0, 100, "300,0,1536,1152"},
        {420, 260, 500, "420,260,1536,1152"},
    };
    for (const Case& c : cases)
    {
        unit->minimumWidth = c.unitWidth;
        unit->minimumHeight = c.unitHeight;
        // The rectangle works in both directions. It goes in as the window's rectangle, whose
        // bottom edge the rule reads, and comes back holding the limits, so it has to be made
        // afresh for each case.
        FTypes::Rect rect(10, 10, 400, c.bottom);
        EXPECT_TRUE(controller->getSizeLimits(rect));
        EXPECT_EQ(rectText(rect), c.limits) << c.bottom;
    }

    // Without a unit the content's name is the title.
    CmRef<GEditController> bare = CmRef<GEditController>::adopt(new GEditController);
    UDocWindow* plain = bare->createWindow(FTypes::Rect(0, 0, 300, 200), 0);
    // The name's text may be null, and a std::string must not be built from a null pointer, hence
    // the fallback to an empty string.
    EXPECT_EQ(std::string(plain->getName().text() ? plain->getName().text() : ""), "");
    // Without a unit there is nobody to supply a toolbar or a frame, so the content view stays
    // empty.
    EXPECT_EQ(childrenOf(plain->getFirstChild()).size(), 0u);
    plain->dispose();
}

// A unit that names its window's second line and defaults group.
class NamedUnit : public RecordingUnit
{
public:
    CmObject* clone() const override { return new NamedUnit(*this); }
    // Returning true tells the caller that the text was filled in. The plain RecordingUnit of the
    // second case leaves the window's second line empty.
    bool getSecondaryText(FString& out) override
    {
        out = "2 of 5";
        return true;
    }
    bool getDefaultsName(FString& name, int32_t& id) override
    {
        name = "ScoreWindow";
        id = 7;
        return true;
    }
};

// The window takes the current unit's second line and keeps its size and
// place under the unit's defaults name and id.
TEST_F(EditingTest, TheWindowTakesTheUnitsSecondaryTextAndDefaultsNameAndId)
{
    struct Case
    {
        GEditUnitController* unit;
        const char* secondary;
        const char* defaults;
        int32_t id;
    };
    // The rows cover no unit, a unit without names of its own, and a unit that supplies them. Each
    // unit is created here and handed to a controller of its own in the loop, so none is shared
    // between cases.
    const Case cases[] = {
        {nullptr, "", "UDocWindow", 0},
        {new RecordingUnit, "", "GEditUnitController", 0},
        {new NamedUnit, "2 of 5", "ScoreWindow", 7},
    };
    for (const Case& c : cases)
    {
        CmRef<GEditController> controller = CmRef<GEditController>::adopt(new GEditController);
        if (c.unit)
            controller->addUnit(c.unit);
        UDocWindow* window = controller->createWindow(FTypes::Rect(100, 100, 600, 500), 0);
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->getSecondaryText(), c.secondary) << c.defaults;
        if (c.unit)
        {
            EXPECT_STREQ(window->getStorageName(), c.defaults);
        }
        EXPECT_EQ(window->getStorageId(), c.id) << c.defaults;
        window->dispose();
    }
}

TEST_F(EditingTest, TheToolbarGoesAboveTheFrameAndIsReplacedInPlace)
{
    CmRef<GEditController> controller = CmRef<GEditController>::adopt(new GEditController);
    RecordingUnit* unit = new RecordingUnit;
    // With toolbarHeight 0 the unit still makes a toolbar, which comes out 30 pixels high. The
    // frame's expected top edge follows from that height.
    unit->toolbarHeight = 0;
    unit->makesFrame = true;
    controller->addUnit(unit);
    CmRef<UBaseView> content = CmRef<UBaseView>::adopt(controller->createContentView(FTypes::Rect(0, 0, 400, 300)));
    UView* toolbar = GEditController::findToolbar(content.get());
    ASSERT_NE(toolbar, nullptr);
    // The toolbar spans the 400 pixel wide content up to 399, one pixel short of the right edge,
    // while the frame below it uses the full width.
    EXPECT_EQ(rectText(toolbar->getRect()), "0,0,399,30");
    // Attached left and right but not at the bottom, the toolbar grows in width with the window
    // and keeps its height. The frame is attached on all sides and takes up the rest.
    EXPECT_EQ(toolbar->getAttachment(), uint32_t(UView::kAttachLeft | UView::kAttachRight));
    UView* frame = unit->getFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(rectText(frame->getRect()), "0,30,400,300");
    EXPECT_EQ(frame->getAttachment(), UView::kAttachMask);

    // The new toolbar asks for 50 x 40. Its height is kept, its width is stretched to 399, and the
    // frame's top edge moves from 30 to 40. The child count of 2 shows that the old toolbar was
    // taken out and not merely covered.
    EXPECT_TRUE(controller->installToolbar(new UView(FTypes::Rect(0, 0, 50, 40)), content.get()));
    EXPECT_EQ(childrenOf(content.get()).size(), 2u);
    EXPECT_EQ(rectText(GEditController::findToolbar(content.get())->getRect()), "0,0,399,40");
    EXPECT_EQ(rectText(frame->getRect()), "0,40,400,300");
    // A null toolbar removes the present one, and the frame moves up to 0 to fill the space.
    EXPECT_TRUE(controller->installToolbar(nullptr, content.get()));
    EXPECT_EQ(GEditController::findToolbar(content.get()), nullptr);
    EXPECT_EQ(rectText(frame->getRect()), "0,0,400,300");

    // Two units: neither toolbar nor frame.
    controller->addUnit(new RecordingUnit);
    EXPECT_EQ(controller->createToolbar(), nullptr);
    EXPECT_EQ(controller->createUnitFrame(FTypes::Rect(0, 0, 10, 10)), nullptr);
}

TEST_F(EditingTest, TheToolGroupHasAButtonPerToolAndHiddenToolsTakeNoRoom)
{
    // The second argument lists the indexes of the hidden tools, here the middle one of three.
    ToolSetup setup = makeToolSetup(3, {1});
    // The rectangle passed in is empty and gives just the position (5, 2). The group takes its
    // size from its buttons: two visible ones of 30 x 30 make it end at 65, 32.
    CmRef<URadioGroup> group = CmRef<URadioGroup>::adopt(setup.controller->createToolGroup(FTypes::Rect(5, 2, 5, 2)));
    ASSERT_NE(group, nullptr);
    // The group works on the controller's own tool index value, not on a copy, so pressing a
    // button and selecting a tool in code change the same state.
    EXPECT_EQ(group->getValue(), setup.controller->getToolIndexValue());
    ASSERT_EQ(group->getChoiceCount(), 3);
    EXPECT_EQ(rectText(group->getControlAt(0)->getRect()), "0,0,30,30");
    // The hidden tool keeps a button of zero size. Left out altogether, it would shift the later
    // buttons and the third one would select tool 1 instead of 2.
    EXPECT_EQ(rectText(group->getControlAt(1)->getRect()), "30,0,30,0");
    EXPECT_EQ(rectText(group->getControlAt(2)->getRect()), "30,0,60,30");
    EXPECT_EQ(rectText(group->getRect()), "5,2,65,32");
    GToolButton* third = cmCast<GToolButton>(group->getControlAt(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getTool(), setup.tools[2]);
    EXPECT_STREQ(third->getTooltipText().text(), "EditToolC");
    // Comparing under the mask checks that the wanted style bits are set and lets the button have
    // others besides.
    EXPECT_EQ(third->getStyle() & GToolButton::kToolButtonStyle, GToolButton::kToolButtonStyle);

    // Button k stands for tool k.
    third->onMouseDown(FTypes::Point(5, 5));
    EXPECT_EQ(setup.controller->getToolIndex(), 2);
    EXPECT_TRUE(setup.unit->getTool()->isClass("EditToolC"));

    // The skin's custom view "toolGroup"; none without tools.
    CmRef<GEditController> bare = CmRef<GEditController>::adopt(new GEditController);
    EXPECT_EQ(bare->createToolGroup(FTypes::Rect(0, 0, 10, 10)), nullptr);
    // The pop-up cannot be filled without the skin's strip.
    EXPECT_EQ(GToolPopup::open(setup.controller.get(), false), nullptr);
    EXPECT_EQ(shownPopup(), nullptr);
}

TEST_F(SkinnedEditingTest, TheSelectedButtonOfAToolWithOptionsOffersTheOptions)
{
    ToolSetup setup = makeToolSetup(2);
    GTool* first = setup.tools[0];
    first->addOption("thin", 5, skinBitmap("red"), nullptr);
    first->addOption("thick", 9, skinBitmap("blue"), nullptr);
    // This viewer works with a copy of the unit's tool, so an option chosen on the toolbar has to
    // reach the copy as well. The flag is set before the view joins the unit.
    CmRef<RecordingViewer> viewer = CmRef<RecordingViewer>::adopt(new RecordingViewer(nullptr, "viewer"));
    viewer->setViewerFlags(GViewer::kCopiesUnitTool);
    setup.unit->addView(viewer.get());
    CmRef<URadioGroup> toolbar = CmRef<URadioGroup>::adopt(setup.controller->createToolGroup(FTypes::Rect()));
    // A second group on the same controller stands for another window's toolbar. Its button has to
    // follow a choice made in the first.
    CmRef<URadioGroup> other = CmRef<URadioGroup>::adopt(setup.controller->createToolGroup(FTypes::Rect()));
    GToolButton* button = cmCast<GToolButton>(toolbar->getControlAt(0));
    GToolButton* twin = cmCast<GToolButton>(other->getControlAt(0));
    ASSERT_TRUE(button && twin);
    // A tool with options sits on the option strip and shows its option's
    // icon.
    EXPECT_EQ(button->getBitmap(), skinBitmap("bmOptionToolButton"));
    // With the skin loaded a button takes the size of a strip frame, 24 x 24, so the second one
    // starts at 24 and not at 30 as it does without a skin.
    EXPECT_EQ(rectText(toolbar->getControlAt(1)->getRect()), "24,0,48,24");
    EXPECT_EQ(button->getIcon(), skinBitmap("red"));
    // A button whose value is at its maximum is the selected one. The first tool is selected from
    // the start, so the next press opens its option menu.
    EXPECT_EQ(button->getValue()->getValue(), button->getValue()->getMax());

    ScriptedMenuResponder responder;
    // The choice counts from one, so 2 picks "thick" with tag 9, and 0 dismisses the menu. The
    // answer must be set before the press, because the menu is answered while onMouseDown runs.
    responder.choose(2);
    EXPECT_TRUE(button->onMouseDown(FTypes::Point(3, 3)));
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(responder.requests[0].itemCount, 2);
    EXPECT_EQ(first->getOptionTag(), 9);
    EXPECT_EQ(button->getIcon(), skinBitmap("blue"));
    EXPECT_EQ(twin->getIcon(), skinBitmap("blue"));
    // The viewer hands out its tool through a more general type, so the cast is needed to read the
    // option tag. Tag 9 in the copy shows that the choice was passed on.
    GTool* clone = dynamic_cast<GTool*>(viewer->getTool());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getOptionTag(), 9);

    // Dismissed, or the current option again: nothing changes.
    responder.choose(0);
    button->onMouseDown(FTypes::Point(3, 3));
    responder.choose(2);
    button->onMouseDown(FTypes::Point(3, 3));
    EXPECT_EQ(first->getOptionTag(), 9);

    // A button that is not selected selects its tool and opens no menu.
    cmCast<GToolButton>(toolbar->getControlAt(1))->onMouseDown(FTypes::Point(3, 3));
    EXPECT_EQ(setup.controller->getToolIndex(), 1);
    // The count of 3 comes from the first choice, the dismissed menu and the repeated choice. The
    // press on the unselected button added none.
    EXPECT_EQ(responder.requests.size(), 3u);
    // The viewer belongs to this test, so it is taken out of the unit before the local references
    // are released.
    setup.unit->removeView(viewer.get());
}

TEST_F(SkinnedEditingTest, ThePopupShowsTheVisibleToolsInRowsAndPostsTheirIndex)
{
    struct Layout
    {
        int32_t tools;
        int32_t columns;
        size_t rows;
    };
    // Three tools fit in one row of four columns, five fill a row of four and leave one for the
    // second, and ten are laid out as two rows of five.
    for (const Layout& layout : {Layout{3, 4, 1}, Layout{5, 4, 2}, Layout{10, 5, 2}})
    {
        ToolSetup setup = makeToolSetup(layout.tools);
        EditingEnvironment::setInput(300, 300);
        GToolPopup* popup = GToolPopup::open(setup.controller.get(), false);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(shownPopup(), popup);
        EXPECT_EQ(popup->getColumns(), layout.columns);
        // Buttons in one row share their top edge, so the number of different top edges is the
        // number of rows.
        std::set<int32_t> tops;
        for (UView* child : childrenOf(popup))
            tops.insert(child->getRect().top);
        EXPECT_EQ(tops.size(), layout.rows) << layout.tools;
        EXPECT_EQ(int32_t(childrenOf(popup).size()), layout.tools);
        // The pop-up opens 12 pixels to the left of and above the mouse, which places its corner
        // at (288, 288) with the mouse inside it.
        EXPECT_EQ(popup->getRect().left, 300 - 12);
        EXPECT_EQ(popup->getRect().top, 300 - 12);
        popup->close();
    }

    // Hidden tools are left out, the posted index still counts them.
    ToolSetup setup = makeToolSetup(3, {0});
    EditingEnvironment::setInput(1020, 760);
    GToolPopup* popup = GToolPopup::open(setup.controller.get(), false);
    ASSERT_NE(popup, nullptr);
    const std::vector<UView*> buttons = childrenOf(popup);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(cmCast<GToolButton>(buttons[0])->getTool(), setup.tools[1]);
    // The value's tag carries the index in the full tool list. The second visible button is
    // therefore 2, where its position in the pop-up would give 1.
    EXPECT_EQ(cmCast<GToolButton>(buttons[1])->getValue()->getTag(), 2);
    // Near the corner of the screen the pop-up moves inside it.
    EXPECT_LE(popup->getRect().right, 1024);
    EXPECT_LE(popup->getRect().bottom, 768);
    // The lower bound on the left edge makes sure that the pop-up is shifted just far enough to
    // fit and stays near the mouse at 1020.
    EXPECT_GT(popup->getRect().left, 900);

    // A command pop-up: the press selects through the posted message, the
    // release closes it.
    CmRef<GToolPopup> hold = CmRef<GToolPopup>::retain(popup);
    buttons[1]->onMouseDown(FTypes::Point(2, 2));
    // The press merely posts the index, so the controller still has tool 0 until the messenger
    // delivers the message two lines down.
    EXPECT_EQ(setup.controller->getToolIndex(), 0);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(setup.controller->getToolIndex(), 2);
    // The point (500, 500) is outside any button, so this release closes the pop-up without
    // choosing a tool.
    EXPECT_TRUE(hold->onMouseUp(FTypes::Point(500, 500)));
    // The desktop lets go of a pop-up when it closes. The extra reference held here keeps the
    // object alive so that it can still be asked.
    EXPECT_TRUE(hold->isClosed());
    EXPECT_EQ(shownPopup(), nullptr);
    hold = nullptr;

    // Opened by a right click, the release over a button selects it.
    setup.controller->selectToolIndex(1);
    // open returns a pointer that the desktop owns, so the test retains it to add a reference of
    // its own. Adopting would give up a reference that belongs to the desktop.
    hold = CmRef<GToolPopup>::retain(GToolPopup::open(setup.controller.get(), true));
    ASSERT_TRUE(hold && hold->isOpenedByRightClick());
    const FTypes::Rect target = childrenOf(hold.get())[1]->getRect();
    // The pop-up follows the mouse without a press on it, as the button already went down with the
    // click that opened it. The highlight has to move to the button under the mouse and leave the
    // other one plain.
    hold->onMouseMove(FTypes::Point(target.left + 3, target.top + 3));
    EXPECT_TRUE(childrenOf(hold.get())[1]->getFlags() & UView::kHilite);
    EXPECT_FALSE(childrenOf(hold.get())[0]->getFlags() & UView::kHilite);
    EXPECT_TRUE(hold->onMouseUp(FTypes::Point(target.left + 3, target.top + 3)));
    EXPECT_TRUE(hold->isClosed());
    hold = nullptr;
    // The pop-up is closed and the test's reference dropped before the message is delivered. The
    // selection still moves from 1 to 2, so the posted message does not depend on the pop-up being
    // open.
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(setup.controller->getToolIndex(), 2);

    // The command ("Tool", "Popup Tools") opens one too.
    CmRef<GAction> popupTools = CmRef<GAction>::adopt(new GAction("Tool", "Popup Tools"));
    FMessage interpret("Interpret");
    interpret.setObject("Action", popupTools.get(), 0);
    // The answer 1 says that the command was carried out. The pop-up it opens stays up until
    // TearDown closes it.
    EXPECT_EQ(setup.controller->handleMessage(&interpret), 1);
    ASSERT_NE(shownPopup(), nullptr);
    EXPECT_FALSE(shownPopup()->isOpenedByRightClick());
}

// The tool commands of a context menu carry the tools' icons.
TEST_F(SkinnedEditingTest, ToolCommandsInAContextMenuCarryTheToolsIcons)
{
    ToolSetup setup = makeToolSetup(3);
    setup.tools[0]->addOption("thin", 5, skinBitmap("red"), nullptr);
    setup.tools[1]->addOption("thick", 9, skinBitmap("blue"), nullptr);
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("Tools", nullptr));
    setup.controller->addToolCommandsToMenu(menu.get());
    ASSERT_EQ(menu->countItems(), 3);
    // The third tool has no options and so no icon, and its menu item must have none either.
    const UBitmap* icons[] = {skinBitmap("red"), skinBitmap("blue"), nullptr};
    for (int32_t i = 0; i < 3; ++i)
    {
        // The tool's own icon is asserted first, so a failure on the menu item points to the
        // filling of the menu and not to the tool.
        ASSERT_EQ(setup.tools[size_t(i)]->getIcon(), icons[i]) << i;
        EXPECT_EQ(menu->getMenu()->getItem(i)->getIcon(), icons[i]) << i;
    }
}

TEST_F(SkinnedEditingTest, ARightClickOpensThePopupByTheSwitchAndTheModifierKeys)
{
    struct Case
    {
        bool switchOn;
        uint32_t modifiers;
        int32_t tools;
        bool viewMenu;
        bool opens;
        int32_t answer;
    };
    // With the switch off, modifier 1 still opens the pop-up; with it on, modifier 2 holds it
    // back. With modifier 8 the view's own menu comes up instead and the click still counts as
    // handled. A single tool leaves nothing to choose, so the last row opens nothing.
    const Case cases[] = {
        {false, 0, 3, false, false, 0}, {false, 1, 3, false, true, 1}, {false, 8, 3, true, false, 1},
        {true, 0, 3, false, true, 1},   {true, 2, 3, false, false, 0}, {false, 1, 1, false, false, 0},
    };
    for (const Case& c : cases)
    {
        ToolSetup setup = makeToolSetup(c.tools);
        // The switch is static and applies to all controllers, and it keeps its value after the
        // loop. The last row leaves it off for the tests that follow.
        GEditController::setPopupToolbox(c.switchOn);
        UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "right click");
        window->setController(setup.controller.get());
        UView* view = c.viewMenu ? new MenuView(FTypes::Rect(0, 0, 200, 100)) : new UView(FTypes::Rect(0, 0, 200, 100));
        window->addChild(view);
        window->show();
        EditingEnvironment::setInput(150, 150, 4, c.modifiers);
        ScriptedMenuResponder responder;
        // The view's menu would wait for an answer, so the responder is told to dismiss it.
        if (c.viewMenu)
            responder.choose(0);
        CmRef<FMessage> click = CmRef<FMessage>::adopt(rightClick(window, view));
        EXPECT_EQ(setup.controller->handleMessage(click.get()), c.answer) << c.switchOn << " " << c.modifiers;
        EXPECT_EQ(shownPopup() != nullptr, c.opens) << c.switchOn << " " << c.modifiers;
        if (GToolPopup* popup = shownPopup())
        {
            EXPECT_TRUE(popup->isOpenedByRightClick());
        }
        // The suppression ends with the click.
        UContextMenu menu("Popup Menu", nullptr);
        FMessage contextMenu("ContextMenu");
        contextMenu.setObject("ContextMenu", &menu, 0);
        EXPECT_EQ(setup.controller->handleMessage(&contextMenu), 1);
        // The pop-up is closed before its window goes, and the mouse state is then set back
        // without modifiers, so no case starts with the leftovers of the one before.
        closePopups();
        window->dispose();
        EditingEnvironment::setInput(150, 150);
    }
}

TEST_F(SkinnedEditingTest, ContextMenusTakeTheMenuBarCommandsTheControllerCanCarryOut)
{
    CmRef<GCommand> cut = CmRef<GCommand>::adopt(new GCommand("Edit", "Cut", "Cut"));
    CmRef<GCommand> copy = CmRef<GCommand>::adopt(new GCommand("Edit", "Copy", "Copy"));
    CmRef<GCommand> paste = CmRef<GCommand>::adopt(new GCommand("Edit", "Paste", "Paste"));
    CmRef<GCommand> save = CmRef<GCommand>::adopt(new GCommand("File", "Save", "Save"));
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    UMenu* file = new UMenu("File");
    file->addCommandItem("Save", 21, save.get());
    UMenu* edit = new UMenu("Edit");
    edit->addCommandItem("Cut", 31, cut.get());
    // The check mark is set on the menu bar's item alone, which shows later that the context menu
    // takes over an item's state along with its title.
    edit->addCommandItem("Copy", 32, copy.get())->setChecked(true);
    edit->addCommandItem("Paste", 33, paste.get());
    bar->appendMenu(file);
    bar->appendMenu(edit);
    // The controller finds the menu bar through the platform. It is taken out again after the
    // loop, before the local reference to the bar is released.
    environment.getPlatform()->setMenuBar(bar.get());

    struct Case
    {
        std::vector<const char*> performable;
        bool hadItems;
        uint32_t flags;
        std::vector<std::string> titles;
    };
    // A single usable command is added flat as "Edit - Copy", while two are grouped in a submenu.
    // A menu that already had items gets a separator, read back as "~-~", but just when something
    // follows it. The flag turns the addition off completely.
    const Case cases[] = {
        {{"Copy"}, false, 0, {"Edit - Copy"}},
        {{"Copy"}, true, 0, {"Mine", "~-~", "Edit - Copy"}},
        {{"Copy", "Paste"}, false, 0, {"Edit [Copy;Paste;]"}},
        {{"Copy"}, false, GEditController::kNoContextCommands, {}},
        {{}, true, 0, {"Mine"}},
    };
    for (const Case& c : cases)
    {
        // The log is declared before the setup that writes to it, so it is destroyed after it.
        std::vector<std::string> log;
        ToolSetup setup = makeToolSetup(0, {}, &log);
        setup.controller->setFlags(c.flags);
        // "Save" is made available on purpose. If it were not, its absence from the menu would not
        // prove that the File menu is passed over. "Cut" gets no such answer and is missing in
        // every case.
        setup.unit->answers["CanInterpret File/Save"] = 1;
        for (const char* name : c.performable)
            setup.unit->answers[std::string("CanInterpret Edit/") + name] = 1;
        UContextMenu menu("Popup Menu", nullptr);
        if (c.hadItems)
            menu.addCommandItem("Mine", 1, nullptr);
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", &menu, 0);
        EXPECT_EQ(setup.controller->handleMessage(&message), 1);
        EXPECT_EQ(titlesOf(menu.getMenu()), c.titles);
        // The current unit is asked in every case; "File" never.
        EXPECT_EQ(log.back(), "unit ContextMenu");
        for (const std::string& line : log)
            EXPECT_EQ(line.find("File/"), std::string::npos) << line;
        // Holds for the first case alone, where the copied item stands at index 0. Its tag, target
        // and check mark must match those of the menu bar's item.
        if (c.titles.size() == 1 && c.titles[0] == "Edit - Copy")
        {
            UMenuItem* item = menu.getMenu()->getItem(0);
            EXPECT_EQ(item->getTag(), 32);
            EXPECT_EQ(item->getTarget(), copy.get());
            EXPECT_TRUE(item->isChecked());
        }
    }
    environment.getPlatform()->setMenuBar(nullptr);

    // A unit answering -1 vetoes the menu.
    ToolSetup setup = makeToolSetup(0);
    setup.unit->answers["ContextMenu"] = -1;
    UContextMenu menu("Popup Menu", nullptr);
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", &menu, 0);
    EXPECT_EQ(setup.controller->handleMessage(&message), -1);
}

TEST_F(SkinnedEditingTest, AnEditWindowWithItsToolbarSnapshot)
{
    // The third of four tools is hidden, so the fourth button is expected at 2 x 24 = 48, right
    // behind the two visible ones.
    ToolSetup setup = makeToolSetup(4, {2});
    setup.tools[0]->addOption("red", 1, skinBitmap("red"), nullptr);
    setup.tools[1]->addOption("blue", 1, skinBitmap("blue"), nullptr);
    setup.tools[1]->addOption("black", 2, skinBitmap("black"), nullptr);
    setup.tools[3]->addOption("black", 1, skinBitmap("black"), nullptr);
    setup.unit->toolbarHeight = 0;
    setup.unit->toolGroup = true;
    setup.unit->makesFrame = true;
    setup.unit->title = "Editor";
    UDocWindow* window = setup.controller->createWindow(FTypes::Rect(100, 100, 420, 300), 0);
    ASSERT_NE(window, nullptr);
    UView* content = window->getFirstChild();
    UView* toolbar = GEditController::findToolbar(content);
    ASSERT_NE(toolbar, nullptr);
    URadioGroup* group = cmCast<URadioGroup>(toolbar->getFirstChild());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getChoiceCount(), 4);
    EXPECT_EQ(group->getControlAt(3)->getRect().left, 2 * 24);
    EXPECT_EQ(setup.unit->getFrame()->getRect().top, 30);

    window->show();
    // With deferred drawing off, the redraw below paints at once. Otherwise the picture could be
    // written before the window's content is in it.
    window->setDeferDrawing(false);
    // Tool 1 is not selected yet, so this press selects it and opens no option menu. The snapshot
    // then shows the second button pressed.
    cmCast<GToolButton>(group->getControlAt(1))->onMouseDown(FTypes::Point(2, 2));
    EXPECT_EQ(setup.controller->getToolIndex(), 1);
    window->redraw();
    EXPECT_TRUE(testsupport::matchesSnapshot("editwindow", [&](const char* path)
                                             { return window->getNativeWindow()->writePng(path); }));
    window->dispose();
}
