// Milestone: the element gallery, one template with an element of every
// family the skin language knows, loaded from its folder with its images,
// built for a test controller in a headless document window and drawn;
// then a scripted click, drag, key or wheel
// on each control changes the value it is bound to.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/containers/umultipane.h"
#include "gui/customviews/ucustomgroupview.h"
#include "gui/customviews/ucustomsettingsgroup.h"
#include "gui/customviews/ucustomview.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/hoverpad/uhoverpad.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/controls/ucontrol.h"
#include "gui/filedialogs/upathselectorview.h"
#include "gui/links/ulinkview.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/plugviews/umatrixvalue.h"
#include "gui/plugviews/uplugmatrixdef.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/skinbuilder/skintemplatewindow.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/tests/plugviews/matrixtesthelpers.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udocwindow.h"
#include "platform/windows/platformwindow.h"

namespace
{

// An integer value 0..100 at 0 for every name, the text document of the
// notes, the component's table and the folder's path.
class GalleryController : public IController
{
public:
    // A value is made the first time its name is asked for and then kept in the map, so a second
    // request for the name returns the same object. A test can therefore take a value from the map
    // after the build and compare its address with the one a view holds. A null name counts as the
    // empty name.
    UValue* getValue(const char* name) override
    {
        std::string key = name ? name : "";
        // An unknown key gets an empty reference here, and the assignments below fill it through
        // this reference. They are guarded by !value, so the first match decides: "table" already
        // holds a matrix when the general case is reached and does not become an integer.
        CmRef<UValue>& value = values[key];
        if (!value && key == "table")
            value = CmRef<UValue>::adopt(new UMatrixValue);
        if (!value && key == "folder")
            value = CmRef<UValue>::adopt(new UStringValue("/tmp/gallery"));
        if (!value)
            value = key == "notes" ? CmRef<UValue>::adopt(new UTextEditorValue)
                                   : CmRef<UValue>::adopt(new UIntValue(0, 100));
        // The map keeps its own reference, so the raw pointer stays valid without the caller
        // holding one.
        return value.get();
    }
    std::map<std::string, CmRef<UValue>> values;
};

// Searches depth first below view, which is not tested itself, and returns the first view bound to
// value, or null if there is none. A joypad is compared by its x value. The value must not be
// null, since a control whose getValue is null would then match.
UView* findBound(UView* view, UValue* value)
{
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        if (UControl* control = cmCast<UControl>(child); control && control->getValue() == value)
            return child;
        if (UMultiPane* panes = cmCast<UMultiPane>(child); panes && panes->getValue() == value)
            return child;
        if (UJoyPad* pad = cmCast<UJoyPad>(child); pad && pad->getXValue() == value)
            return child;
        if (UView* found = findBound(child, value))
            return found;
    }
    return nullptr;
}

// The names go into a set, so two views of one class leave one entry and a count of 1 means "at
// least once". The view passed in is not entered, just what lies below it.
void collectClasses(UView* view, std::set<std::string>& names)
{
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        names.insert(child->getClassName());
        collectClasses(child, names);
    }
}

// Each view below view, depth first: its class and frame.
void describeGalleryViews(UView* view, std::string& out)
{
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        const URect& frame = child->getRect();
        // A childless label framed 5,5,45,20 gives "ULabel 5,5,45,20 ()" and a line end.
        out += std::string(child->getClassName()) + " " + std::to_string(frame.left) + "," + std::to_string(frame.top) +
               "," + std::to_string(frame.right) + "," + std::to_string(frame.bottom) + " (";
        // The children's text goes between the parentheses, so a view that moves to another parent
        // changes the text even if its class and frame stay the same.
        describeGalleryViews(child, out);
        out += ")\n";
    }
}

// The window's content as drawn: its surface's rows.
std::string galleryWindowPixels(UDocWindow* window)
{
    cairo_surface_t* surface = window->getNativeWindow()->getSurface();
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
    // The length is passed explicitly because pixel data can contain zero bytes, which would
    // otherwise end the string. Stride times height takes in the padding of the rows: a stride of
    // 2560 bytes and 420 rows make 1075200 bytes.
    return std::string(data, size_t(cairo_image_surface_get_stride(surface)) *
                                 size_t(cairo_image_surface_get_height(surface)));
}

