// The program and zone list in a fake host window driven by scripted mouse
// input, on an engine with its 128 program slots and a recording editor:
// row metrics and labels on a recording device, scrolling, hit testing,
// selection, expanders and context menus, the drag feedbacks' labels and
// options, the import records, and drops of dragged zones.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "browser/import/iimportitem.h"
#include "browser/import/importconverters.h"
#include "browser/import/importitems.h"
#include "browser/import/importoptions.h"
#include "browser/import/pathimportitem.h"
#include "browser/import/vstsamplespack.h"
#include "editor/list/listviewdragfeedback.h"
#include "editor/list/vslistview.h"
#include "editor/main/vexoraeditor.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/vstsample.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "gui/tests/startup/startuptables.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "plugin/tests/adapters/recordingdrawcontext.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

// The platform's modifier bits as the scripted user holds them.
constexpr uint32_t kListScriptShift = 1;
// The modifier bits and the button bits travel in separate fields of the scripted input, so Shift
// and the left button can both be 1. The drag tests do not use these bits: they pass the modifier
// constants of UDragPack.
constexpr uint32_t kListScriptOption = 2;
constexpr uint32_t kListScriptCommand = 4;
constexpr uint32_t kListScriptControl = 8;
// The platform's button bits.
constexpr uint32_t kListScriptLeft = 1;
constexpr uint32_t kListScriptMiddle = 2;

// Records the menus and rename commands the list asks for, and whether the
// editor was busy then.
class ListRecordingEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    // Opens no menu and only logs the request. The " busy" suffix is taken at the moment of the
    // call, so a test can tell that the editor was busy while the menu was up and check isBusy()
    // again after the click.
    bool showProgramMenu(VstSamplerPatch* patch) override
    {
        log.push_back(std::string("program menu ") + patch->getNameText() + (isBusy() ? " busy" : ""));
        return true;
    }
    bool showZoneMenu(VstSample* zone) override
    {
        log.push_back(std::string("zone menu ") + zone->name() + (isBusy() ? " busy" : ""));
        return true;
    }
    // Rename requests arrive here as a category and a name and are logged as "Program/Rename
    // Piano". Nothing is renamed, so the row labels stay as the test set them.
    bool performProgramAction(VstSamplerPatch* patch, const char* category, const char* name) override
    {
        log.push_back(std::string(category) + "/" + name + " " + patch->getNameText());
        return true;
    }
    bool performSampleAction(VstSample* zone, const char* category, const char* name) override
    {
        log.push_back(std::string(category) + "/" + name + " " + zone->name());
        return true;
    }
    std::vector<std::string> log;
};

// Stands in for the page that owns the list. The tests compare the count before and after an
// action, to see that a change is reported once and that an offset which stays put is not
// reported.
class ListCountingListener : public CControlListener
{
public:
    void valueChanged(CControl*) override { ++calls; }
    int32_t calls = 0;
};

// Samples to import that import nothing: count zones each.
class ListTestImportItem : public ImportItemObject
{
    CM_DECLARE_CLASS(ListTestImportItem, ImportItemObject)
public:
    ListTestImportItem() = default;
    explicit ListTestImportItem(int32_t count) : count(count) {}
    ListTestImportItem(const ListTestImportItem& other) = default;
    // Reports success without touching either container, so an item of this kind can feed the
    // label and count logic without any sample file.
    bool importItems(CmContainer&, CmContainer&, ImportOptions&) override { return true; }
    // The import label adds these numbers up: items made with 2 and 1 give "Import 3 items",
    // although the list holds two objects.
    int32_t getSampleCount() override { return count; }
    int32_t count = 1;
};
CM_DEFINE_CLASS(ListTestImportItem, ImportItemObject)

// An owning list of the objects (their makers' counts handed over).
ImportItems* listTestItems(std::vector<CmObject*> objects)
{
    // The import items are built from this temporary list first, and only then are the makers'
    // counts dropped. The other way round, an object's last count could go before the items hold
    // it.
    CmLinkedList list;
    for (CmObject* object : objects)
        list.append(object);
    ImportItems* items = ImportItems::ImportItemsFromObjects(list);
    for (CmObject* object : objects)
        object->decrementRefCount();
    return items;
}

std::vector<int32_t> listRectEdges(const CRect& r)
{
    // Left, top, right, bottom, in that order, so that one comparison covers all four edges and a
    // failure prints them together.
    return {r.left, r.top, r.right, r.bottom};
}

class ListSampler : public samplertest::EngineSampler
{
public:
    // The engine is made in the constructor, so it is there when the fixture's SetUp asks for
    // program 0: the sampler is a member and is built before SetUp runs.
    ListSampler() { createEngine(); }
};

