// The text stream viewer and its document controller: the line index, words
// and keyword colours, the size rule, drawing only the lines of the update
// rectangle of a long log, the window title and saving over the open file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/drawing/ubrush.h"
#include "gui/scroll/uscrollview.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/textsnapshothelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/text/ukeywordlist.h"
#include "gui/texteditor/utexteditcontroller.h"
#include "gui/text/utextstreamviewer.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "base/streams/fmemorystream.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/tempfolder.h"

namespace
{

// Tests the viewer that shows a text log from a stream, and the controller that ties such a stream
// to a window title and a save target. streamOf turns literal bytes into a memory stream, from
// which the viewer builds its line index and its size. For the drawing tests a viewer goes under a
// Root whose device is a TextRecorder, so the words come back in draw order with their baseline
// and colour. The controller tests use real files in a scratch folder, and the last test draws
// keywords with the fixture fonts.
CmRef<FMemoryStream> streamOf(const std::string& bytes)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position after the last byte, so the stream goes back to its start before
    // a reader gets it.
    stream->rewind();
    return stream;
}

// Records each text drawn with the colour it was drawn in.
class TextRecorder : public RecordingDrawDevice
{
public:
    void drawText(const char* text, const UPoint& point) override
    {
        // The colour is taken at the moment of drawing, since it differs between plain words and
        // keywords. The base call is still needed: it makes the record that callsNamed("drawText")
        // returns.
        drawn.push_back({text, point.y, getFont().getColor().getRed()});
        RecordingDrawDevice::drawText(text, point);
    }
    struct Drawn
    {
        std::string text;
        int32_t baseline;
        uint16_t red;
    };
    std::vector<Drawn> drawn;
};

// Spreads the four edges into a vector, so one EXPECT_EQ compares them together and prints them on
// failure.
std::vector<int32_t> box(const FTypes::Rect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Large enough for the biggest viewers placed in it: 140014 high for the long log, 20010 wide for
// the long word.
class Root : public UView
{
public:
    Root() : UView(FTypes::Rect(0, 0, 60000, 400000)) {}
};

TEST(TextStreamViewer, IndexesLineStartsForEveryKindOfBreak)
{
    struct Case
    {
        std::string bytes;
        std::vector<int64_t> starts;
    };
    // Two different break bytes in a row, \r\n or \n\r, make one break, while \r\r or \n\n make
    // two. In "a\r\nb\n\nc" the lines begin at 0, 3, 5 and 6, the one at 5 being empty. A break at
    // the very end opens no further line, so "x\n" has one start, and an empty stream still has
    // one line at 0.
    const Case cases[] = {
        {"a\r\nb\n\nc", {0, 3, 5, 6}}, {"x\n", {0}}, {"a\rb", {0, 2}}, {"a\n\rb", {0, 3}},
        {"a\r\rb\r\n", {0, 2, 3}},     {"", {0}},    {"\n", {0}},      {"\r\r", {0, 1}},
    };
    for (const Case& c : cases)
    {
        // The temporary from streamOf lets go of the stream at the end of this statement, so the
        // viewer needs a reference of its own to read it later.
        UTextStreamViewer viewer(FTypes::Rect(0, 0, 100, 100), streamOf(c.bytes).get());
        EXPECT_EQ(viewer.getLineStarts(), c.starts) << c.bytes;
    }
    // No stream at all gives zero lines, unlike an empty stream, which has one.
    UTextStreamViewer empty(FTypes::Rect(0, 0, 100, 100), nullptr);
    EXPECT_EQ(empty.getLineCount(), 0);
}

TEST(TextStreamViewer, SizesToTheLinesAndAtLeast2500Wide)
{
    texttest::FixedMeasurer measurer;
    UTextStreamViewer viewer(FTypes::Rect(5, 5, 105, 105), streamOf("a\nb\nc").get());
    viewer.updateTextSize();
    // The height is one line more than the text has: three lines give 4 * 14 = 56. The step of 14
    // is not the measurer's line height, which is 16 here.
    EXPECT_EQ(box(viewer.getRect()), box(URect(5, 5, 5 + 2500, 5 + 4 * 14)));
    // The view is now 3000 wide and 45 high. The width is above the minimum of 2500 and stays,
    // while the height goes back to 56.
    viewer.setRect(FTypes::Rect(5, 5, 3005, 50), false);
    viewer.updateTextSize();
    EXPECT_EQ(box(viewer.getRect()), box(URect(5, 5, 3005, 5 + 4 * 14)));
}

TEST(TextStreamViewer, DrawsRunsOfLettersAndOtherBytesAsWordsWithKeywordColour)
{
    texttest::FixedMeasurer measurer;
    CmRef<TextRecorder> device = CmRef<TextRecorder>::adopt(new TextRecorder);
    CmRef<Root> root = CmRef<Root>::adopt(new Root);
    root->setDrawDevice(device.get());
    UTextStreamViewer* viewer =
        new UTextStreamViewer(FTypes::Rect(0, 0, 3000, 100), streamOf("abc123 if\tx==y\r\n").get());
    // The list is passed without a count, so the closing nullptr marks its end.
    const char* const words[] = {"123", "if", nullptr};
    CmRef<UKeywordList> keywords = CmRef<UKeywordList>::adopt(UKeywordList::UKeywordListFromWords(words));
    keywords->setColor(UColor::UColorRGB16(0xFFFF, 0, 0));
    viewer->setKeywords(keywords.get());
    root->addChild(viewer);
    viewer->draw(URect(0, 0, 3000, 100));

    std::vector<std::string> texts;
    std::vector<bool> coloured;
    for (const TextRecorder::Drawn& d : device->drawn)
    {
        texts.push_back(d.text);
        coloured.push_back(d.red == 0xFFFF);
    }
    // Words split where letters meet other bytes, so "abc123" is drawn in two parts and the
    // keyword "123" matches its part alone. Space, tab and line break separate words and are not
    // drawn themselves.
    EXPECT_EQ(texts, (std::vector<std::string>{"abc", "123", "if", "x", "==", "y"}));
    EXPECT_EQ(coloured, (std::vector<bool>{false, true, true, false, false, false}));
    // x advances: margin 10, "abc" 30, "123" 30, space 10, "if" 20, tab 40.
    const std::vector<RecordingDrawDevice::Call> calls = device->callsNamed("drawText");
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[3].arguments[0], 10 + 30 + 30 + 10 + 20 + 40);
    EXPECT_EQ(calls[0].arguments[1], 14);
}