// Prepares what a window needs without a display and drives it with scripted input. A mouse
// gesture has two halves: the script holds the pointer states that a tracking loop reads, and
// onMouseDown starts the handling. The script takes screen coordinates and onMouseDown takes
// window coordinates, hence the two conversion helpers.
class GalleryTest : public skinload::SkinImageTest
{
protected:
    void SetUp() override
    {
        SkinImageTest::SetUp();
        // A fixed screen keeps window positions, and with them the scripted screen coordinates,
        // independent of the machine.
        PlatformScreens::set({{{0, 0, 1280, 1024}, {}}}, 22);
        application = new UController;
        startuptables::acquireMeasuringDevice();
        startuptables::runInitializer("UJoyPad");
        // The scheme's standard controls, through their start-up hooks.
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
            savedCreators[kind] = UScheme::setControlCreator(kind, nullptr);
        // This has to follow the loop, which saves the creators it finds and empties their slots.
        // Run earlier, the creators installed by the hooks would be cleared again and later
        // restored as if they had been there before the test.
        startuptables::runInitializers({"UTextButton", "UCheckBox", "URadioButton", "UScrollBar", "USlider"});
    }
    // Undoes SetUp. The window goes before the measuring device and the application object, which
    // it may still need while closing. The controller is a member and so is destroyed after this
    // method.
    void TearDown() override
    {
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
            UScheme::setControlCreator(kind, savedCreators[kind]);
        // A test that disposes its window itself sets the pointer to null, so the window is not
        // disposed a second time here.
        if (window)
            window->dispose();
        startuptables::releaseMeasuringDevice();
        UWindowHooks::get() = savedHooks;
        delete application;
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0) << "a tracking loop ran out of script";
        SkinImageTest::TearDown();
    }

    // The view's point (x, y) in window coordinates.
    FTypes::Point inWindow(UView* view, int32_t x, int32_t y)
    {
        // The conversion goes through screen coordinates, so it does not matter how deeply the
        // view is nested in the window.
        FTypes::Point point(x, y);
        view->localToScreen(point);
        window->screenToLocal(point);
        return point;
    }
    // x and y are relative to the view and become screen coordinates. In the gestures below
    // buttons is 1 while the button is held and 0 at the release.
    static PlatformInputStep step(UView* view, uint64_t time, uint32_t buttons, int32_t x, int32_t y)
    {
        FTypes::Point point(x, y);
        view->localToScreen(point);
        return PlatformInputStep{time, buttons, point.x, point.y, 0};
    }
    // A press at (x, y) of the view, moved to (toX, toY) and released.
    void drag(UView* view, int32_t x, int32_t y, int32_t toX, int32_t toY)
    {
        // The steps are the press, a halfway point, the target and the release at the target. A
        // drag from (50, 10) to (98, 2) has its halfway point at (74, 6).
        PlatformInputScript::push({step(view, now, 1, x, y), step(view, now + 20, 1, (x + toX) / 2, (y + toY) / 2),
                                   step(view, now + 40, 1, toX, toY), step(view, now + 60, 0, toX, toY)});
        // The last step lies at now + 60, so the next gesture starts 40 later and the script's
        // time does not run backwards.
        now += 100;
        const int32_t queued = PlatformInputScript::remaining();
        // The press must be the current pointer state before the window hears of it, so that a
        // control asking for the button finds it down. A smaller queue shows that the step has
        // been taken up.
        while (PlatformInputScript::remaining() == queued)
            PlatformInputScript::advance();
        window->onMouseDown(inWindow(view, x, y));
        // Steps that the control's own tracking did not use are played off here, so that they do
        // not run into the next gesture.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        // Deferred messages are delivered before the caller looks at the value.
        valuetest::deliverDeferred();
    }
    // With start and end equal the halfway step falls on the same point, so the pointer stays in
    // place throughout.
    void click(UView* view, int32_t x, int32_t y) { drag(view, x, y, x, y); }
    // Axis 1 turns the wheel, axis 2 tilts it sideways.
    static void wheel(UView* view, int64_t axis)
    {
        // The message goes straight to the view, without a pointer position, so the wheel cases
        // need no coordinates.
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Wheel"));
        message->setInt("Distance", 1);
        message->setInt("Axis", axis);
        view->handleMessage(message.get());
        valuetest::deliverDeferred();
    }

    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    // Copied while the fixture is constructed, before SetUp runs, so that TearDown can put back
    // what was there.
    UWindowHooks savedHooks = UWindowHooks::get();
    PlatformInputScript::Scope script;
    UController* application = nullptr;
    GalleryController controller;  // outlives the window
    UDocWindow* window = nullptr;
    // The script time at which the next gesture starts.
    uint64_t now = 0;
    UScheme::ControlCreator savedCreators[UScheme::kControlKindCount] = {};
};

}  // namespace