// The list is 200 pixels wide at (10, 20) of the frame.
class VsListViewTest : public plugviewtest::FrameWindowTest
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp for that call to see it. The tallest list is 1600
        // pixels and starts at y 20, so it ends at 1620 and still fits a frame of 1700.
        frameHeight = 1700;
        FrameWindowTest::SetUp();
        editor = new ListRecordingEditor(&sampler);
        sampler.editorInterface = editor;
        program = sampler.getProgramPatch(0);
        // Only program 0 gets a name here. The others keep their default names, which the tests
        // expect as "Program 2" to "Program 128".
        program->setName("Piano");
    }
    void TearDown() override
    {
        // The views go first, while the sampler and the editor they work with still exist. The
        // sampler's editor pointer is cleared before the editor is released, because the sampler
        // is a fixture member and outlives this function.
        for (VsListView* view : views)
        {
            frame->removeChild(view);
            view->release();
        }
        sampler.editorInterface = nullptr;
        editor->clearViewReferences();
        editor->release();
        FrameWindowTest::TearDown();
    }
    // The view keeps the count it got from new; the views list remembers it for TearDown, so a
    // test must not release it. The default zoom of 0.5 gives 12-pixel rows, on which the y values
    // in most tests rest. Several views of one test lie on top of each other, which does no harm
    // since the tests call them directly and not through the frame.
    VsListView* makeView(int32_t height, double zoom = 0.5)
    {
        auto* view = new VsListView(CRect(10, 20, 210, 20 + height), &listener, 0, &sampler, 0, nullptr);
        view->setOffsetZoom(0.0, 0.0, 1.0, zoom);
        frame->addChild(view);
        views.push_back(view);
        return view;
    }
    // A zone appended behind patch's zones.
    VstSample* zone(VstSamplerPatch* patch, const char* name)
    {
        VstSample* made = sampler.getSamplesPool()->createSample(patch);
        made->setRange(KeyVelocityRange(36, 48, 0, 127));
        made->setName(name);
        // Set before addSample so that the new zone goes behind the ones already there. The tests
        // count on zones keeping the order in which they were made, both for row numbers and for
        // anchor indices.
        made->sortIndex = VstSamplerPatch::kMaxSamples;
        patch->addSample(made);
        return made;
    }
    // The texts one drawing shows, top to bottom.
    std::vector<std::string> drawnTexts(VsListView* view)
    {
        // The list paints into a recorder instead of a bitmap, so the texts come back in the order
        // in which they were drawn, and only for rows the view really paints.
        RecordingDrawDevice recorder;
        RecordingDrawContext context(&recorder);
        view->drawWithContext(&context);
        std::vector<std::string> texts;
        for (const RecordingDrawDevice::Call& call : recorder.callsNamed("drawText"))
            texts.push_back(call.text);
        return texts;
    }
    // The scripted user presses on row (of the visible ones) at x of the
    // view with the buttons and modifiers and lets go 5 ms later.
    void click(VsListView* view, int32_t row, int32_t x, uint32_t buttons, uint32_t modifiers = 0)
    {
        const CRect& r = view->getCRect();
        // Two pixels below the row's top edge. That also hits a row of which only a strip shows:
        // in a view of 79 pixels row 6 starts at 72, and 74 is still inside.
        const int32_t y = row * view->getRowHeight() + 2;
        const uint64_t now = PlatformClock::manualNanos() / 1000000ull;
        const FTypes::Point at = onScreen(r.left + x, r.top + y);
        // The release is scripted before the press is sent, since onMouseDown may follow the mouse
        // until the button is up and would otherwise find nothing to end it. The script takes
        // screen coordinates, while onMouseDown takes coordinates within the view.
        PlatformInputScript::push({now + 5, 0, at.x, at.y, 0});
        PlatformInput::set({buttons, modifiers, at.x, at.y});
        // The controller is told after each change of the scripted input, both for the press and
        // for letting go; without the second call the modifiers would still count as held in the
        // next click.
        controller->updateModifierFlags();
        view->onMouseDown({x, y});
        PlatformInput::set({});
        controller->updateModifierFlags();
        // Uses up a release that the press did not wait for, so that it cannot end the next click
        // early.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }
    // The first press of a double click on row at x: the release and the
    // second press wait in the event queue.
    void doubleClick(VsListView* view, int32_t row, int32_t x)
    {
        for (uint32_t kind : {2u, 1u})
        {
            // Kind 2 is a mouse-up and kind 1 a mouse-down, as in Carbon's mouse events. They are
            // posted in that order because the first press is the direct call below, which then
            // finds the rest of the double click waiting.
            PlatformEvent event(platformFourCC("mous"), kind);
            event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
            PlatformEventLoop::postEvent(event);
        }
        PlatformInput::set({kListScriptLeft, 0, 0, 0});
        controller->updateModifierFlags();
        view->onMouseDown({x, row * view->getRowHeight() + 2});
        PlatformInput::set({});
        // Empties the queue, so that events the view left unread do not turn a later press into a
        // double click.
        PlatformEventLoop::reset();
    }
    // Ends a drag that dropped on view and runs the posted import; the
    // target's one new folder, "Folder 1" (null when there is none).
    VstSamplerPatch* finishDrop(VsListView* view, UDragPack* drag, VstSamplerPatch* target)
    {
        // The drop itself only posts the import. The drag is ended and its feedback taken away
        // first, as at the end of a real drag, and then the messages run. The second pass picks up
        // anything that was posted during the first.
        EXPECT_TRUE(view->onDragLeave({50, 50}, drag));
        drag->removeFeedback();
        FMessenger::getGlobal()->dispatchPosted();
        FMessenger::getGlobal()->dispatchPosted();
        // Only EXPECT checks can stand here, because gtest's ASSERT macros return without a value
        // and this function returns a pointer. The name check therefore guards against a null
        // folder itself, and callers test the result for null.
        EXPECT_EQ(target->getChildCount(), 1);
        VstSamplerPatch* folder = target->getChild(0);
        EXPECT_TRUE(folder && std::string(folder->getNameText()) == "Folder 1");
        return folder;
    }
    // Reads the flag of the zone itself. Many zones can carry it at once, while the sampler's
    // getSelectedSample() names a single zone, so the tests check the two separately.
    static bool selected(const VstSample* zone) { return (zone->zoneFlags & VstSampleParameters::kSelected) != 0; }

    // Declared first, so it is built before the other members and destroyed after them; the
    // scripted input covers the whole life of the sampler.
    PlatformInputScript::Scope script;
    ListSampler sampler;
    ListRecordingEditor* editor = nullptr;
    ListCountingListener listener;
    VstSamplerPatch* program = nullptr;
    // Raw pointers, each standing for one count that TearDown gives back.
    std::vector<VsListView*> views;
};

}  // namespace

// ----- rows, labels and scrolling ----------------------------------------------------------

TEST_F(VsListViewTest, RowZoomChoosesRowHeightAndFontAndProgramsAreNumbered)
{
    // The height of this view plays no part: row height and font follow from the zoom alone. The
    // rows grow from 10 to 16 pixels over the five zooms while the font id falls from 12 to 8.
    VsListView* view = makeView(120);
    const struct
    {
        double zoom;
        int32_t height, font;
    } metrics[] = {{0.0, 10, 12}, {0.3, 11, 11}, {0.5, 12, 10}, {0.8, 13, 9}, {0.95, 16, 8}};
    for (const auto& m : metrics)
    {
        view->setOffsetZoom(0.0, 0.0, 1.0, m.zoom);
        EXPECT_EQ(view->getRowHeight(), m.height) << m.zoom;
        EXPECT_EQ(view->getFontId(), m.font) << m.zoom;
    }
    const struct
    {
        // Positions count from 0 and labels from 1. Numbers below ten get a leading zero and
        // larger ones are written as they are, so 6 gives "07." and 99 gives "100.".
        int32_t position;
        const char* label;
    } labels[] = {{0, "01. Piano"}, {6, "07. Piano"}, {98, "99. Piano"}, {99, "100. Piano"}, {127, "128. Piano"}};
    for (const auto& l : labels)
    {
        char text[80];
        VsListView::formatProgramLabel(l.position, "Piano", text, int32_t(sizeof text));
        EXPECT_STREQ(text, l.label);
    }
}