TEST(TextStreamViewer, LongWordsAreDrawnWhole)
{
    texttest::FixedMeasurer measurer;
    CmRef<TextRecorder> device = CmRef<TextRecorder>::adopt(new TextRecorder);
    CmRef<Root> root = CmRef<Root>::adopt(new Root);
    root->setDrawDevice(device.get());
    const std::string longWord(2000, 'w');
    UTextStreamViewer* viewer = new UTextStreamViewer(FTypes::Rect(0, 0, 2500, 100), streamOf(longWord).get());
    root->addChild(viewer);
    viewer->draw(URect(0, 0, 2500, 100));
    ASSERT_EQ(device->drawn.size(), 1u);
    EXPECT_EQ(device->drawn[0].text, longWord);
    // The viewer starts 2500 wide and the test never calls updateTextSize, so adding or drawing it
    // must bring the new width of 20010.
    EXPECT_EQ(viewer->getWidth(), 10 + 2000 * 10);  // widened to the line
}

TEST(TextStreamViewer, DrawsOnlyTheLinesOfTheUpdateRectangle)
{
    texttest::FixedMeasurer measurer;
    std::ostringstream log;
    for (int32_t i = 0; i < 10000; ++i)
        log << "line " << i << " ERROR\n";
    CmRef<TextRecorder> device = CmRef<TextRecorder>::adopt(new TextRecorder);
    CmRef<Root> root = CmRef<Root>::adopt(new Root);
    root->setDrawDevice(device.get());
    // The height follows the size rule: 10001 * 14 = 140014.
    UTextStreamViewer* viewer = new UTextStreamViewer(FTypes::Rect(0, 0, 2500, 140014), streamOf(log.str()).get());
    const char* const words[] = {"ERROR", nullptr};
    CmRef<UKeywordList> keywords = CmRef<UKeywordList>::adopt(UKeywordList::UKeywordListFromWords(words));
    viewer->setKeywords(keywords.get());
    root->addChild(viewer);
    ASSERT_EQ(viewer->getLineCount(), 10000);

    const int32_t top = 5000 * 14;
    viewer->draw(URect(0, top, 2500, top + 10 * 14));
    ASSERT_FALSE(device->drawn.empty());
    EXPECT_LE(device->drawn.size(), 3u * 14);  // three words a line, about a dozen lines
    for (const TextRecorder::Drawn& d : device->drawn)
    {
        EXPECT_GE(d.baseline, top - 14);
        EXPECT_LE(d.baseline, top + 13 * 14);
    }
    // The first line's baseline is at 14, so the line with index 4999 has its baseline at 14 +
    // 4999 * 14 = 70000, exactly the top of the update rectangle. It is drawn too, as parts of its
    // letters can reach below the baseline.
    EXPECT_EQ(device->drawn.front().text, "line");
    EXPECT_EQ(device->drawn[1].text, "4999");
}

