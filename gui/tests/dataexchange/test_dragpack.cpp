// Drag packs: the flavours objects offer other programs, promised data on
// request, copy and constraint modifiers, items decoded from another
// program's drag (file records, file URLs, readable flavours, malformed
// items dropped), scripted drags between views of a window, the target
// search, feedback replacement, auto-scroll on the drag timer and the
// standard label feedback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "base/notification/fdependencies.h"
#include "gui/dataexchange/idragfeedback.h"
#include "gui/dataexchange/imodifiercallback.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/dataexchange/ustandarddragfeedback.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/shell/ucontroller.h"
#include "gui/scroll/uscrollview.h"
#include "gui/tests/dataexchange/dataexchangetesthelpers.h"
#include "gui/windows/udocwindow.h"
#include "io/url/furl.h"
#include "platform/drag/hfsflavor.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/cfurl.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dataexchangetest;

constexpr FlavorType kText = 0x54455854;  // "TEXT"
constexpr FlavorType kOdd = 0x58595A57;   // "XYZW": no filter reads it

// Type and flags of one flavour. The comparison operator lets whole lists be checked with
// EXPECT_EQ, order included.
struct Flavor
{
    FlavorType type;
    FlavorFlags flags;
    bool operator==(const Flavor& other) const { return type == other.type && flags == other.flags; }
};

// Lists an item's flavours in the order in which they were added.
std::vector<Flavor> flavorsOf(DragRef drag, DragItemRef item)
{
    std::vector<Flavor> out;
    uint16_t count = 0;
    CountDragItemFlavors(drag, item, &count);
    // The platform numbers flavours from 1, so the loop runs up to and including count.
    for (uint16_t i = 1; i <= count; ++i)
    {
        // Starts at zero, so that a failed query below shows up as an odd entry and not as a
        // random value.
        Flavor flavor{0, 0};
        GetFlavorType(drag, item, i, &flavor.type);
        GetFlavorFlags(drag, item, flavor.type, &flavor.flags);
        out.push_back(flavor);
    }
    return out;
}

// The flavour's data as the receiver gets it; the status goes to status.
std::string dataOf(DragRef drag, DragItemRef item, FlavorType type, int32_t* status = nullptr)
{
    // Asks for the size first and then for the data, as a receiving program does. For a promised
    // flavour these calls make the sender supply it.
    int32_t size = 0;
    int32_t result = GetFlavorDataSize(drag, item, type, &size);
    std::string out(size_t(size), '\0');
    if (result == kDragNoError)
        result = GetFlavorData(drag, item, type, out.data(), &size, 0);
    if (status != nullptr)
        *status = result;
    // The second call may report fewer bytes than the first, so the buffer is cut to the final
    // size. A failure gives an empty string; the status tells it apart from empty data.
    return result == kDragNoError ? out.substr(0, size_t(size)) : std::string();
}

// Anything that is not a path gives an empty string, so a wrongly decoded item fails the
// comparison instead of crashing the test.
std::string fullText(CmObject* object)
{
    FTypes::String text;
    if (auto* path = cmCast<FPath>(object))
        path->getFullPath(text);
    return text.text() ? text.text() : "";
}

class DragPackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests put real files into this folder, so without it the set-up stops here.
        ASSERT_TRUE(folder.isValid());
        filters.addStandard();
    }
    orvtest::TempFolder folder;
    ScopedFilters filters;
};

TEST_F(DragPackTest, ObjectsOfferFlavoursByWhatCanBeWritten)
{
    // The file has to exist, because an FSRef can be made just for something that is on disk.
    std::ofstream(folder.at("a b.wav")) << "x";
    auto path = nativePath(folder.at("a b.wav"));
    UDragPack pathPack(path.get(), nullptr, 0);
    ASSERT_NE(pathPack.getDragRef(), nullptr);
    EXPECT_EQ(pathPack.getDragItemCount(), 1);
    // The pack numbers its items from 0, so 0 is the first item's reference. A path offers the
    // file URL alone, visible to every program.
    EXPECT_EQ(flavorsOf(pathPack.getDragRef(), 0), (std::vector<Flavor>{{UDragPack::kFileUrlFlavor, 0}}));
    FSRef ref;
    ASSERT_TRUE(FSPathMakeRef(folder.at("a b.wav").c_str(), &ref, nullptr));
    CFURLRef url = CFURLCreateFromFSRef(&ref);
    // The expected text is made by the platform from the same file, so the comparison does not
    // repeat the escaping rules.
    EXPECT_EQ(dataOf(pathPack.getDragRef(), 0, UDragPack::kFileUrlFlavor), CFURLGetText(url));
    EXPECT_NE(std::string(CFURLGetText(url)).find("a%20b.wav"), std::string::npos) << "white space escaped";
    // The URL came from a Create function, so the test owns it and must release it.
    CFRelease(url);
}