TEST_F(VsListViewTest, OffsetSpansOnlyTheRowsThatDoNotFitTheView)
{
    // 128 rows in a view with room for 160: row 0 at any offset.
    VsListView* tall = makeView(1600, 0.0);
    // At zoom 0 a row is 10 pixels high, so 1600 pixels hold 160 rows and no row is hidden. The
    // offset of 0.7 then has nothing to span, and all 128 rows must be drawn from the first.
    tall->setOffsetZoom(0.0, 0.7, 1.0, 0.0);
    std::vector<std::string> texts = drawnTexts(tall);
    ASSERT_EQ(texts.size(), 128u);
    EXPECT_EQ(texts.front(), "01. Piano");
    EXPECT_EQ(texts[6], "07. Program 7");
    EXPECT_EQ(texts[99], "100. Program 100");

    // A 10-row view over 128 rows reaches the last row at offset 1.
    VsListView* small = makeView(100, 0.0);
    small->setOffsetZoom(0.0, 1.0, 1.0, 0.0);
    texts = drawnTexts(small);
    ASSERT_EQ(texts.size(), 10u);
    // 128 rows less the 10 that fit leave 118 hidden ones, and offset 1 stands for all of them.
    // Row 118 comes first and row 127, labelled 128, last.
    EXPECT_EQ(small->getFirstVisibleRow(), 118);
    EXPECT_EQ(texts.back(), "128. Program 128");
    // 99.5 of the 118 hidden rows: the fraction is cut off, so row 99 comes first and is labelled
    // 100. Aiming at the middle of a row keeps a rounding error in the division from tipping the
    // result to the row before.
    small->setOffsetZoom(0.0, 99.5 / 118.0, 1.0, 0.0);
    EXPECT_EQ(drawnTexts(small).front(), "100. Program 100");
}

TEST_F(VsListViewTest, RowsRunDownToTheOneTheBottomCutsAndTextStartsThreePixelsAfterTheBox)
{
    // 79 pixels of 12-pixel rows: at the top six whole rows and the seventh
    // cut by the bottom; scrolled to the end, the last six rows whole.
    VsListView* view = makeView(79);
    // 79 / 12 gives six whole rows and 7 pixels over. Only the whole rows count for scrolling, so
    // 122 rows are hidden and offset 1 starts at row 122, labelled 123. Six rows are left from
    // there, and the 7 pixels below them stay empty because no row follows.
    const struct
    {
        double offset;
        size_t rows;
        const char* first;
        const char* last;
    } cases[] = {{0.0, 7, "01. Piano", "07. Program 7"}, {1.0, 6, "123. Program 123", "128. Program 128"}};
    for (const auto& c : cases)
    {
        view->setOffsetZoom(0.0, c.offset, 1.0, 0.5);
        const std::vector<std::string> texts = drawnTexts(view);
        ASSERT_EQ(texts.size(), c.rows) << c.offset;
        EXPECT_EQ(texts.front(), c.first) << c.offset;
        EXPECT_EQ(texts.back(), c.last) << c.offset;
    }

    // A program row's text area starts three pixels after its 7-pixel
    // expander place: the current program's frame and its text begin there.
    view->setOffsetZoom(0.0, 0.0, 1.0, 0.5);
    RecordingDrawDevice recorder;
    RecordingDrawContext context(&recorder);
    view->drawWithContext(&context);
    const auto texts = recorder.callsNamed("drawText");
    ASSERT_FALSE(texts.empty());
    // The widest frame is the row's; an expander box is 7 wide.
    std::vector<int32_t> rowFrame;
    // The recorded arguments are left, top, right, bottom, so the difference of the third and the
    // first is the width. Both expander boxes and the current program's frame are drawn by
    // frameRect, and width is what tells them apart.
    for (const auto& frame : recorder.callsNamed("frameRect"))
        if (rowFrame.empty() || frame.arguments[2] - frame.arguments[0] > rowFrame[2] - rowFrame[0])
            rowFrame = frame.arguments;
    ASSERT_FALSE(rowFrame.empty());
    // 10 + 7 + 3 = 20. Drawing uses frame coordinates, so the view's own left edge counts here,
    // unlike in the hit tests, whose points are relative to the view.
    const int32_t areaLeft = view->getCRect().left + VsListView::kExpanderSize + 3;
    EXPECT_EQ(rowFrame[0], areaLeft);
    EXPECT_EQ(texts.front().text, "01. Piano");
    EXPECT_EQ(texts.front().arguments[0], areaLeft);
}