class TextEditControllerTest : public controltest::ControlWindow
{
protected:
    orvtest::TempFolder scratch;
    // Members are initialised in order of declaration, so this must stay above native: it saves
    // the instance as it was before native is constructed. TearDown puts it back while native
    // still exists.
    FFileSystem* previousSystem = FFileSystem::instance;
    FNFileSystem native;
    void TearDown() override
    {
        FFileSystem::instance = previousSystem;
        controltest::ControlWindow::TearDown();
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the path is returned. Binary mode keeps \r\n as written.
        std::ofstream(scratch.at(name), std::ios::binary) << bytes;
        return scratch.at(name);
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(TextEditControllerTest, TitleFollowsTheDocument)
{
    UTextEditController owner(nullptr);
    UTextEditController* controller = &owner;
    window->setController(controller);
    controller->setDocument(streamOf("memory").get());
    // A memory stream has no file to take a name from, so the title falls back to "Untitled".
    EXPECT_STREQ(window->getName().text(), "Untitled");

    const std::string path = write("notes.txt", "one\ntwo\n");
    // The stream keeps a reference to its path: the path lives on the heap.
    CmRef<FNPath> file = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(path.c_str(), FPath::kFile)));
    FStream* stream = FFileSystem::instance->openFile(*file, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(stream, nullptr);
    controller->setDocument(stream);
    // The test gives up its own reference here; from now on the controller's must keep the stream
    // alive.
    stream->release();
    EXPECT_STREQ(window->getName().text(), "notes.txt");
    controller->updateWindowTitle("Given");
    EXPECT_STREQ(window->getName().text(), "Given");
    // The controller lives on the stack, so the window must drop its pointer before the test
    // returns.
    window->setController(nullptr);
}

TEST_F(TextEditControllerTest, SavingOverTheOpenFileKeepsItsContent)
{
    const std::string content = "first line\r\nsecond line\r\n";
    const std::string path = write("log.txt", content);
    // The stream keeps a reference to its path: the path lives on the heap.
    CmRef<FNPath> file = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(path.c_str(), FPath::kFile)));
    FStream* stream = FFileSystem::instance->openFile(*file, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(stream, nullptr);
    UTextEditController owner(stream);
    UTextEditController* controller = &owner;
    stream->release();
    window->setController(controller);
    controller->updateWindowTitle(nullptr);
    EXPECT_STREQ(window->getName().text(), "log.txt");

    // The target is the file the document is still reading from. Emptying it before the content
    // has been read would lose the text, so the bytes are compared afterwards.
    EXPECT_TRUE(controller->saveTo(*file));
    EXPECT_EQ(read(path), content);

    const std::string copy = scratch.at("copy.txt");
    FNPath copyPath = FNPath::FNPathFromNative(copy.c_str(), FPath::kFile);
    // Saving elsewhere needs the content once more, which shows that the document can still be
    // read after its own file was written.
    EXPECT_TRUE(controller->saveTo(copyPath));
    EXPECT_EQ(read(copy), content);

    // A target inside a file cannot be written: nothing is saved.
    FNPath bad = FNPath::FNPathFromNative((path + "/inside.txt").c_str(), FPath::kFile);
    EXPECT_FALSE(controller->saveTo(bad));
    EXPECT_EQ(read(path), content);
    window->setController(nullptr);
}

class StreamViewerSnapshotTest : public texttest::SnapshotWindow
{
};

TEST_F(StreamViewerSnapshotTest, KeywordsShowInTheirColour)
{
    CmRef<FMemoryStream> text = streamOf(
        "// Orvelune log\nint main()\n{\n    if (voices > 64)\n        return steal(voice);\n    return 0;\n}\n");
    UTextStreamViewer* viewer = new UTextStreamViewer(FTypes::Rect(0, 0, 280, 180), text.get());
    // schemeFont returns a changed copy, so size and colour do not reach the scheme's own font. It
    // needs the fonts that SetUp has filled in.
    viewer->setFont(schemeFont(1, 14, UColor::UColorRGB16(0, 0, 0)));
    // "int", "if" and both uses of "return" match, while words such as "main" and "voices" keep
    // the black of the font.
    const char* const words[] = {"int", "if", "return", nullptr};
    CmRef<UKeywordList> keywords = CmRef<UKeywordList>::adopt(UKeywordList::UKeywordListFromWords(words));
    keywords->setColor(UColor::UColorRGB16(0xC000, 0, 0x8000));
    viewer->setKeywords(keywords.get());
    window->addChild(new UScrollView(FTypes::Rect(10, 10, 290, 190), 0x93, viewer, 16));
    EXPECT_TRUE(drawWhole());
}

}  // namespace