TEST_F(GalleryTest, EveryFamilyIsBuiltDrawnAndChangedByScriptedInput)
{
    UIWizard wizard;
    FNPath path = nativeFile(skinload::fixture("gallery/skin.xml"));
    ASSERT_TRUE(wizard.loadFromPath(&path));
    window = openTemplateWindow(wizard, "gallery", &controller);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getWidth(), 640);
    EXPECT_EQ(window->getHeight(), 420);
    // collectClasses and findBound look below this view, so its own class is not part of the
    // check.
    UView* content = window->getFirstChild();
    ASSERT_NE(content, nullptr);

    std::set<std::string> classes;
    collectClasses(content, classes);
    // The list is a minimum: further classes in the gallery do not fail the test.
    for (const char* expected :
         {"UTextButton",    "UTextSwitch",   "UCheckBox",    "URadioButton",  "UJoyPad",         "USlider",
          "URibbonSlider",  "UBitmapSlider", "UKnob",        "UAnimatedKnob", "UScrollBar",      "UBitmapScale",
          "UBitmapDisplay", "UImage",        "UTextDisplay", "UTextEdit",     "UValueBox",       "UUpDownBox",
          "UOptionMenu",    "UOptionToggle", "UListBox",     "ULabel",        "UProgressBar",    "UScrollDisplay",
          "UTextView",      "URowColumn",    "UMultiPane",   "UFrame",        "UTextEditorView", "USeparatorView",
          "UExpandView"})
        EXPECT_EQ(classes.count(expected), 1u) << expected;

    // Draws the controls in their initial state. No pixels are compared here; the drawing just has
    // to run through.
    window->invalidate();
    window->redraw();

    enum Action
    {
        kClick,
        kDrag,
        kWheel,
        kKeyDown,
        kKeyUp,
        kType,
        kTab,
        kSideWheel,
    };
    // Clicks and drags start at x percent of the width and y pixels down
    // (-1: the middle).
    const struct
    {
        // The name the template binds, which is also the key under which the controller keeps the
        // value.
        const char* name;
        Action action;
        int32_t xPercent;
        int32_t y;
    } cases[] = {
        {"button", kClick, 50, -1},  {"power", kClick, 50, -1}, {"check", kClick, 10, -1}, {"radio", kClick, 10, -1},
        {"padX", kDrag, 50, -1},     {"slider", kDrag, 50, -1}, {"ribbon", kWheel, 0, 0},  {"handled", kWheel, 0, 0},
        {"knob", kWheel, 0, 0},      {"wheel", kWheel, 0, 0},   {"bar", kSideWheel, 0, 0}, {"meter", kClick, 50, 4},
        {"valuebox", kKeyUp, 0, 0},  {"updown", kClick, 50, 4}, {"menu", kKeyDown, 0, 0},  {"toggle", kClick, 50, -1},
        {"list", kClick, 30, 24},    {"edit", kType, 0, 0},     {"rowA", kClick, 50, -1},  {"tabs", kTab, 0, 0},
        {"grouped", kClick, 10, -1}, {"notes", kType, 0, 0},
    };
    // The integer values start at 0, the bottom of their range, where a step down could leave them
    // unchanged. So "updown" is clicked 4 pixels below its top edge and "valuebox" gets the up
    // arrow.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Looking up a name that the build never asked for inserts an empty entry, so a null
        // pointer here means that the template does not bind the value.
        UValue* value = controller.values[c.name].get();
        ASSERT_NE(value, nullptr) << "the gallery binds it";
        UView* view = findBound(content, value);
        // A view that is not found is reported and skipped, so the remaining controls are still
        // tried.
        EXPECT_NE(view, nullptr);
        if (!view)
            continue;
        FString before;
        // The values are compared as text because the cases cover integers as well as the document
        // of the notes.
        value->toString(before);
        const URect& frame = view->getRect();
        const int32_t width = frame.right - frame.left;
        const int32_t height = frame.bottom - frame.top;
        // The point is relative to the view's own corner, so just the size of the frame counts.
        // With 10 percent a view 80 pixels wide is hit at x = 8.
        const int32_t x = width * c.xPercent / 100;
        const int32_t y = c.y < 0 ? height / 2 : c.y;
        switch (c.action)
        {
            case kClick:
                click(view, x, y);
                break;
            case kDrag:
                // The target lies 2 pixels inside the right edge and 2 below the top, so the
                // pointer moves both right and up from the middle. In a view of 100 by 20 it goes
                // from (50, 10) to (98, 2).
                drag(view, x, y, width - 2, 2);
                break;
            case kWheel:
                wheel(view, 1);
                break;
            case kSideWheel:
                wheel(view, 2);
                break;
            case kKeyDown:
                view->onKeyDown(UKeyCode(0, 14));  // down arrow
                valuetest::deliverDeferred();
                break;
            case kKeyUp:
                view->onKeyDown(UKeyCode(0, 12));  // up arrow
                valuetest::deliverDeferred();
                break;
            case kTab:
            {
                // The middle of the second tab of the strip, which lies in
                // the frame outside the client area: clicked in the parent.
                auto* panes = cmCast<UMultiPane>(view);
                // The strip is measured from the pane's frame, so frame.left and frame.top are
                // added to get a point in the parent.
                const URect& strip = panes->getTabStrip();
                // One and a half tab widths lead to the middle of the second tab: a width of 75
                // gives 225 / 2 = 112, between 75 and 150.
                click(view->getParent(), frame.left + strip.left + panes->getTabWidth() * 3 / 2,
                      frame.top + (strip.top + strip.bottom) / 2);
                break;
            }
            case kType:
                // The key is enclosed by gaining and losing the focus, so a field that hands over
                // its text on leaving has done so before the comparison.
                view->onFocus();
                view->onKeyDown(UKeyCode('7'));
                view->onLostFocus();
                valuetest::deliverDeferred();
                break;
        }
        FString after;
        value->toString(after);
        // An empty text may come back as a null pointer. EXPECT_STRNE treats null and "" as
        // different, so without the mapping an unchanged empty text could pass for a change.
        EXPECT_STRNE(after.text() ? after.text() : "", before.text() ? before.text() : "");
    }
    // Draws once more, now with the changed values.
    window->invalidate();
    window->redraw();
}