TEST_F(VsListViewTest, RowsFollowTheTreeAndHitTestingClampsToTheLastRow)
{
    // With program 0 open its folder and zones get rows of their own between "01. Piano" and "02.
    // Program 2". A folder's rows come before the zones of the program that holds it.
    program->setExpanded(true, false);
    VstSamplerPatch* folder = program->addChildFolder();
    zone(folder, "Inner");
    zone(program, "A");
    zone(program, "B");
    VsListView* view = makeView(120);
    EXPECT_EQ(view->countRows(), 128 + 1 + 2) << "a collapsed folder shows its own row only";
    folder->setExpanded(true, false);
    EXPECT_EQ(view->countRows(), 128 + 1 + 1 + 2);

    const struct
    {
        int32_t row;
        VstSamplerPatch* patch;
        // A zone of -1 marks the row of the patch itself; otherwise it is the index in that
        // patch's own zones. Row 3 is therefore zone 0 of the program, although "Inner" was drawn
        // above it. The rows run from 0 to 131, and row 132, just past the end, gives no patch.
        int32_t zone, depth;
    } rows[] = {{0, program, -1, 0},  {1, folder, -1, 1}, {2, folder, 0, 2},
                {3, program, 0, 1},   {4, program, 1, 1}, {5, sampler.getProgramPatch(1), -1, 0},
                {132, nullptr, -1, 0}};
    for (const auto& r : rows)
    {
        const VsListView::Row item = view->rowToItem(r.row);
        EXPECT_EQ(item.patch, r.patch) << r.row;
        EXPECT_EQ(item.zone, r.zone) << r.row;
        EXPECT_EQ(item.depth, r.depth) << r.row;
    }
    EXPECT_EQ(drawnTexts(view),
              (std::vector<std::string>{"01. Piano", "Folder 1", "Inner", "A", "B", "02. Program 2", "03. Program 3",
                                        "04. Program 4", "05. Program 5", "06. Program 6"}));

    CRect frame;
    // y 17 lies in row 1, which runs from 12 to 23, so the folder is hit. The frame comes back one
    // pixel below the row's top, at 13 to 25, and relative to the view.
    EXPECT_EQ(view->itemAtPoint(UPoint(50, 12 + 5), &frame), folder);
    EXPECT_EQ(listRectEdges(frame), (std::vector<int32_t>{17, 13, 200, 25})) << "indented past the row's patch";
    EXPECT_EQ(view->itemAtPoint(UPoint(50, 3 * 12 + 5), &frame), program) << "a zone row gives its patch";
    // The left edge follows the depth of the patch and not that of the zone row: 9 for the program
    // at depth 0 and 17 for the folder at depth 1, even though row 3 itself is at depth 1.
    EXPECT_EQ(listRectEdges(frame), (std::vector<int32_t>{9, 37, 200, 49}));
    view->setOffsetZoom(0.0, 1.0, 1.0, 0.5);
    // A point far below the view is taken as the last row, and a caller that does not need the
    // frame may pass null for it.
    EXPECT_EQ(view->itemAtPoint(UPoint(50, 5000), nullptr), sampler.getProgramPatch(127));
    // The share is the view's height over the height of all rows, here 120 of 1584 pixels, about
    // 0.076.
    EXPECT_DOUBLE_EQ(view->getVisibleFraction(), 120.0 / (132.0 * 12.0));
}

TEST_F(VsListViewTest, WheelAutoScrollAndScrollToProgramMoveTheOffset)
{
    VsListView* view = makeView(120);
    view->setOffsetZoom(0.0, 0.5, 1.0, 0.5);
    // One unit of the wheel is 0.01 of the offset, and a positive turn goes up: 0.5 - 3 * 0.01 =
    // 0.47.
    EXPECT_TRUE(view->onWheel(3.0f));
    EXPECT_NEAR(view->getScrollOffset(), 0.47, 1e-9);
    EXPECT_EQ(listener.calls, 1);
    view->setOffsetZoom(0.0, 0.0, 1.0, 0.5);
    // Already at the top, the offset cannot go below 0. The wheel then reports that it did
    // nothing, and the listener is not called.
    EXPECT_FALSE(view->onWheel(2.0f));
    EXPECT_EQ(listener.calls, 1) << "an offset that stays is not reported";

    // 20-pixel bands at the top and bottom scroll by one step per 8 pixels.
    const struct
    {
        // In a view of 120 pixels, y 20 and y 99 are the last places without scrolling. Each begun
        // group of 8 pixels inside a band adds a step of 0.01: y 19 is one pixel in and moves one
        // step, y 3 is 17 pixels in and moves three, and y 117 does the same downwards.
        int32_t y;
        double offset;
    } drags[] = {{60, 0.5}, {20, 0.5}, {19, 0.49}, {3, 0.47}, {99, 0.5}, {100, 0.51}, {117, 0.53}};
    for (const auto& d : drags)
    {
        // Each case starts again from the middle, since the scrolling of the case before would
        // otherwise add up.
        view->setOffsetZoom(0.0, 0.5, 1.0, 0.5);
        EXPECT_TRUE(view->onDragOver({50, d.y}, nullptr));
        EXPECT_NEAR(view->getScrollOffset(), d.offset, 1e-9) << d.y;
    }

    // 128 rows, 10 visible: the last program goes to the end.
    view->setOffsetZoom(0.0, 0.0, 1.0, 0.5);
    view->scrollToProgram(sampler.getProgramPatch(127));
    EXPECT_DOUBLE_EQ(view->getScrollOffset(), 1.0);
    // Coming from the end, row 40 is out of view and becomes the first row: 40 of the 118 hidden
    // rows. Rows 40 to 49 then show, which is why program 42 right after it must leave the offset
    // alone.
    view->scrollToProgram(sampler.getProgramPatch(40));
    EXPECT_DOUBLE_EQ(view->getScrollOffset(), 40.0 / 118.0);
    const double shown = view->getScrollOffset();
    view->scrollToProgram(sampler.getProgramPatch(42));
    EXPECT_EQ(view->getScrollOffset(), shown) << "a program already shown does not scroll";

    // One row more than fits, and exactly as many rows as fit.
    VsListView* nearly = makeView(127 * 12);
    // With 127 rows fitting, a single row is hidden, so the only offset that brings in the last
    // program is 1.
    nearly->scrollToProgram(sampler.getProgramPatch(127));
    EXPECT_DOUBLE_EQ(nearly->getScrollOffset(), 1.0);
    VsListView* exact = makeView(128 * 12);
    // Here no row is hidden and an offset worked out from the hidden rows would divide by zero.
    // The offset must stay at the 0.6 it was given, while the first row is still 0.
    exact->setOffsetZoom(0.0, 0.6, 1.0, 0.5);
    exact->scrollToProgram(sampler.getProgramPatch(127));
    EXPECT_DOUBLE_EQ(exact->getScrollOffset(), 0.6);
    EXPECT_EQ(exact->computeFirstRow(), 0);
}

// ----- the mouse -------------------------------------------------------------------------------

