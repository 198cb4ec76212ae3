// The MIDI controller table: the controller names, the cells drawn for
// assigned and unassigned targets, reassigning through the pop-up list
// (scripted picks and a dismissed pop-up), the view's layout, and a
// snapshot of a shown table in snapshots/midi-controllers.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "engine/controllers/imidicontrollerreceiver.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/selectors/upopupselector.h"
#include "gui/selectors/upopupselectorwindow.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "platform/windows/platformwindow.h"
#include "product/midicontrollers/midicontrollernames.h"
#include "product/midicontrollers/vsmidicontrollerdef.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

// Runs the controller table against a fake receiver that supplies the rows and a
// VsMidiControllerMap that ties target ids to controller numbers. The fixture builds the real view
// in a window and takes its definition, through which the tests read, draw and activate cells.
// Opening a pop-up blocks until it closes, so a test first posts a message to a Driver; the
// pop-up's own loop delivers it, and the Driver's action then works the list from inside. A test
// must therefore post before it activates a cell, and a message that was not delivered must not
// outlive the locals its action refers to.
constexpr uint8_t kReturn = 4;
constexpr uint8_t kEscape = 6;

// Three targets: two channel parameters and a quick control. Tells when it
// is deleted.
class FakeReceiver : public IMidiControllerReceiver
{
public:
    explicit FakeReceiver(bool* deleted = nullptr) : deleted(deleted) {}
    ~FakeReceiver() override
    {
        if (deleted)
            *deleted = true;
    }
    bool setTargetValue(int32_t, int32_t, float) override { return false; }
    int32_t findTarget(const char*) override { return kNoTarget; }
    const char* getTargetName(int32_t target) override
    {
        // Target ids are not row numbers, so the name is found by searching for the id: 7 gives
        // "Pan", though it sits at index 1. An unknown id gives null.
        for (const auto& [id, name] : targets)
            if (id == target)
                return name;
        return nullptr;
    }
    int32_t getTargetCount() override { return int32_t(targets.size()); }
    int32_t getTarget(int32_t index) override
    {
        // The range is tested before the cast to size_t, so a negative index gives kNoTarget and
        // never reaches the vector.
        return index >= 0 && index < getTargetCount() ? targets[size_t(index)].first : kNoTarget;
    }

    // The ids differ from the indexes on purpose of the checks: row 0 is target 5 and row 1 is
    // target 7, so code that mixed up rows and ids would give wrong names. The list is public and
    // can be replaced before a view is built on it.
    std::vector<std::pair<int32_t, const char*>> targets = {
        {5, "Volume"}, {7, "Pan"}, {kFirstQuickControl, "Quick Control 1"}};
    bool* deleted;
};

// Keeps the colour of the font each text is drawn in.
class ColorRecordingDevice : public RecordingDrawDevice
{
public:
    void drawText(const char* text, const UPoint& point) override
    {
        // The colour is read at the moment of drawing, since the font may change afterwards. One
        // entry is added for each text, so colors[i] belongs to the i-th drawText call.
        colors.push_back(getFont().getColor().getRGB24());
        RecordingDrawDevice::drawText(text, point);
    }
    std::vector<uint32_t> colors;
};

// Runs an action when the pick's loop delivers its posted message.
class Driver : public CmObject
{
public:
    int32_t handleMessage(FMessage*) override
    {
        // Counted before the action runs and even when there is none, so a test can tell how often
        // the message arrived.
        runs++;
        if (action)
            action();
        return 1;
    }
    std::function<void()> action;
    int32_t runs = 0;
};

