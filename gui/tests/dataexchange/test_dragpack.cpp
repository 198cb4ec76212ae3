// Drag packs: the flavours objects offer other programs, promised data on
// request, copy and constraint modifiers, items decoded from another
// program's drag (file records, file URLs, readable flavours, malformed
// items dropped), and a scripted drag between two views of a window.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/imodifiercallback.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/shell/ucontroller.h"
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

struct Flavor
{
    FlavorType type;
    FlavorFlags flags;
    bool operator==(const Flavor& other) const { return type == other.type && flags == other.flags; }
};

std::vector<Flavor> flavorsOf(DragRef drag, DragItemRef item)
{
    std::vector<Flavor> out;
    uint16_t count = 0;
    CountDragItemFlavors(drag, item, &count);
    for (uint16_t i = 1; i <= count; ++i)
    {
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
    int32_t size = 0;
    int32_t result = GetFlavorDataSize(drag, item, type, &size);
    std::string out(size_t(size), '\0');
    if (result == kDragNoError)
        result = GetFlavorData(drag, item, type, out.data(), &size, 0);
    if (status != nullptr)
        *status = result;
    return result == kDragNoError ? out.substr(0, size_t(size)) : std::string();
}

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
        ASSERT_TRUE(folder.isValid());
        filters.addStandard();
    }
    orvtest::TempFolder folder;
    ScopedFilters filters;
};

TEST_F(DragPackTest, ObjectsOfferFlavoursByWhatCanBeWritten)
{
    std::ofstream(folder.at("a b.wav")) << "x";
    auto path = nativePath(folder.at("a b.wav"));
    UDragPack pathPack(path.get(), nullptr, 0);
    ASSERT_NE(pathPack.getDragRef(), nullptr);
    EXPECT_EQ(pathPack.getDragItemCount(), 1);
    EXPECT_EQ(flavorsOf(pathPack.getDragRef(), 0), (std::vector<Flavor>{{UDragPack::kFileUrlFlavor, 0}}));
    FSRef ref;
    ASSERT_TRUE(FSPathMakeRef(folder.at("a b.wav").c_str(), &ref, nullptr));
    CFURLRef url = CFURLCreateFromFSRef(&ref);
    EXPECT_EQ(dataOf(pathPack.getDragRef(), 0, UDragPack::kFileUrlFlavor), CFURLGetText(url));
    EXPECT_NE(std::string(CFURLGetText(url)).find("a%20b.wav"), std::string::npos) << "white space escaped";
    CFRelease(url);
}