TEST_F(DragPackTest, AStringOffersSenderOnlyDataAndPromisedText)
{
    auto text = CmRef<CmString>::adopt(new CmString("abc"));
    UDragPack pack(text.get(), nullptr, 0);
    DragRef drag = pack.getDragRef();
    // The first flavour marks the drag for its own program and is hidden from others. The second
    // is what any program may ask for, and its text is made on request.
    EXPECT_EQ(flavorsOf(drag, 0), (std::vector<Flavor>{{UDragPack::kDataFlavor, kFlavorSenderOnly}, {kText, 0}}));
    // The promise is kept by writing the first object.
    EXPECT_EQ(dataOf(drag, 0, kText), std::string("abc\0", 4));
    // The sender-only flavour has no bytes behind it, so asking for its data must end in this
    // status.
    int32_t status = 0;
    dataOf(drag, 0, UDragPack::kDataFlavor, &status);
    EXPECT_EQ(status, UDragPack::kCannotSupplyFlavor);
    EXPECT_EQ(UDragPack::sendData(kText, nullptr, 0, drag), -1);

    // No file filter writes it: "DATA" only; a second object is item 1.
    auto plain = CmRef<CmObject>::adopt(new CmObject);
    EXPECT_TRUE(pack.add(plain.get()));
    EXPECT_EQ(pack.getCount(), 2);
    EXPECT_EQ(pack.getDragItemCount(), 2);
    DragItemRef second = 0;
    // The platform counts items from 1 while the pack's own references start at 0, so the second
    // item has reference 1.
    ASSERT_EQ(GetDragItemReferenceNumber(drag, 2, &second), kDragNoError);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(flavorsOf(drag, second), (std::vector<Flavor>{{UDragPack::kDataFlavor, kFlavorSenderOnly}}));
}

// Uses the bits 1 and 8, while the pack's own rules use 2 for copy and 4 for constraint. The cases
// can so tell which of the two gave an answer.
class Policy : public IModifierCallback
{
public:
    bool isCopy(int32_t modifiers) override { return (modifiers & 1) != 0; }
    bool isConstrain(int32_t modifiers) override { return (modifiers & 8) != 0; }
};

TEST_F(DragPackTest, CopyNeedsOptionBit3AndFollowsTheModifiers)
{
    struct Case
    {
        uint16_t options;
        bool callback;
        int32_t modifiers;
        bool copy;
        bool constrain;
    };
    // Copy needs both the option and the modifier: 2 alone is not enough without kOptionCopy.
    // Constraint ignores the option. 6 is 2 + 4 and turns both on. A callback replaces the
    // built-in bits, so 2 no longer copies, whereas 9, which is 1 + 8, sets both.
    const std::vector<Case> cases = {
        {0, false, 2, false, false},
        {0, false, 4, false, true},
        {0, true, 1, false, false},
        {UDragPack::kOptionCopy, false, 2, true, false},
        {UDragPack::kOptionCopy, false, 4, false, true},
        {UDragPack::kOptionCopy, false, 6, true, true},
        {UDragPack::kOptionCopy, true, 2, false, false},
        {UDragPack::kOptionCopy, true, 9, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "options " << c.options << " callback " << c.callback << " modifiers "
                                        << c.modifiers);
        // A pack without object and view is enough, since these questions depend on options,
        // callback and modifiers alone.
        UDragPack pack(nullptr, nullptr, c.options);
        if (c.callback)
            pack.setModifierCallback(new Policy);
        EXPECT_EQ(pack.isCopy(c.modifiers), c.copy);
        EXPECT_EQ(pack.isConstrain(c.modifiers), c.constrain);
    }
}