TEST_F(VsListViewTest, ClicksSelectZonesWithAnchorOptionAndShift)
{
    program->setExpanded(true, false);
    VstSamplerPatch* folder = program->addChildFolder();
    folder->setExpanded(true, false);
    VstSample* x = zone(folder, "X");
    VstSample* y = zone(folder, "Y");
    VstSample* a = zone(program, "A");
    VstSample* b = zone(program, "B");
    VstSample* c = zone(program, "C");
    VstSample* d = zone(program, "D");
    // Rows: 0 program, 1 folder, 2 X, 3 Y, 4 A, 5 B, 6 C, 7 D.
    VsListView* view = makeView(120);

    click(view, 2, 60, kListScriptLeft);
    EXPECT_TRUE(selected(x));
    EXPECT_EQ(sampler.getSelectedSample(), x);
    // The anchor is the zone's index within its own patch, not a row number: X is in row 2 but is
    // zone 0 of the folder.
    EXPECT_EQ(view->getAnchor(), 0);

    // Another patch than the selected zone's: that zone alone, the anchor.
    click(view, 6, 60, kListScriptLeft, kListScriptShift);
    // X belongs to the folder and C to the program, so there is no range between them. C is
    // selected alone and becomes the new anchor at index 2, counting A, B and C.
    EXPECT_FALSE(selected(x));
    EXPECT_TRUE(selected(c));
    EXPECT_EQ(view->getAnchor(), 2);
    // The same patch: the range to the anchor.
    click(view, 4, 60, kListScriptLeft, kListScriptShift);
    for (VstSample* z : {a, b, c})
        EXPECT_TRUE(selected(z)) << z->name();
    // Row 4 is A at index 0 and the anchor is C at index 2, so indices 0 to 2 are selected. D lies
    // behind the anchor, and Y belongs to another patch.
    EXPECT_FALSE(selected(d));
    EXPECT_FALSE(selected(y));

    // Command toggles a selected zone of the current program off.
    click(view, 4, 60, kListScriptLeft, kListScriptCommand);
    EXPECT_FALSE(selected(a));
    EXPECT_TRUE(selected(b));
    // Option and the middle button start afresh with that zone alone, every
    // other zone and program deselected.
    for (const uint32_t button : {kListScriptLeft, kListScriptMiddle})
    {
        SCOPED_TRACE(button == kListScriptLeft ? "option" : "middle");
        // Marks a program by hand, so that the check below has a selected program to see cleared
        // and not only zones.
        program->setFolderSelected(true);
        click(view, 7, 60, button, button == kListScriptLeft ? kListScriptOption : 0);
        EXPECT_TRUE(selected(d));
        EXPECT_EQ(sampler.getSelectedSample(), d);
        for (VstSample* z : {x, y, a, b, c})
            EXPECT_FALSE(selected(z)) << z->name();
        EXPECT_FALSE(program->isFolderSelected());
        // B to D again, for the next button to clear.
        click(view, 5, 60, kListScriptLeft, kListScriptShift);
        EXPECT_TRUE(selected(b));
    }
    EXPECT_FALSE(editor->isBusy());
}

// The row that the view's bottom cuts is drawn in part: a click, a control
// click or a double click on what shows of it reaches it.
TEST_F(VsListViewTest, APressOnTheRowTheBottomCutsReachesIt)
{
    // 79 pixels of 12-pixel rows: rows 0..5 whole, row 6 from 72 down.
    VsListView* view = makeView(79);
    VstSamplerPatch* sixth = sampler.getProgramPatch(5);
    VstSamplerPatch* seventh = sampler.getProgramPatch(6);
    const struct
    {
        int32_t row;
        uint32_t modifiers;
        // Chooses the double click helper, which takes no modifiers; the entries that set this
        // keep the modifiers at 0.
        bool twice;
        VstSamplerPatch* current;
        // The one patch of the two that ends up selected, or null for neither. A control click
        // opens the menu and leaves both selection and current program alone, while a double click
        // makes the program current without selecting it.
        VstSamplerPatch* selected;
        std::vector<std::string> log;
    } cases[] = {
        {5, 0, false, sixth, sixth, {}},
        {6, 0, false, seventh, seventh, {}},
        {6, kListScriptControl, false, program, nullptr, {"program menu Program 7 busy"}},
        {6, 0, true, seventh, nullptr, {"Program/Rename Program 7"}},
        {5, kListScriptControl, false, program, nullptr, {"program menu Program 6 busy"}},
    };
    for (const auto& c : cases)
    {
        // Every case starts from the first program with nothing selected and an empty log, so that
        // no case passes on what the one before it left behind.
        sampler.setCurrentProgramPatch(program);
        sampler.deselectAllPrograms();
        editor->log.clear();
        if (c.twice)
            doubleClick(view, c.row, 60);
        else
            click(view, c.row, 60, kListScriptLeft, c.modifiers);
        EXPECT_EQ(sampler.getCurrentPatch(), c.current) << "row " << c.row;
        for (VstSamplerPatch* patch : {sixth, seventh})
            EXPECT_EQ(patch->isFolderSelected(), patch == c.selected) << "row " << c.row;
        EXPECT_EQ(editor->log, c.log) << "row " << c.row;
    }
}

TEST_F(VsListViewTest, ExpanderZoneOptionFlipsTheTreeAndZonesTakeItAsAClick)
{
    program->setExpanded(true, false);
    VstSamplerPatch* folder = program->addChildFolder();
    folder->setExpanded(true, false);
    zone(folder, "X");
    VstSample* a = zone(program, "A");
    // Rows: 0 program, 1 folder (depth 1), 2 X, 3 A.
    VsListView* view = makeView(120);
    const int32_t rows = view->countRows();

    // Depth 1: 7..14 pixels.
    click(view, 1, 6, kListScriptLeft);
    EXPECT_TRUE(folder->isExpanded()) << "left of the hit zone";
    // Taken after the click at 6, so that only calls made by the expander itself are counted:
    // folding changes the number of rows and is reported once.
    const int32_t heard = listener.calls;
    click(view, 1, 7, kListScriptLeft);
    EXPECT_FALSE(folder->isExpanded());
    EXPECT_EQ(view->countRows(), rows - 1);
    EXPECT_EQ(listener.calls, heard + 1);
    click(view, 1, 14, kListScriptLeft);
    EXPECT_TRUE(folder->isExpanded());
    // The same place on a zone row is a click.
    click(view, 3, 10, kListScriptLeft);
    EXPECT_TRUE(selected(a));
    EXPECT_EQ(sampler.getSelectedSample(), a);

    // Option on an expander sets the whole tree to the opposite of the row.
    click(view, 0, 3, kListScriptLeft, kListScriptOption);
    EXPECT_FALSE(program->isExpanded());
    EXPECT_FALSE(folder->isExpanded());
    EXPECT_EQ(view->countRows(), 128);
    click(view, 0, 3, kListScriptLeft, kListScriptOption);
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_TRUE(sampler.getProgramPatch(90)->isExpanded());
}