TEST_F(DragPackTest, AStringOffersSenderOnlyDataAndPromisedText)
{
    auto text = CmRef<CmString>::adopt(new CmString("abc"));
    UDragPack pack(text.get(), nullptr, 0);
    DragRef drag = pack.getDragRef();
    EXPECT_EQ(flavorsOf(drag, 0), (std::vector<Flavor>{{UDragPack::kDataFlavor, kFlavorSenderOnly}, {kText, 0}}));
    // The promise is kept by writing the first object.
    EXPECT_EQ(dataOf(drag, 0, kText), std::string("abc\0", 4));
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
    ASSERT_EQ(GetDragItemReferenceNumber(drag, 2, &second), kDragNoError);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(flavorsOf(drag, second), (std::vector<Flavor>{{UDragPack::kDataFlavor, kFlavorSenderOnly}}));
}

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
    ForeignDrag() { NewDrag(&drag); }
    ~ForeignDrag() { DisposeDrag(drag); }
    ForeignDrag(const ForeignDrag&) = delete;
    ForeignDrag& operator=(const ForeignDrag&) = delete;
    void add(DragItemRef item, FlavorType type, const void* data, size_t size)
    {
        ASSERT_EQ(AddDragItemFlavor(drag, item, type, data, int32_t(size), 0), kDragNoError);
    }
    void add(DragItemRef item, FlavorType type, const std::string& data) { add(item, type, data.data(), data.size()); }
    void addFile(DragItemRef item, const std::string& path, const char* code, size_t size = kHFSFlavorSize)
    {
        uint8_t record[kHFSFlavorSize];
        HFSFlavorFields fields;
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
    foreign.addFile(10, folder.at("take.wav"), nullptr);                              // type 0: extension detected
    foreign.addFile(11, folder.at("take.wav"), "WAVE", 79);                           // short record: dropped
    foreign.addFile(12, folder.at("Samples"), "fold");                                // a folder
    foreign.add(13, UDragPack::kFileUrlFlavor, std::string("http://example.com/x"));  // not a file URL
    foreign.add(14, kText, std::string("hello\0", 6));  // text, then a flavour nobody reads
    foreign.add(14, kOdd, std::string("zz"));
    foreign.add(15, kOdd, std::string("zz"));  // nothing readable: dropped
    foreign.add(16, UDragPack::kFileUrlFlavor, "file://" + folder.at("take.wav"));

    auto* pack = new UDragPack(foreign.drag);
    EXPECT_TRUE(pack->isReceived());
    EXPECT_EQ(UDragPack::getCurrent(), pack);
    ASSERT_EQ(pack->getCount(), 4);
    auto* file = cmCast<FNPath>(pack->getItem(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fullText(file), folder.at("take.wav"));
    EXPECT_STREQ(file->getFileType().getExtension().text(), "wav");
    EXPECT_EQ(file->getType(), FPath::kFile);
    auto* samples = cmCast<FNPath>(pack->getItem(1));
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->getType(), FPath::kFolder);
    auto* text = cmCast<CmString>(pack->getItem(2));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text(), "hello");
    EXPECT_EQ(fullText(pack->getItem(3)), folder.at("take.wav"));
    pack->release();
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

TEST_F(DragPackTest, ReceivedPathsResolveWhenSwitchedOn)
{
    std::ofstream(folder.at("take.wav")) << "RIFF";
    ForeignDrag foreign;
    foreign.addFile(1, folder.at("take.wav"), "WAVE");
    UDragPack::setResolvePaths(true);
    auto* pack = new UDragPack(foreign.drag);
    UDragPack::setResolvePaths(false);
    ASSERT_EQ(pack->getCount(), 1);
    EXPECT_NE(cmCast<FUrl>(pack->getItem(0)), nullptr);
    pack->release();
}

// ----- a drag between views of a window ---------------------------------------------

class DropView : public UView
{
public:
    DropView(const FTypes::Rect& frame, bool accepts) : UView(frame), accepts(accepts) {}
    bool onDragEnter(const FTypes::Point&, UDragPack*) override
    {
        ++enters;
        return accepts;
    }
    bool onDragOver(const FTypes::Point& where, UDragPack*) override
    {
        ++overs;
        overPoints.push_back(where);
        return accepts;
    }
    bool onDragLeave(const FTypes::Point&, UDragPack*) override
    {
        ++leaves;
        return true;
    }
    bool onDrop(const FTypes::Point& where, UDragPack* drag) override
    {
        dropped = drag->getItem(0);
        if (auto* text = cmCast<CmString>(dropped))
            droppedText = text->text();
        dropPoint = where;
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
        DragPackTest::SetUp();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController(1);
        handler = UCarbonEventHandler::get();
        handler->installApplicationHandlers();
        window = new UDocWindow(FTypes::Rect(40, 60, 340, 200), 0, "drag");
        window->show();
        window->setDeferDrawing(false);
        source = new DropView(FTypes::Rect(10, 10, 60, 60), false);
        target = new DropView(FTypes::Rect(100, 10, 200, 60), true);
        window->addChild(source);
        window->addChild(target);
        rootView = std::make_unique<UHIView>(window);
    }
    void TearDown() override
    {
        rootView.reset();
        window->dispose();
        handler->removeAllHandlers();
        delete controller;
    }
    DragStep stepAt(UView* view, int32_t x, int32_t y, bool down = true, double rest = 0.0, uint32_t modifiers = 0)
    {
        FTypes::Point point(x, y);
        view->localToScreen(point);
        DragStep step;
        step.input.x = point.x;
        step.input.y = point.y;
        step.input.buttons = down ? 1 : 0;
        step.input.modifiers = modifiers;
        step.restSeconds = rest;
        return step;
    }