// Another program's drag, built from flavour data.
class ForeignDrag
{
public:
    // The drag lives as long as this object. A pack made from it should be released earlier, as
    // the tests do.
    ForeignDrag() { NewDrag(&drag); }
    ~ForeignDrag() { DisposeDrag(drag); }
    ForeignDrag(const ForeignDrag&) = delete;
    ForeignDrag& operator=(const ForeignDrag&) = delete;
    void add(DragItemRef item, FlavorType type, const void* data, size_t size)
    {
        // The flags are 0, so the flavour is open to other programs, just as a foreign sender
        // would offer it.
        ASSERT_EQ(AddDragItemFlavor(drag, item, type, data, int32_t(size), 0), kDragNoError);
    }
    void add(DragItemRef item, FlavorType type, const std::string& data) { add(item, type, data.data(), data.size()); }
    void addFile(DragItemRef item, const std::string& path, const char* code, size_t size = kHFSFlavorSize)
    {
        // The record is always built in full. A smaller size shortens just the part that is added
        // to the drag, which makes a truncated record.
        uint8_t record[kHFSFlavorSize];
        HFSFlavorFields fields;
        // A null code leaves the file type 0, so the receiver has to find the type in another way.
        fields.fileType = code ? uint32_t(FFileType::codeFromText(code)) : 0;
        ASSERT_TRUE(makeHFSFlavor(path.c_str(), fields, record));
        add(item, UDragPack::kHFSFlavor, record, size);
    }
    DragRef drag = nullptr;
};