// Puts a live table with three targets and an empty map into the window of ControlWindow. The
// tests reach the same objects from both sides: the view for layout and clicks, the definition for
// cell contents.
class MidiControllerTableTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        // The definition deletes the receiver along with itself, so the fixture keeps only a plain
        // pointer and must not delete it.
        receiver = new FakeReceiver(&receiverDeleted);
        view = createMidiControllerView(FTypes::Rect(10, 10, 290, 190), receiver, &map);
        window->addChild(view);
        definition = cmCast<VsMidiControllerDef>(view->getDefinition());
        ASSERT_NE(definition, nullptr);
    }
    void TearDown() override
    {
        // Closed pop-ups are released on the next idle pass.
        controller->setNextIdleTime(UController::milliseconds());
        // The idle time was just set to the present, so this call does the pass at once. It has to
        // come before the base class takes the window down.
        controller->idle();
        ControlWindow::TearDown();
    }

    struct Pick
    {
        std::vector<std::string> rows;  // what the pop-up offered
        // -2 is neither a row nor the usual -1 for no selection, so it shows that no pop-up was
        // ever read.
        int32_t selected = -2;          // its selected row when it opened
        FTypes::Rect frame;             // the list's frame
        bool opened = false;
    };
    // Clicks the cell; while the pop-up shows, picks row `choice` with
    // Return, or dismisses it with Escape for -1. Answers what it showed.
    Pick click(int32_t column, int32_t row, int32_t choice, bool& handled)
    {
        Pick pick;
        CmRef<Driver> driver = CmRef<Driver>::adopt(new Driver);
        // The action captures this function's locals by reference, so it may run only while click
        // is still active.
        driver->action = [&]
        {
            UPopupSelectorWindow* open = UPopupSelector::getOpenWindow();
            ASSERT_NE(open, nullptr);
            UStringList* list = cmCast<UStringList>(open->getContent());
            ASSERT_NE(list, nullptr);
            pick.opened = true;
            for (int32_t i = 0; i < list->getCount(); i++)
                pick.rows.push_back(list->getString(i).text());
            pick.selected = list->getSelectedIndex();
            pick.frame = list->getRect();
            if (choice >= 0)
            {
                // The row selected at opening is cleared first, so that the choice is the only
                // selected row when Return is handled.
                list->deselectAll();
                list->selectRow(choice);
            }
            open->onKeyDown(UKeyCode(0, choice >= 0 ? kReturn : kEscape, 0));
        };
        // Posted before the cell is activated, because activateCell returns only after the pop-up
        // has closed; posted later, the message would find no open pop-up.
        FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
        URect cell;
        EXPECT_TRUE(view->getCellRect(column, row, cell));
        handled = definition->activateCell(cell, column, row, false);
        // For the target column no pop-up loop runs and the message stays queued. Left there, it
        // could later run an action whose captured locals are gone.
        if (!pick.opened)  // nothing ran the queued message
            FMessenger::getGlobal()->cancelPostedForObject(driver.get());
        return pick;
    }
    std::string text(int32_t column, int32_t row, bool* centred = nullptr)
    {
        std::string out;
        bool middle = false;
        EXPECT_TRUE(definition->getCellText(column, row, out, middle));
        if (centred)
            *centred = middle;
        return out;
    }

    tabletest::TableScheme scheme;
    // The definition points to this map and does not copy it, so the map must live as long as the
    // view.
    VsMidiControllerMap map;
    FakeReceiver* receiver = nullptr;
    bool receiverDeleted = false;
    // Added to the window as a child in SetUp; this pointer and the definition's are only borrowed
    // from there.
    UMatrixView* view = nullptr;
    VsMidiControllerDef* definition = nullptr;
};

TEST(MidiControllerNamesTest, TableAndNumberedForm)
{
    // The names keep their trailing blanks, as in "66. Sostenuto ", and numbers on either side of
    // 0..127 give an empty string.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0. BankSel.MSB"},
        {3, "3. Contr. 3"},
        {7, "7. MainVolume"},
        {64, "64. Damper Ped"},
        {66, "66. Sostenuto "},
        {71, "71. SoundCont 2"},
        {78, "78. SoundCont 9"},
        {79, "79. SoundCont 10"},
        {96, "96. Data Incr "},
        {97, "97. Data Decr "},
        {101, "101. Reg MSB"},
        {120, "120. Contr. 120"},
        {127, "127. PolyModeOn"},
        {-1, ""},
        {128, ""},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(formatMidiController(number), text) << number;

    // Every number without a name of its own is "Contr. n", and only those.
    const std::vector<int32_t> plain = {3,  9,  14, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 35, 41, 44, 45,
                                        46, 47, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 85, 86, 87, 88, 89, 90};
    std::vector<int32_t> found;
    int32_t trailingBlanks = 0;
    for (int32_t number = 0; number < kMidiControllerCount; number++)
    {
        // The loop must stay below kMidiControllerCount: 128 already gives null, from which no
        // std::string may be built.
        const std::string name = getMidiControllerName(number);
        if (name == "Contr. " + std::to_string(number))
            found.push_back(number);
        // Adds 1 for each name that ends in a blank: 66, 96 and 97 make the 3 expected below.
        trailingBlanks += name.back() == ' ';
    }
    std::vector<int32_t> expected = plain;
    // The run 102 to 120 adds 19 numbers to the 40 listed above. Both lists are ascending, so they
    // can be compared directly.
    for (int32_t number = 102; number <= 120; number++)
        expected.push_back(number);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(trailingBlanks, 3);
    EXPECT_EQ(getMidiControllerName(128), nullptr);
}