TEST_F(GalleryTest, ACustomViewShowsItsItemsHidesOneByItsMenuAndMovesASeparator)
{
    customviewtest::ScopedDefaults defaults;
    ScriptedMenuResponder responder;
    UIWizard wizard;
    UIWizard* previousWizard = UIWizard::currentWizard;
    UIWizard::currentWizard = &wizard;
    FNPath path = nativeFile(skinload::fixture("gallery/skin.xml"));
    ASSERT_TRUE(wizard.loadFromPath(&path));
    window = openTemplateWindow(wizard, "gallery.custom", &controller);
    ASSERT_NE(window, nullptr);
    CmArray found;
    window->collectViewsOfClass("UCustomView", &found, true);
    ASSERT_EQ(found.getCount(), 1);
    auto* custom = cmCast<UCustomView>(found.at(0));
    ASSERT_NE(custom, nullptr);
    auto* settings = cmCast<UExtCustomViewSettings>(custom->getSettings());
    ASSERT_NE(settings, nullptr);
    auto* stack = cmCast<UCustomGroupView>(settings->findGroup("stack")->getView());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->getChildCount(), 3);
    window->invalidate();
    window->redraw();

    // "Two" is the second entry of the menu; choosing it hides the item and
    // its 40 pixels go to the first sizable item.
    UView* one = stack->getFirstChild();
    const int32_t oneHeight = one->getHeight();
    // The answer is queued before the menu opens, because the effect of the choice is checked as
    // soon as popupMenu returns.
    responder.choose(2);
    EXPECT_TRUE(settings->popupMenu(FTypes::Point(10, 10)));
    EXPECT_EQ(stack->getChildCount(), 2);
    EXPECT_EQ(one->getHeight(), oneHeight + 40);
    window->invalidate();
    window->redraw();

    // The boundary between the two goes up by 30 pixels.
    UView* three = stack->getLastChild();
    // The item's frame is measured in the stack, so its bottom edge can serve directly as a y
    // position for step and inWindow.
    const int32_t boundary = one->getRect().bottom;
    const int32_t threeHeight = three->getHeight();
    PlatformInputScript::push({step(stack, now, 1, 20, boundary), step(stack, now + 20, 1, 20, boundary - 30),
                               step(stack, now + 40, 0, 20, boundary - 30)});
    now += 100;
    // Makes the press the current state before the window is told of it, as drag does.
    PlatformInputScript::advance();
    window->onMouseDown(inWindow(stack, 20, boundary));
    while (PlatformInputScript::remaining() > 0)
        PlatformInputScript::advance();
    EXPECT_EQ(one->getRect().bottom, boundary - 30);
    EXPECT_EQ(three->getRect().top, boundary - 30);
    // What the upper item loses the lower one gains: both edges meet at boundary - 30, so the move
    // leaves no gap.
    EXPECT_EQ(three->getHeight(), threeHeight + 30);
    window->invalidate();
    window->redraw();
    // The wizard and the responder are locals and are gone when TearDown runs, so the window is
    // disposed while they still exist.
    window->dispose();
    window = nullptr;
    UIWizard::currentWizard = previousWizard;
}