TEST_F(VsListViewTest, ProgramRowsSelectWithTheirZonesAndOpenMenus)
{
    program->setExpanded(true, false);
    VstSamplerPatch* folders[3];
    VstSample* inner[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        folders[i] = program->addChildFolder();
        inner[i] = zone(folders[i], "Inner");
    }
    zone(program, "A");
    // This program is left closed, so its zone S has no row, and selecting the program's row must
    // reach the zone all the same.
    VstSamplerPatch* third = sampler.getProgramPatch(2);
    third->setName("Strings");
    VstSample* s = zone(third, "S");
    // Rows: 0 Piano, 1..3 the folders, 4 A, 5 Program 2, 6 Strings.
    VsListView* view = makeView(120);

    click(view, 6, 60, kListScriptLeft);
    EXPECT_TRUE(third->isFolderSelected());
    EXPECT_TRUE(selected(s));
    EXPECT_EQ(sampler.getCurrentPatch(), third);
    EXPECT_EQ(sampler.getSelectedSample(), s);

    // Selects only the last of the three folders. The Shift click on the first one then has to
    // fill in the middle one, which was never clicked.
    click(view, 3, 60, kListScriptLeft);
    EXPECT_FALSE(third->isFolderSelected()) << "a plain click starts afresh";
    click(view, 1, 60, kListScriptLeft, kListScriptShift);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(folders[i]->isFolderSelected()) << "shift fills the gap to a selected sibling";
        EXPECT_TRUE(selected(inner[i]));
    }
    // The selected sample comes from the folder that was clicked, not from the one where the range
    // began.
    EXPECT_EQ(sampler.getSelectedSample(), inner[0]);
    click(view, 1, 60, kListScriptLeft, kListScriptCommand);
    EXPECT_FALSE(folders[0]->isFolderSelected());
    EXPECT_FALSE(selected(inner[0])) << "a folder deselected takes its zones along";

    // The first menu is asked for on a zone row and the second on a program row, so both kinds
    // show up in the log in this order. The editor is busy during each call and no longer so
    // afterwards.
    click(view, 4, 60, kListScriptLeft, kListScriptControl);
    click(view, 6, 60, kListScriptLeft, kListScriptControl);
    EXPECT_EQ(editor->log, (std::vector<std::string>{"zone menu A busy", "program menu Strings busy"}));
    EXPECT_FALSE(editor->isBusy());
}

TEST_F(VsListViewTest, DoubleClicksMakeTheRowCurrentAndRenameIt)
{
    program->setExpanded(true, false);
    VstSamplerPatch* folder = program->addChildFolder();
    zone(folder, "Inner");
    VstSample* a = zone(program, "A");
    VstSamplerPatch* empty = program->addChildFolder();
    // A value to recognise: when the empty folder is double-clicked below, finding 0.25 in it
    // shows that the state was copied from its program.
    program->viewStates[VstSamplerPatch::kWaveView].zoomX = 0.25;
    // Rows: 0 Piano, 1 Folder 1, 2 Folder 2, 3 A.
    VsListView* view = makeView(120);

    // The rows are counted with both folders closed, so "Inner" has none. The second folder was
    // made after zone A but still stands above it.
    doubleClick(view, 3, 60);
    EXPECT_EQ(sampler.getSelectedSample(), a);
    doubleClick(view, 0, 60);
    EXPECT_EQ(sampler.getCurrentPatch(), program);
    doubleClick(view, 2, 60);
    EXPECT_EQ(sampler.getCurrentPatch(), program) << "the engine edits a folder through its program";
    EXPECT_EQ(empty->viewStates[VstSamplerPatch::kWaveView].zoomX, 0.25) << "an empty folder takes the view state";
    EXPECT_EQ(editor->log,
              (std::vector<std::string>{"Sample/Rename A", "Program/Rename Piano", "Program/Rename Folder 2"}));
}

// ----- drag feedback and records -----------------------------------------------------------------

TEST_F(VsListViewTest, FeedbackLabelsFollowTheModifiersAndTheItems)
{
    VstSample* a = zone(program, "Alpha");
    zone(program, "Beta");
    auto* two = new VstSamplesPack;
    two->addZone(program->getSample(0));
    two->addZone(program->getSample(1));
    auto* one = new VstSamplesPack;
    one->addZone(a);
    ListViewSamplesFeedback zones(&sampler, two);
    ListViewSamplesFeedback single(&sampler, one);
    // The feedbacks hold their packs by now, so the counts from new can go; dropping them earlier
    // would leave the feedbacks with nothing to take.
    two->decrementRefCount();
    one->decrementRefCount();

    // The test writes no such file: the name is enough to count as a program, and the upper-case
    // extension shows that case does not matter.
    auto fxp = [] { return new PathImportItem(new FNPath(FNPath::FNPathFromNative("/tmp/grand.FXP", FPath::kFile))); };
    ListViewImportFeedback programs(&sampler, listTestItems({fxp()}));
    ListViewImportFeedback samples(&sampler, listTestItems({new ListTestImportItem(2), new ListTestImportItem(1)}));
    // Null items are allowed. They count as no programs, and the label then leaves out the number.
    ListViewImportFeedback nothing(&sampler, nullptr);
    EXPECT_TRUE(programs.containsPrograms());
    EXPECT_FALSE(samples.containsPrograms());

    const struct
    {
        ListViewDragFeedback* feedback;
        // Modifier 1 turns the default round. Programs replace unless it is held, and imported
        // samples merge unless it is held. With Command the label speaks of the new folder
        // instead, and merge is off for imports but stays on for dragged zones.
        int32_t modifiers;
        bool copy;
        const char* label;
        bool merge;
    } cases[] = {
        {&zones, UDragPack::kOptionModifier, true, "Copy 2 Samples", true},
        {&zones, UDragPack::kCommandModifier, false, "Move 2 Samples\ninto new Folder", true},
        {&single, 0, false, "Move Sample Alpha", true},
        {&programs, 0, false, "Import 1 item\n(Replace)", false},
        {&programs, 1, false, "Import 1 item\n(Merge)", true},
        {&samples, 0, false, "Import 3 items\n(Merge)", true},
        {&samples, 1, false, "Import 3 items\n(Replace)", false},
        {&samples, UDragPack::kCommandModifier, false, "Import 3 items\ninto new Folder", false},
        {&nothing, 0, false, "Import\n(Merge)", true},
    };
    for (const auto& c : cases)
    {
        // The same feedback serves several cases in a row, so label and options must be worked out
        // afresh on each call and keep nothing of the modifiers before.
        c.feedback->applyModifiers(c.modifiers, c.copy);
        EXPECT_EQ(std::string(c.feedback->getLabel().text()), c.label);
        EXPECT_EQ(c.feedback->getOptions().merge, c.merge) << c.label;
        EXPECT_EQ(c.feedback->getOptions().copyZones, c.copy) << c.label;
        EXPECT_EQ(c.feedback->getOptions().insertAtTarget, (c.modifiers & UDragPack::kCommandModifier) != 0);
    }
}