TEST_F(MidiControllerTableTest, ViewLayout)
{
    UColumnList* columns = view->getColumns();
    ASSERT_EQ(columns->getCount(), 2);
    EXPECT_STREQ(columns->getColumn(0)->getName().text(), "Target");
    EXPECT_STREQ(columns->getColumn(1)->getName().text(), "Midi CC");
    int32_t left = 0, right = 0;
    ASSERT_TRUE(columns->getColumnRangeByNumber(0, left, right));
    // The view is 290 - 10 = 280 wide, half of it is 140, and 15 pixels go from the first column
    // to the second: 125 and 155.
    EXPECT_EQ(right - left, 140 - 15);
    ASSERT_TRUE(columns->getColumnRangeByNumber(1, left, right));
    EXPECT_EQ(right - left, 140 + 15);
    EXPECT_EQ(view->getRowCount(), 3);
    EXPECT_EQ(definition->getReceiver(), receiver);
    EXPECT_EQ(definition->getMap(), &map);
    EXPECT_STREQ(definition->getRowText(1), "Pan");
    EXPECT_EQ(definition->getRowText(3), nullptr);
}

TEST_F(MidiControllerTableTest, CellsDrawNamesControllersAndDashes)
{
    map.assignController(7, 66);
    // Clears the mark left by the assignment, so the last check of this test shows that drawing
    // and reading cells do not edit the map.
    map.setModified(false);
    // An unusual size that identifies the scheme's font when it turns up in the recorded setFont
    // call.
    scheme.scheme->getFont(VsMidiControllerDef::kCellFont)->setSize(17);
    struct Case
    {
        int32_t column, row;
        const char* text;  // null: nothing drawn
        bool centred;
    };
    const Case cases[] = {
        {0, 0, "Volume", false},
        {1, 0, "-", true},
        {0, 1, "Pan", false},
        {1, 1, "66. Sostenuto ", false},
        {0, 2, "Quick Control 1", false},
        {2, 0, nullptr, false},
        {1, 3, nullptr, false},
        {1, -1, nullptr, false},
    };
    const URect cell(100, 20, 200, 40);
    // The pass without a named colour has to come first, because setSkinColor stays in force for
    // the rest of the test. Without the name the text is white.
    for (bool named : {false, true})
    {
        if (named)
            scheme.scheme->setSkinColor("textColor", UColor::UColorFromRGB24(0x123456));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.column << "/" << c.row << " named " << named);
            ColorRecordingDevice device;
            definition->drawCell(device, cell, c.column, c.row);
            const auto texts = device.callsNamed("drawText");
            if (!c.text)
            {
                EXPECT_TRUE(texts.empty());
                continue;
            }
            // Stops the test here if the count is wrong, since the lines below index the first
            // entry.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.text);
            // The recorded text width is 7 per character. A centred "-" thus starts at 100 + (100
            // - 7) / 2 = 146, while other texts start 2 pixels inside the cell, at 102.
            const int32_t width = 7 * int32_t(std::string(c.text).size());
            EXPECT_EQ(texts[0].arguments[0], c.centred ? 100 + (100 - width) / 2 : 102);
            const auto fonts = device.callsNamed("setFont");
            ASSERT_FALSE(fonts.empty());
            EXPECT_EQ(fonts[0].arguments[0], 17) << "the scheme's font 3";
            EXPECT_EQ(device.colors[0], named ? 0x123456u : 0xFFFFFFu);
        }
    }
    // Rows without a target, and columns without text, report it.
    std::string out;
    bool centred = false;
    // A row beyond the targets is refused, but an unknown column in a valid row succeeds with an
    // empty text.
    EXPECT_FALSE(definition->getCellText(1, 3, out, centred));
    EXPECT_TRUE(definition->getCellText(2, 0, out, centred));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(map.isModified());
}