    PlatformClock::ManualScope clock;
    PlatformScreens::Scope screens;
    PlatformInput::Scope input;
    UController* controller = nullptr;
    UCarbonEventHandler* handler = nullptr;
    UDocWindow* window = nullptr;
    DropView* source = nullptr;
    DropView* target = nullptr;
    std::unique_ptr<UHIView> rootView;
};

TEST_F(ScriptedDragTest, AStringReachesTheTargetsOnDropAsTheSourcesOwnObject)
{
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    FTypes::Point start(20, 20);
    source->localToScreen(start);
    controller->setLastMousePosition(start);
    int32_t result = 0;
    {
        UDragPack pack(text.get(), source, 0);
        scriptDragSteps({stepAt(source, 20, 20), stepAt(target, 30, 20), stepAt(target, 40, 25, true, 0.05),
                         stepAt(target, 40, 25, false)});
        const int32_t oversBeforeRest = 2;  // found, then the step that rests
        result = pack.trackDrag();
        EXPECT_EQ(countScriptedDragSteps(), 0);
        // Resting 50 ms: the 10 ms drag timer went on tracking.
        EXPECT_GE(target->overs, oversBeforeRest + 4);
        EXPECT_EQ(pack.getRefCount(), 1) << "the window let the pack go";
        EXPECT_EQ(pack.getFlags() & UDragPack::kOutlineDrawn, 0u);
        EXPECT_FALSE(rootView->isDragOver());
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(target->dropped, text.get());
    EXPECT_EQ(target->dropPoint.x, 40);
    EXPECT_EQ(target->dropPoint.y, 25);
    EXPECT_EQ(source->enters, 1) << "the source refused; the drag went on to the target";
    EXPECT_EQ(target->enters, 1);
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
    DragStep away;
    away.input.x = 1000;
    away.input.y = 700;
    scriptDragSteps({stepAt(source, 20, 20, true, 0, command), stepAt(source, 30, 23, true, 0, command),
                     stepAt(source, 33, 26), stepAt(source, 23, 36, true, 0, command), away});
    EXPECT_EQ(pack.trackDrag(), 0) << "released outside the window";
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

TEST_F(ScriptedDragTest, AScriptWithoutReleaseEndsTheDragWithoutADrop)
{
    auto text = CmRef<CmString>::adopt(new CmString("Grand"));
    UDragPack pack(text.get(), source, 0);
    scriptDragSteps({stepAt(target, 30, 20), stepAt(target, 35, 20)});
    EXPECT_EQ(pack.trackDrag(), 0);
    EXPECT_EQ(target->dropped, nullptr);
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
    PlatformInput::set(state);
    // The foreign drag's pointer is taken when it is made: remake it there.
    DragRef drag = nullptr;
    NewDrag(&drag);
    AddDragItemFlavor(drag, 1, kText, "from afar", 10, 0);
    PlatformWindow* native = window->getNativeWindow();
    for (uint32_t kind : {kDragEnterEvent, kDragWithinEvent, kDragReceiveEvent, kDragLeaveEvent})
    {
        PlatformEvent event(kDragEventClass, kind);
        event.set(kDragRefParam, kDragRefType, drag);
        EXPECT_EQ(native->getEventTarget().send(event), kPlatformEventNoErr) << kind;
    }
    EXPECT_EQ(target->droppedText, "from afar");
    EXPECT_EQ(UDragPack::getCurrent(), nullptr) << "leave destroyed the received pack";
    DisposeDrag(drag);
}

}  // namespace