TEST_F(VsListViewTest, ImportRecordsStartAsDocumentedAndZoneDragsReleaseTheirPack)
{
    const ImportOptions fresh(&sampler);
    EXPECT_EQ(fresh.target, nullptr);
    EXPECT_EQ(fresh.mappingMode, -1);
    EXPECT_EQ(fresh.keysPerSample, 1u);
    // The default range is a single key, 36, over the full span of velocities from 0 to 127.
    EXPECT_EQ(fresh.range.lowKey(), 36);
    EXPECT_EQ(fresh.range.highKey(), 36);
    EXPECT_EQ(fresh.range.lowVelocity(), 0);
    EXPECT_EQ(fresh.range.highVelocity(), 127);
    EXPECT_TRUE(fresh.merge && fresh.copyZones && fresh.keepRootKeys);
    EXPECT_FALSE(fresh.dropped || fresh.insertAtTarget);
    EXPECT_EQ(fresh.sampler, &sampler);
    // Without a target of its own, a record falls back to the sampler's current program.
    EXPECT_EQ(fresh.getTargetProgram(), sampler.getCurrentPatch());

    VstSample* a = zone(program, "A");
    auto* pack = new VstSamplesPack;
    pack->addZone(a);
    EXPECT_FALSE(pack->ownsZones());
    auto* feedback = new ListViewSamplesFeedback(&sampler, pack);
    EXPECT_EQ(feedback->getDraggedPack(), pack);
    // One count belongs to this test and one to the feedback. Deleting the feedback must give back
    // exactly its own, which leaves 1.
    EXPECT_EQ(pack->getRefCount(), 2) << "the feedback's item list holds the pack";
    delete feedback;
    EXPECT_EQ(pack->getRefCount(), 1);
    pack->decrementRefCount();
    // The zones a pack did not own stay with their program.
    ASSERT_EQ(program->getSampleCount(), 1);
    EXPECT_STREQ(program->getSample(0)->name(), "A");
}

TEST_F(VsListViewTest, DroppedZonesWithCommandMoveIntoANewFolderOfTheTarget)
{
    program->setExpanded(true, false);
    VstSample* a = zone(program, "A");
    VstSample* b = zone(program, "B");
    zone(program, "C");
    sampler.setSampleSelected(a, true, false);
    sampler.setSampleSelected(b, true, false);
    VstSamplerPatch* target = sampler.getProgramPatch(1);
    // Rows: 0 Piano, 1 A, 2 B, 3 C, 4 Program 2.
    VsListView* view = makeView(120);

    // Takes just the selected zones, A and B, and leaves out C. The caller owns the returned pack
    // and drops its count once the drag holds it.
    auto* pack = VsListView::packSelectedZones(program);
    ASSERT_EQ(pack->getSampleCount(), 2);
    CmRef<UDragPack> drag = CmRef<UDragPack>::adopt(new UDragPack);
    drag->add(pack);
    pack->decrementRefCount();
    ASSERT_TRUE(view->onDragEnter({50, 50}, drag.get()));
    // Entering the view makes the feedback and hangs it on the drag. Its type tells that the
    // content was taken as zones and not as an import.
    auto* feedback = dynamic_cast<ListViewSamplesFeedback*>(drag->getFeedback());
    ASSERT_NE(feedback, nullptr);
    ASSERT_NE(view->getDragTimer(), nullptr);
    EXPECT_EQ(view->getDragTimer()->getId(), VsListView::kDragTimerId);
    EXPECT_EQ(view->getDragTimer()->getPeriod(), VsListView::kDragTimerPeriodMs);
    // Its tick scrolls with the mouse held in the bottom band.
    const FTypes::Point low = onScreen(10 + 50, 20 + 117);
    // The tick carries no position of its own, so the mouse is placed through the platform input.
    // The point is y 117 within the view, three steps into the bottom band, which gives the 0.03
    // below.
    PlatformInput::set({0, 0, low.x, low.y});
    // The timer's message is built by hand and delivered straight to the view, so the test does
    // not have to wait for the timer's period.
    CmRef<FMessage> tick = CmRef<FMessage>::adopt(new FMessage("Timer"));
    tick->setObject("Timer", view->getDragTimer(), 0);
    EXPECT_EQ(view->handleMessage(tick.get()), 1);
    EXPECT_NEAR(view->getScrollOffset(), 0.03, 1e-9);
    PlatformInput::set({});
    // Needed for the row numbers below. At 0.03 the view would start at row 3, since 131 rows less
    // 10 leave 121 and 0.03 * 121 is 3.63, and the drop point would meet another program.
    view->setOffsetZoom(0.0, 0.0, 1.0, 0.5);

    // The modifiers belong to the drag, and the feedback reads them on its next update; so they
    // are set before it.
    drag->setModifiers(UDragPack::kCommandModifier);
    feedback->update(drag.get(), view, {50, 4 * 12 + 3});
    EXPECT_EQ(feedback->getOptions().target, target);
    EXPECT_FALSE(feedback->getDrawnRect().isEmpty()) << "the row is framed";
    EXPECT_STREQ(feedback->getLabel().text(), "Move 2 Samples\ninto new Folder");

    // Taking the drop moves no zone yet. The folder and the move come when finishDrop runs the
    // posted messages.
    ASSERT_EQ(view->onDrop({50, 4 * 12 + 3}, drag.get()), VsListView::kDropTaken);
    VstSamplerPatch* folder = finishDrop(view, drag.get(), target);
    EXPECT_EQ(view->getDragTimer(), nullptr);
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->getSampleCount(), 2);
    EXPECT_STREQ(folder->getSample(0)->name(), "A");
    EXPECT_STREQ(folder->getSample(1)->name(), "B");
    ASSERT_EQ(program->getSampleCount(), 1) << "moved, not copied";
    EXPECT_STREQ(program->getSample(0)->name(), "C");
}