TEST_F(DragPackTest, ReceivedItemsAreDecodedAndMalformedOnesDropped)
{
    std::filesystem::create_directory(folder.at("Samples"));
    std::ofstream(folder.at("take.wav")) << "RIFF";
    ForeignDrag foreign;
    // The reference numbers are arbitrary and need not start at 0 or 1. The order of adding
    // decides the index in the pack.
    foreign.addFile(10, folder.at("take.wav"), nullptr);                              // type 0: extension detected
    foreign.addFile(11, folder.at("take.wav"), "WAVE", 79);                           // short record: dropped
    foreign.addFile(12, folder.at("Samples"), "fold");                                // a folder
    foreign.add(13, UDragPack::kFileUrlFlavor, std::string("http://example.com/x"));  // not a file URL
    foreign.add(14, kText, std::string("hello\0", 6));  // text, then a flavour nobody reads
    foreign.add(14, kOdd, std::string("zz"));
    foreign.add(15, kOdd, std::string("zz"));  // nothing readable: dropped
    foreign.add(16, UDragPack::kFileUrlFlavor, "file://" + folder.at("take.wav"));

    // Created with new because the test must end its life by release and then look at getCurrent.
    auto* pack = new UDragPack(foreign.drag);
    EXPECT_TRUE(pack->isReceived());
    EXPECT_EQ(UDragPack::getCurrent(), pack);
    // Seven items come in and 11, 13 and 15 are dropped. Items 10, 12, 14 and 16 move up to the
    // indexes 0 to 3, without gaps.
    ASSERT_EQ(pack->getCount(), 4);
    auto* file = cmCast<FNPath>(pack->getItem(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fullText(file), folder.at("take.wav"));
    // The record had type 0, so "wav" can come only from the file's name.
    EXPECT_STREQ(file->getFileType().getExtension().text(), "wav");
    EXPECT_EQ(file->getType(), FPath::kFile);
    auto* samples = cmCast<FNPath>(pack->getItem(1));
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->getType(), FPath::kFolder);
    auto* text = cmCast<CmString>(pack->getItem(2));
    ASSERT_NE(text, nullptr);
    // Of the item's two flavours the readable one is used. The sixth byte is the terminator and
    // does not belong to the text.
    EXPECT_STREQ(text->text(), "hello");
    EXPECT_EQ(fullText(pack->getItem(3)), folder.at("take.wav"));
    pack->release();
    // While it lives, a received pack is the current one; its last release clears that entry.
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

TEST_F(DragPackTest, ReceivedPathsResolveWhenSwitchedOn)
{
    std::ofstream(folder.at("take.wav")) << "RIFF";
    ForeignDrag foreign;
    foreign.addFile(1, folder.at("take.wav"), "WAVE");
    // The switch is shared by all packs, so it is on just while this one is made. It is turned off
    // before the first assertion, so a failure cannot leave it on for later tests.
    UDragPack::setResolvePaths(true);
    auto* pack = new UDragPack(foreign.drag);
    UDragPack::setResolvePaths(false);
    ASSERT_EQ(pack->getCount(), 1);
    EXPECT_NE(cmCast<FUrl>(pack->getItem(0)), nullptr);
    pack->release();
}

// ----- a drag between views of a window ---------------------------------------------

// Logs what happens to a feedback into a shared list.
class RecordingFeedback : public IDragFeedback
{
public:
    // Keeps a reference to the list, so the list must outlive the feedback. The tests declare it
    // before the pack that owns the feedback.
    RecordingFeedback(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    // Logs the end of the feedback too, which lets a test check when the pack deletes it.
    ~RecordingFeedback() override { log.push_back("delete " + name); }
    void show(UDragPack*, UView*) override { log.push_back("show " + name); }
    void hide(UDragPack*, UView*) override { log.push_back("hide " + name); }
    void move(UDragPack*, UView*, const FTypes::Point&) override { log.push_back("move " + name); }

private:
    std::vector<std::string>& log;
    std::string name;
};

// A view with scripted answers: it accepts or refuses a drag as told, counts the calls and keeps
// what was dropped.
class DropView : public UView
{
public:
    DropView(const FTypes::Rect& frame, bool accepts) : UView(frame), accepts(accepts) {}
    bool onDragEnter(const FTypes::Point&, UDragPack* drag) override
    {
        ++enters;
        if (log)
            log->push_back("enter " + std::string(getName().text() ? getName().text() : ""));
        // Just an accepting view sets a feedback, and the pack takes it over. It carries the
        // view's name, so the log shows whose feedback was shown or deleted.
        if (log && accepts && withFeedback)
            drag->setFeedback(new RecordingFeedback(*log, getName().text() ? getName().text() : ""));
        return accepts;
    }
    bool onDragOver(const FTypes::Point& where, UDragPack*) override
    {
        ++overs;
        // The point arrives in the view's own coordinates, after any constraint to one axis.
        overPoints.push_back(where);
        // Entering and staying are answered separately, so a test can accept the drag first and
        // refuse it while it moves.
        return accepts && acceptsOver;
    }
    bool onDragLeave(const FTypes::Point&, UDragPack*) override
    {
        ++leaves;
        if (log)
            log->push_back("leave " + std::string(getName().text() ? getName().text() : ""));
        return true;
    }
    // A view with this flag is never auto-scrolled while a drag is over it.
    void setNoAutoScroll() { setFlag(kNoDragAutoScroll, true); }
    bool acceptsOver = true;
    bool withFeedback = false;
    std::vector<std::string>* log = nullptr;
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override
    {
        // Kept without a reference, so it serves just for comparing pointers once the drag is
        // over.
        dropped = drag->getItem(0);
        if (auto* text = cmCast<CmString>(dropped))
            droppedText = text->text();
        dropPoint = where;
        // Becomes 1 as the drop's result, which is the value trackDrag returns for a delivered
        // drop.
        return true;
    }
    bool accepts;
    int32_t enters = 0;
    int32_t overs = 0;
    std::vector<FTypes::Point> overPoints;
    int32_t leaves = 0;
    CmObject* dropped = nullptr;
    std::string droppedText;
    FTypes::Point dropPoint;
};

class ScriptedDragTest : public DragPackTest
{
protected:
    void SetUp() override
    {
        // The base creates the folder and the filters, which all drags here rely on.
        DragPackTest::SetUp();
        // One screen of fixed size, so the window's position and the screen points do not depend
        // on the machine.
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController(1);
        handler = UCarbonEventHandler::get();
        // Needed before the window is used: drag events reach the views through these handlers.
        handler->installApplicationHandlers();
        window = new UDocWindow(FTypes::Rect(40, 60, 340, 200), 0, "drag");
        window->show();
        window->setDeferDrawing(false);
        // The two frames do not overlap, so a point lies in one of the views at most. The source
        // refuses drags by default and the target accepts them.
        source = new DropView(FTypes::Rect(10, 10, 60, 60), false);
        target = new DropView(FTypes::Rect(100, 10, 200, 60), true);
        window->addChild(source);
        window->addChild(target);
        // Made with the native window; it goes with it.
        rootView = UHIView::fromNativeView(window->getRootView());
        ASSERT_NE(rootView, nullptr);
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the window first, while handlers and controller
        // still exist.
        window->dispose();
        handler->removeAllHandlers();
        delete controller;
    }
    // Describes one mouse state by a point in a view. The button is down unless told otherwise,
    // and rest is the time spent at that place.
    DragStep stepAt(UView* view, int32_t x, int32_t y, bool down = true, double rest = 0.0, uint32_t modifiers = 0)
    {
        FTypes::Point point(x, y);
        // Converted when the script is written, so later scrolling or moving of the view does not
        // shift the mouse.
        view->localToScreen(point);
        DragStep step;
        step.input.x = point.x;
        step.input.y = point.y;
        step.input.buttons = down ? 1 : 0;
        step.input.modifiers = modifiers;
        step.restSeconds = rest;
        return step;
    }

    // The scopes replace clock, screens and input for one test. As members they outlast TearDown,
    // so the window is disposed of while they are still in force.
    PlatformClock::ManualScope clock;
    PlatformScreens::Scope screens;
    PlatformInput::Scope input;
    UController* controller = nullptr;
    UCarbonEventHandler* handler = nullptr;
    UDocWindow* window = nullptr;
    DropView* source = nullptr;
    DropView* target = nullptr;
    UHIView* rootView = nullptr;
};

TEST_F(ScriptedDragTest, AStringReachesTheTargetsOnDropAsTheSourcesOwnObject)
{
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    FTypes::Point start(20, 20);
    source->localToScreen(start);
    // No mouse press comes before the drag, so the starting point is set by hand.
    controller->setLastMousePosition(start);
    int32_t result = 0;
    {
        UDragPack pack(text.get(), source, 0);
        // The source refuses, the target is found, the mouse moves on and rests there for 50 ms,
        // then the button is released at the same place.
        scriptDragSteps({stepAt(source, 20, 20), stepAt(target, 30, 20), stepAt(target, 40, 25, true, 0.05),
                         stepAt(target, 40, 25, false)});
        const int32_t oversBeforeRest = 2;  // found, then the step that rests
        result = pack.trackDrag();
        // The drag has used up its whole script, so no step is left for the next test.
        EXPECT_EQ(countScriptedDragSteps(), 0);
        // Resting 50 ms: the 10 ms drag timer went on tracking.
        EXPECT_GE(target->overs, oversBeforeRest + 4);
        EXPECT_EQ(pack.getRefCount(), 1) << "the window let the pack go";
        EXPECT_EQ(pack.getFlags() & UDragPack::kOutlineDrawn, 0u);
        EXPECT_FALSE(rootView->isDragOver());
    }
    // The result was copied out because the pack is already gone here.
    EXPECT_EQ(result, 1);
    // Inside the program the very object is delivered, not a copy made from a flavour.
    EXPECT_EQ(target->dropped, text.get());
    EXPECT_EQ(target->dropPoint.x, 40);
    EXPECT_EQ(target->dropPoint.y, 25);
    EXPECT_EQ(source->enters, 1) << "the source refused; the drag went on to the target";
    EXPECT_EQ(target->enters, 1);
    // A target is left once even after a successful drop.
    EXPECT_EQ(target->leaves, 1);
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

TEST_F(ScriptedDragTest, CommandKeepsADragOverItsSourceToOneAxis)
{
    source->accepts = true;
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    FTypes::Point start(20, 20);
    source->localToScreen(start);
    controller->setLastMousePosition(start);
    UDragPack pack(text.get(), source, UDragPack::kOptionConstrain);
    constexpr uint32_t command = 4;
    // No button is set in this step, so it also ends the drag, at a place outside the window.
    DragStep away;
    away.input.x = 1000;
    away.input.y = 700;
    // Measured from the start at (20, 20), the moves are (10, 3), then (13, 6) without command,
    // then (3, 16) with command again.
    scriptDragSteps({stepAt(source, 20, 20, true, 0, command), stepAt(source, 30, 23, true, 0, command),
                     stepAt(source, 33, 26), stepAt(source, 23, 36, true, 0, command), away});
    EXPECT_EQ(pack.trackDrag(), 0) << "released outside the window";
    // A small type with a comparison operator, so the whole path can be checked in one step.
    struct Point
    {
        int32_t x, y;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> seen;
    for (const FTypes::Point& p : source->overPoints)
        seen.push_back({p.x, p.y});
    // Found at the start; 10 right, 3 down keeps y; without command the
    // point is free; again with command, mostly down keeps x.
    EXPECT_EQ(seen, (std::vector<Point>{{20, 20}, {30, 20}, {33, 26}, {20, 36}}));
    EXPECT_EQ(target->enters, 0);
}

TEST_F(ScriptedDragTest, AnEvenMoveUnderCommandKeepsTheStartingX)
{
    source->accepts = true;
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    FTypes::Point start(20, 20);
    source->localToScreen(start);
    controller->setLastMousePosition(start);
    UDragPack pack(text.get(), source, UDragPack::kOptionConstrain);
    constexpr uint32_t command = 4;
    // The second move is 10 right and 4 down, so taken by itself it would be horizontal. It tests
    // that the axis chosen by the first move is not chosen again.
    scriptDragSteps({stepAt(source, 20, 20, true, 0, command), stepAt(source, 23, 23, true, 0, command),
                     stepAt(source, 30, 24, true, 0, command), stepAt(source, 30, 24, false, 0, command)});
    EXPECT_EQ(pack.trackDrag(), 1);
    // 3 and 3 is a tie: vertical movement, x kept; the axis then stays.
    ASSERT_GE(source->overPoints.size(), 3u);
    // In both points x stays at the start's 20 and y follows the mouse, to 23 and then 24.
    EXPECT_EQ(source->overPoints[1].x, 20);
    EXPECT_EQ(source->overPoints[1].y, 23);
    EXPECT_EQ(source->overPoints[2].x, 20);
    EXPECT_EQ(source->overPoints[2].y, 24);
}

TEST_F(ScriptedDragTest, AScriptWithoutReleaseEndsTheDragWithoutADrop)
{
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    UDragPack pack(text.get(), source, 0);
    // The button is down in both steps and the script then ends, so the drag has to finish without
    // ever seeing a release.
    scriptDragSteps({stepAt(target, 30, 20), stepAt(target, 35, 20)});
    EXPECT_EQ(pack.trackDrag(), 0);
    EXPECT_EQ(target->dropped, nullptr);
    // The target was entered, so it must be told that the drag has gone, although nothing was
    // dropped.
    EXPECT_EQ(target->leaves, 1);
    EXPECT_EQ(pack.getRefCount(), 1);
}

TEST_F(ScriptedDragTest, AnotherProgramsDragArrivesAsAReceivedPack)
{
    FTypes::Point over(50, 30);
    target->localToScreen(over);
    PlatformInputState state;
    state.x = over.x;
    state.y = over.y;
    state.buttons = 1;
    // Set before NewDrag, because the new drag takes its pointer position from the input state.
    PlatformInput::set(state);
    // The foreign drag's pointer is taken when it is made: remake it there.
    DragRef drag = nullptr;
    NewDrag(&drag);
    // Nine characters and the terminator make 10 bytes.
    AddDragItemFlavor(drag, 1, kText, "from afar", 10, 0);
    PlatformWindow* native = window->getNativeWindow();
    // The events are sent to the native window in the order of a real drag. Leave has to come
    // last, since it ends the received pack.
    for (uint32_t kind : {kDragEnterEvent, kDragWithinEvent, kDragReceiveEvent, kDragLeaveEvent})
    {
        PlatformEvent event(kDragEventClass, kind);
        event.set(kDragRefParam, kDragRefType, drag);
        EXPECT_EQ(native->getEventTarget().send(event), kPlatformEventNoErr) << kind;
    }
    // Compares the copied text: the item itself went with the pack.
    EXPECT_EQ(target->droppedText, "from afar");
    EXPECT_EQ(UDragPack::getCurrent(), nullptr) << "leave destroyed the received pack";
    DisposeDrag(drag);
}

TEST_F(ScriptedDragTest, TheTargetSearchAsksParentsFirstAndSkipsDisabledSubtrees)
{
    // A refusing box with two overlapping accepting children (the later one
    // in front), and a disabled box whose child would accept.
    auto* box = new DropView(FTypes::Rect(210, 10, 290, 130), false);
    auto* back = new DropView(FTypes::Rect(0, 0, 60, 60), true);
    auto* front = new DropView(FTypes::Rect(20, 20, 80, 80), true);
    box->addChild(back);
    box->addChild(front);
    auto* disabled = new DropView(FTypes::Rect(10, 70, 90, 130), true);
    auto* inner = new DropView(FTypes::Rect(0, 0, 80, 60), true);
    disabled->addChild(inner);
    disabled->enable(false);
    window->addChild(box);
    window->addChild(disabled);
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    UDragPack pack(text.get(), source, 0);
    // The second step leaves the box for the disabled view, so the front child is left before the
    // release and the release finds no target.
    scriptDragSteps({stepAt(box, 40, 40), stepAt(disabled, 30, 30), stepAt(disabled, 30, 30, false)});
    EXPECT_EQ(pack.trackDrag(), 0) << "nothing took the drop";
    EXPECT_EQ(box->enters, 1) << "the parent is asked before its children";
    EXPECT_EQ(front->enters, 1);
    EXPECT_EQ(front->leaves, 1);
    // The front child accepted, which ended the search, so the one behind was not asked.
    EXPECT_EQ(back->enters, 0);
    EXPECT_EQ(disabled->enters, 0);
    // A disabled view cuts off its whole subtree: the child is enabled and would accept, yet it is
    // not reached.
    EXPECT_EQ(inner->enters, 0);
}

TEST_F(ScriptedDragTest, LeavingATargetDropsItsFeedbackAndFindsTheNextInTheSameStep)
{
    std::vector<std::string> log;
    // Both views log into one list, so the order between them can be checked and not just the
    // order within each.
    for (DropView* view : {source, target})
    {
        view->log = &log;
        view->withFeedback = true;
    }
    source->setName("source");
    target->setName("target");
    target->accepts = true;
    source->accepts = true;
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    UDragPack pack(text.get(), source, 0);
    scriptDragSteps({stepAt(source, 20, 20), stepAt(target, 30, 20), stepAt(target, 30, 20, false)});
    EXPECT_EQ(pack.trackDrag(), 1);
    // The source's feedback never showed: the drag's own outline was drawn
    // when it was found.
    const std::vector<std::string> expected = {"enter source", "leave source", "delete source", "enter target",
                                               "show target",  "hide target",  "leave target",  "delete target"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(source->leaves, 1);
    EXPECT_EQ(target->dropped, text.get());
}

TEST_F(ScriptedDragTest, ADropOverATargetThatRefusedItsLastStepIsNotDelivered)
{
    // The view still accepts on entering, so it becomes the target, but it refuses each step that
    // follows.
    target->acceptsOver = false;
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    UDragPack pack(text.get(), source, 0);
    scriptDragSteps({stepAt(target, 30, 20), stepAt(target, 40, 20), stepAt(target, 40, 20, false)});
    EXPECT_EQ(pack.trackDrag(), 0);
    // The pack's own result agrees with the one that trackDrag returned.
    EXPECT_EQ(pack.getResult(), 0);
    EXPECT_EQ(target->dropped, nullptr);
    EXPECT_EQ(target->leaves, 1);
}

TEST(DragFeedback, ReplacingAVisibleFeedbackHidesTheOldOneFirst)
{
    std::vector<std::string> log;
    // A pack without object or view is enough, as the recording feedback ignores the pointers it
    // is given. It is declared after the log because its feedback writes there when deleted.
    UDragPack pack;
    pack.setFeedback(new RecordingFeedback(log, "1"));
    EXPECT_TRUE(log.empty()) << "a hidden feedback is not shown by its replacement";
    pack.showFeedback();
    pack.setFeedback(new RecordingFeedback(log, "2"));
    // The old feedback is hidden and deleted before the new one is shown, so two are never visible
    // together.
    EXPECT_EQ(log, (std::vector<std::string>{"show 1", "hide 1", "delete 1", "show 2"}));
    EXPECT_TRUE(pack.getFlags() & UDragPack::kFeedbackVisible);
    log.clear();
    // Hides and deletes the current feedback without putting another in its place.
    pack.removeFeedback();
    EXPECT_EQ(log, (std::vector<std::string>{"hide 2", "delete 2"}));
    // The visibility is kept: the next feedback shows at once.
    pack.setFeedback(new RecordingFeedback(log, "3"));
    EXPECT_EQ(log.back(), "show 3");
    pack.hideFeedback();
    // The second call must do nothing, which the count below proves: "hide 3" is logged once.
    pack.hideFeedback();
    EXPECT_EQ(log.back(), "hide 3");
    EXPECT_EQ(std::count(log.begin(), log.end(), "hide 3"), 1);
}

TEST_F(ScriptedDragTest, HoldingNearTheVisibleEdgeScrollsOnTheDragTimer)
{
    struct Case
    {
        const char* name;
        bool noAutoScroll;
    };
    // Both cases run the same drag and differ just in the flag, so the flag alone explains a
    // position that stays at 0.
    for (const Case& c : {Case{"scrolls", false}, Case{"flag 0x2000", true}})
    {
        SCOPED_TRACE(c.name);
        // The content is 1000 high while the scroller below shows 60, so there is enough to
        // scroll.
        auto* content = new DropView(FTypes::Rect(0, 0, 200, 1000), true);
        std::vector<std::string> log;
        content->log = &log;
        content->withFeedback = true;
        content->setName("content");
        if (c.noAutoScroll)
            content->setNoAutoScroll();
        auto* scroller = new UScrollView(FTypes::Rect(0, 70, 200, 130), 0, content, 0);
        window->addChild(scroller);
        // Delivered by hand, since no event loop runs between building the views and starting the
        // drag.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        auto text = CmRef<CmString>::adopt(new CmString("Grand"));
        UDragPack pack(text.get(), source, 0);
        // 5 pixels above the visible bottom, then held for 100 ms.
        scriptDragSteps({stepAt(content, 50, 20), stepAt(content, 50, 55, true, 0.1), stepAt(content, 50, 55, false)});
        EXPECT_EQ(pack.trackDrag(), 1);
        EXPECT_EQ(content->dropped, text.get());
        // Each switching-off of screen updates during the drag has been matched by a switching-on.
        EXPECT_EQ(PlatformWindow::getScreenUpdatesDisabled(), 0);
        if (c.noAutoScroll)
            EXPECT_EQ(scroller->getVerticalPosition(), 0);
        else
        {
            // One scroll brings the 20-pixel border into view (15 pixels);
            // the timer kept scrolling while the mouse stood still.
            EXPECT_GE(scroller->getVerticalPosition(), 5 * 15);
            EXPECT_NE(std::find(log.begin(), log.end(), "hide content"), log.end());
        }
        // Taken out and released in each pass, so the second case starts from an unscrolled view
        // of its own.
        window->removeChild(scroller);
        scroller->release();
    }
}

// The standard feedback with a label, keeping what it drew on each move.
class LabelFeedback : public UStandardDragFeedback
{
public:
    // The lists belong to the target view. They are held by reference because the pack deletes the
    // feedback, while the test reads them after the drag.
    LabelFeedback(std::vector<FTypes::Rect>& drawn, std::vector<FTypes::Point>& marks) : drawn(drawn), marks(marks)
    {
        // Blanks around a line and empty lines at the end test how the label is split: two lines
        // should remain.
        setLabel("One\n  Two  \n\n");
    }
    void move(UDragPack* pack, UView* view, const FTypes::Point& where) override
    {
        UStandardDragFeedback::move(pack, view, where);
        // Read after the base's move, which draws the label and sets the rectangle.
        drawn.push_back(getDrawnRect());
    }
    // Records the point instead of drawing. It is called on showing as well as on moving, so there
    // is one mark more than there are rectangles.
    void drawFeedback(UDragPack*, UView*, const FTypes::Point& where) override { marks.push_back(where); }

private:
    std::vector<FTypes::Rect>& drawn;
    std::vector<FTypes::Point>& marks;
};

class LabelTarget : public DropView
{
public:
    using DropView::DropView;
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override
    {
        // Set before the base is called. DropView adds no feedback of its own here, because
        // withFeedback stays false, so this one is not replaced.
        drag->setFeedback(new LabelFeedback(drawn, marks));
        return DropView::onDragEnter(where, drag);
    }
    std::vector<FTypes::Rect> drawn;
    std::vector<FTypes::Point> marks;
};

TEST_F(ScriptedDragTest, TheStandardFeedbackBoxesTheLabelLinesAboveRightOfTheMouse)
{
    // The view is 280 wide and 50 high, low enough for a label near its top to run out of space.
    auto* labelled = new LabelTarget(FTypes::Rect(0, 62, 280, 112), true);
    window->addChild(labelled);
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    UDragPack pack(text.get(), source, 0);
    // The first step finds the target, the second shows the feedback, and the next two move it.
    // The release is at the last point.
    scriptDragSteps({stepAt(labelled, 100, 30), stepAt(labelled, 110, 35), stepAt(labelled, 120, 40),
                     stepAt(labelled, 1, 3), stepAt(labelled, 1, 3, false)});
    EXPECT_EQ(pack.trackDrag(), 1);
    // Shown (marks only) once the drag's outline is gone, then moved twice.
    ASSERT_EQ(labelled->marks.size(), 3u);
    // The mark at index 0 comes from showing, so index 1 belongs to the first move, to (120, 40).
    EXPECT_EQ(labelled->marks[1].x, 120);
    EXPECT_EQ(labelled->marks[1].y, 40);
    ASSERT_EQ(labelled->drawn.size(), 2u);
    const FTypes::Rect& first = labelled->drawn[0];
    // Two boxes (the empty line dropped) stacked up to 2 above the mouse.
    EXPECT_EQ(first.left, 122);
    EXPECT_EQ(first.bottom, 38);
    EXPECT_GT(first.bottom - first.top, 0);
    // Two boxes of equal height give an even total, whatever the height of the font.
    EXPECT_EQ((first.bottom - first.top) % 2, 0);
    // Near the corner the label is kept inside the view.
    EXPECT_EQ(labelled->drawn[1].left, 3);
    EXPECT_EQ(labelled->drawn[1].top, 0);
}

}  // namespace