TEST_F(GalleryTest, TheSpecialElementsShowALinkAPathATableAndNotes)
{
    matrixtest::DataSource source;
    UIWizard wizard;
    FNPath path = nativeFile(skinload::fixture("gallery/skin.xml"));
    ASSERT_TRUE(wizard.loadFromPath(&path));
    window = openTemplateWindow(wizard, "gallery.special", &controller);
    ASSERT_NE(window, nullptr);
    UView* content = window->getFirstChild();
    ASSERT_NE(content, nullptr);
    std::set<std::string> classes;
    collectClasses(content, classes);
    for (const char* expected :
         {"ULinkView", "UPathSelectorView", "UMatrixView", "UTextEditorView", "UHoverPad", "USizeHandle"})
        EXPECT_EQ(classes.count(expected), 1u) << expected;

    auto* table = cmCast<UMatrixValue>(controller.values["table"].get());
    ASSERT_NE(table, nullptr);
    UMatrixView* matrix = nullptr;
    // Looks at the direct children and ends at the first matrix view.
    for (UView* child = content->getFirstChild(); child && !matrix; child = content->getNextSibling(child))
        matrix = cmCast<UMatrixView>(child);
    ASSERT_NE(matrix, nullptr);
    // The untitled zero-width column has neither a header nor cells.
    ASSERT_EQ(matrix->getColumns()->getCount(), 2);
    ASSERT_EQ(table->getDefinition()->getColumnCount(), 2);
    table->setDataSource(&source);
    // The rows are set on the value, not on the view, so the view's count of 3 shows that it
    // follows its value.
    table->setRowCount(3);
    EXPECT_EQ(matrix->getRowCount(), 3);

    // A click on the check box of the second row sets its flag.
    URect cell;
    // The column comes first, then the row, both counted from 0, so (0, 1) belongs to flags[1] of
    // the source.
    ASSERT_TRUE(matrix->getCellRect(0, 1, cell));
    click(matrix->getMatrixClient(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    EXPECT_EQ(source.flags[1], 1);
    window->invalidate();
    window->redraw();
    window->dispose();
    window = nullptr;
    // The value lives in the fixture's controller and outlasts the source, a local of this test,
    // so the source is detached before the test returns.
    table->setDataSource(nullptr);
}

// The gallery read back from its compiled cache (with the image files gone)
// builds the windows the XML builds: the same views with the same frames,
// drawn pixel for pixel alike.
TEST_F(GalleryTest, TheGalleryFromItsCompiledCacheBuildsTheSameWindows)
{
    skinload::ScopedPreferencesFolder preferences(scratch.at("prefs"));
    // The test works on a copy of the skin because it deletes the images further down.
    FNPath path = nativeFile(copySkin("gallery") + "/skin.xml");
    UIWizard fromXml;
    ASSERT_TRUE(fromXml.loadFromPath(&path));
    ASSERT_TRUE(writeCompiledSkin(*fromXml.getDescription(), path));
    // The images go after the XML has been loaded and the cache written, so the second wizard
    // cannot fall back on the files.
    std::filesystem::remove_all(scratch.at("gallery/images"));
    UIWizard fromCache;
    ASSERT_TRUE(fromCache.loadFromCompiledCache(&path));

    // Each window alone on the screen, so that both are drawn in the same
    // state (active, focus).
    auto shown = [&](UIWizard& wizard, const char* name, std::string& views, std::string& pixels)
    {
        window = openTemplateWindow(wizard, name, &controller);
        // A failed ASSERT leaves the lambda but not the test. The strings then stay empty, which
        // the check of expectedViews below reports for the XML window.
        ASSERT_NE(window, nullptr);
        // The description is appended, so the caller has to pass an empty string; the loop below
        // declares new ones for each name.
        describeGalleryViews(window, views);
        window->redraw();
        pixels = galleryWindowPixels(window);
        window->dispose();
        window = nullptr;
    };
    for (const char* name : {"gallery", "gallery.special"})
    {
        SCOPED_TRACE(name);
        std::string expectedViews;
        std::string expectedPixels;
        std::string views;
        std::string pixels;
        // Both windows are bound to the same controller, so their values have the same contents
        // when they are drawn.
        shown(fromXml, name, expectedViews, expectedPixels);
        shown(fromCache, name, views, pixels);
        EXPECT_FALSE(expectedViews.empty());
        EXPECT_EQ(views, expectedViews);
        // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print the raw pixel
        // data on a failure.
        EXPECT_TRUE(pixels == expectedPixels) << "the windows differ in their pixels";
    }
}