TEST_F(VsListViewTest, DropsWithoutTargetOrRoomForAFolderChangeNothing)
{
    VstSample* a = zone(program, "A");
    VstSamplerPatch* target = sampler.getProgramPatch(1);
    VsListView* view = makeView(1600, 0.0);

    auto* pack = new VstSamplesPack;
    pack->addZone(a);
    CmRef<UDragPack> drag = CmRef<UDragPack>::adopt(new UDragPack);
    drag->add(pack);
    pack->decrementRefCount();
    ASSERT_TRUE(view->onDragEnter({50, 5}, drag.get()));
    auto* feedback = dynamic_cast<ListViewDragFeedback*>(drag->getFeedback());

    // Below the last of the 128 rows there is no target.
    feedback->update(drag.get(), view, {50, 1500});
    EXPECT_EQ(feedback->getOptions().target, nullptr);
    EXPECT_FALSE(view->onDrop({50, 1500}, drag.get()));

    // A target whose folder table is full refuses a new folder.
    for (int32_t i = 0; i < VstSamplerPatch::kMaxChildren; ++i)
        ASSERT_NE(target->addChildFolder(), nullptr);
    drag->setModifiers(UDragPack::kCommandModifier);
    // y 13 is in row 1, program 2. The target is found even though its folders are used up, so it
    // is the drop itself that has to refuse.
    feedback->update(drag.get(), view, {50, 1 * 10 + 3});
    ASSERT_EQ(feedback->getOptions().target, target);
    EXPECT_FALSE(view->onDrop({50, 13}, drag.get()));
    view->onDragLeave({50, 13}, drag.get());
    drag->removeFeedback();
    // Runs whatever is posted before the counts are checked; without it an import that was wrongly
    // posted would go unnoticed.
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(target->getChildCount(), VstSamplerPatch::kMaxChildren);
    EXPECT_EQ(target->getTotalSampleCount(), 0);
    EXPECT_EQ(program->getSampleCount(), 1);

    // Nothing importable is refused at the door.
    CmRef<UDragPack> empty = CmRef<UDragPack>::adopt(new UDragPack);
    auto* text = new CmString("not region text");
    empty->add(text);
    text->decrementRefCount();
    EXPECT_FALSE(view->onDragEnter({50, 5}, empty.get()));
    // The timer of the earlier drag ended when that drag left the view, and a refused one must not
    // start another.
    EXPECT_EQ(view->getDragTimer(), nullptr);
}

TEST_F(VsListViewTest, DroppedRegionTextWithCommandImportsIntoANewFolder)
{
    orvtest::TempFolder scratch;
    const std::string wave = scratch.at("low.wav");
    zonetest::writeWave(wave, 1000, 1);
    // The region names the wave file written above, so the import has real sample data to load.
    // The lines end in a bare carriage return.
    const std::string region = "<?xml version=\"1.0\"?>\r<vst-xml>\r<region id=\"1\" name=\"Low\"><filename>" + wave +
                               "</filename><startKey>70</startKey></region>\r</vst-xml>\r";
    VstSamplerPatch* target = sampler.getProgramPatch(1);
    // Region text reaches the list as import items through the converters
    // of the browser's start-up hook.
    startuptables::runInitializer("PSelectionToImportItems");
    // Rows: 0 Piano, 1 Program 2.
    VsListView* view = makeView(120);

    CmRef<UDragPack> drag = CmRef<UDragPack>::adopt(new UDragPack);
    auto* text = new CmString(region.c_str());
    drag->add(text);
    text->decrementRefCount();
    // The view turns the text into import items here, which needs the converters to be registered
    // beforehand; plain text without regions is refused at this point.
    ASSERT_TRUE(view->onDragEnter({50, 5}, drag.get()));
    auto* feedback = dynamic_cast<ListViewImportFeedback*>(drag->getFeedback());
    ASSERT_NE(feedback, nullptr);
    drag->setModifiers(UDragPack::kCommandModifier);
    feedback->update(drag.get(), view, {50, 12 + 3});
    ASSERT_EQ(feedback->getOptions().target, target);
    EXPECT_STREQ(feedback->getLabel().text(), "Import 1 item\ninto new Folder");

    ASSERT_EQ(view->onDrop({50, 15}, drag.get()), VsListView::kDropTaken);
    VstSamplerPatch* folder = finishDrop(view, drag.get(), target);
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->getSampleCount(), 1);
    // The zone takes its name from the region's name attribute, "Low", and not from the file.
    EXPECT_STREQ(folder->getSample(0)->name(), "Low");
    EXPECT_EQ(target->getSampleCount(), 0);
}

TEST_F(VsListViewTest, SnapshotOfAnExpandedProgram)
{
    program->setExpanded(true, false);
    VstSamplerPatch* folder = program->addChildFolder();
    folder->setExpanded(true, false);
    zone(folder, "Inner 1");
    VstSample* muted = zone(folder, "Inner 2");
    // Any of the marks below changes how a row looks, so the picture covers a muted zone, a
    // selected zone and a selected program in one drawing.
    muted->muteWord = 1;
    VstSample* a = zone(program, "Alpha");
    zone(program, "Beta");
    program->addChildFolder();
    sampler.setSampleSelected(a, true, false);
    sampler.setSelectedSample(a);
    sampler.getProgramPatch(1)->setFolderSelected(true);
    // Zoom 0.8 gives 13-pixel rows, so 240 pixels show 18 whole rows and part of one more: the
    // seven rows of the open program and the closed programs after it.
    VsListView* view = makeView(240, 0.8);
    {
        // The context lives only in this block, so drawing is finished and the context gone before
        // the picture is written and compared.
        CDrawContext context(view);
        context.setFont(CDrawContext::kDefaultFontId, 0, 0);
        view->drawWithContext(&context);
    }
    EXPECT_TRUE(
        testsupport::matchesSnapshot("listview", [&](const char* path) { return host->writeCompositePng(path); }));
}