TEST_F(MidiControllerTableTest, PopupPicksReassignTargets)
{
    map.assignController(5, 1);   // Volume on Modulation
    map.assignController(7, 10);  // Pan on Pan
    map.setModified(false);
    struct Case
    {
        const char* what;
        int32_t column, row;
        // Row 0 is "Not assigned", so a controller stands one row below its number: row 65 picks
        // controller 64.
        int32_t choice;  // pop-up row, -1 dismisses
        bool opens;
        int32_t selectedAtOpen;
        std::vector<std::string> after;  // the three controller cells
    };
    // The cases build on each other, since the map is kept between them, and must stay in this
    // order. In the fifth, Pan opens on row 11 for controller 10 and picks row 65; controller 64
    // leaves Volume, whose cell falls back to "-".
    const Case cases[] = {
        {"the target column does nothing", 0, 0, 3, false, -2, {"1. Modulation", "10. Pan", "-"}},
        {"a dismissed pop-up changes nothing", 1, 0, -1, true, 2, {"1. Modulation", "10. Pan", "-"}},
        {"a free controller moves the target", 1, 0, 65, true, 2, {"64. Damper Ped", "10. Pan", "-"}},
        {"an unassigned target opens on Not assigned",
         1,
         2,
         1,
         true,
         0,
         {"64. Damper Ped", "10. Pan", "0. BankSel.MSB"}},
        {"another target's controller moves over", 1, 1, 65, true, 11, {"-", "64. Damper Ped", "0. BankSel.MSB"}},
        {"Not assigned removes it", 1, 2, 0, true, 1, {"-", "64. Damper Ped", "-"}},
        {"the same controller again", 1, 1, 65, true, 65, {"-", "64. Damper Ped", "-"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reset for each case, so the flag tells only what this one pick did.
        map.setModified(false);
        bool handled = false;
        const Pick pick = click(c.column, c.row, c.choice, handled);
        EXPECT_EQ(handled, c.opens);
        EXPECT_EQ(pick.opened, c.opens);
        if (pick.opened)
        {
            // 128 controllers and the "Not assigned" row.
            ASSERT_EQ(pick.rows.size(), 129u);
            EXPECT_EQ(pick.rows[0], "Not assigned");
            EXPECT_EQ(pick.rows[1], "0. BankSel.MSB");
            EXPECT_EQ(pick.rows[67], "66. Sostenuto ");
            EXPECT_EQ(pick.rows[128], "127. PolyModeOn");
            EXPECT_EQ(pick.selected, c.selectedAtOpen);
            // The list is 2 pixels wider than the 155 of the controller column.
            EXPECT_EQ(pick.frame.right - pick.frame.left, 155 + 2);
            EXPECT_EQ(pick.frame.bottom - pick.frame.top, 100);
        }
        for (int32_t row = 0; row < 3; row++)
            EXPECT_EQ(text(1, row), c.after[size_t(row)]) << row;
        // Every choice counts as an edit, so the map is saved at the end.
        EXPECT_EQ(map.isModified(), c.opens && c.choice >= 0);
    }
    // The map holds each controller once.
    EXPECT_EQ(map.getTarget(64), 7);
    // Controller 1 was freed when Volume moved to 64, and controller 0 when the quick control was
    // set to "Not assigned".
    EXPECT_EQ(map.getTarget(1), -1);
    EXPECT_EQ(map.getTarget(0), -1);
}

TEST_F(MidiControllerTableTest, PopupOpensBelowTheClickedCell)
{
    FTypes::Point at;
    CmRef<Driver> driver = CmRef<Driver>::adopt(new Driver);
    driver->action = [&]
    {
        UPopupSelectorWindow* open = UPopupSelector::getOpenWindow();
        ASSERT_NE(open, nullptr);
        // The position is taken while the pop-up is open and compared after activateCell has
        // returned.
        open->getPosition(at);
        open->onKeyDown(UKeyCode(0, kEscape, 0));
    };
    FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
    URect cell;
    ASSERT_TRUE(view->getCellRect(1, 1, cell));
    EXPECT_TRUE(definition->activateCell(cell, 1, 1, false));
    int32_t left = 0, right = 0;
    view->getColumns()->getColumnRangeByNumber(1, left, right);
    FTypes::Point expected(left, cell.bottom);
    // Converts the point in place: the column's left edge and the cell's bottom are in the
    // client's coordinates, the pop-up's position is on the screen.
    view->getMatrixClient()->localToScreen(expected);
    EXPECT_EQ(driver->runs, 1);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
}

TEST_F(MidiControllerTableTest, AMouseClickOnAControllerCellOpensThePopup)
{
    map.assignController(7, 10);
    CmRef<Driver> driver = CmRef<Driver>::adopt(new Driver);
    driver->action = [&]
    {
        // The click's own tracking loop delivers the message first: wait
        // for the pop-up.
        UPopupSelectorWindow* open = UPopupSelector::getOpenWindow();
        if (!open)
        {
            // Posting again keeps the Driver waiting until the pop-up exists, which is why the
            // number of runs is checked only as at least 1.
            FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
            return;
        }
        UStringList* list = cmCast<UStringList>(open->getContent());
        ASSERT_NE(list, nullptr);
        list->deselectAll();
        list->selectRow(65);
        open->onKeyDown(UKeyCode(0, kReturn, 0));
    };
    FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
    // A press on row 1 of the "Midi CC" column, let go at once.
    UMatrixClient* client = view->getMatrixClient();
    // The first column is 125 wide, so this lies 20 pixels inside the second. Rows are 20 high,
    // which puts y = 30 in the middle of row 1.
    const int32_t x = 125 + 20;
    const int32_t y = 1 * 20 + 10;
    PlatformInputScript::push(at(client, 0, 1, x, y));
    PlatformInputScript::push(at(client, 20, 0, x, y));
    press();
    client->onMouseDown(FTypes::Point(x, y));
    // Plays whatever input the click has not used, so that none is left in the script.
    while (PlatformInputScript::remaining() > 0)
        PlatformInputScript::advance();
    EXPECT_GE(driver->runs, 1);
    EXPECT_EQ(text(1, 1), "64. Damper Ped");
    EXPECT_EQ(map.getTarget(10), -1);
}

TEST(MidiControllerDefTest, OwnsItsReceiverAndFollowsTheProcessMap)
{
    // Declared outside the block, because the receiver's destructor writes to it when the
    // definition goes at the block's end.
    bool deleted = false;
    {
        CmRef<VsMidiControllerDef> definition =
            CmRef<VsMidiControllerDef>::adopt(new VsMidiControllerDef(nullptr, new FakeReceiver(&deleted)));
        // No sampler engine runs here: without a map nothing is assigned and
        // a click opens nothing.
        EXPECT_EQ(definition->getMap(), nullptr);
        std::string out;
        bool centred = false;
        EXPECT_TRUE(definition->getCellText(1, 0, out, centred));
        EXPECT_EQ(out, "-");
        EXPECT_FALSE(definition->activateCell(URect(0, 0, 10, 10), 1, 0, false));
        // Still false after the calls above, so the deletion seen below comes from releasing the
        // definition.
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

TEST_F(MidiControllerTableTest, SnapshotOfAShownTable)
{
    UDocWindow* shown = new UDocWindow(FTypes::Rect(100, 100, 420, 300), 0, "controllers");
    shown->show();
    // With deferred drawing off, the redraw below is finished before the picture is written.
    shown->setDeferDrawing(false);
    scheme.scheme->setSkinColor("textColor", UColor::UColorFromRGB24(0x202020));
    FakeReceiver* many = new FakeReceiver;
    // Replaced before the view is created, so it starts with nine rows. Five of them get a
    // controller below; the other four show "-".
    many->targets = {{0, "Volume"},
                     {1, "Pan"},
                     {2, "Tune"},
                     {3, "Cutoff"},
                     {4, "Resonance"},
                     {6, "Attack"},
                     {8, "Release"},
                     {10000, "Quick Control 1"},
                     {10001, "Quick Control 2"}};
    VsMidiControllerMap shared;
    shared.assignController(0, 7);
    shared.assignController(1, 10);
    shared.assignController(3, 74);
    shared.assignController(10000, 66);
    shared.assignController(10001, 1);
    UMatrixView* table = createMidiControllerView(FTypes::Rect(10, 10, 310, 190), many, &shared);
    shown->addChild(table);
    shown->invalidate();
    shown->redraw();
    EXPECT_TRUE(testsupport::matchesSnapshot("midi-controllers", [&](const char* path)
                                             { return shown->getNativeWindow()->writePng(path); }));
    // The table points to the local map, so the window is disposed of before the function ends and
    // the map goes.
    shown->dispose();
}

}  // namespace
