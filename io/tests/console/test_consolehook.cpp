/*
 * Drives a console progress hook against a console that draws nothing and logs each call as a
 * short text instead. A test builds the hook on a RecordingConsole, feeds it progress, text and
 * begin/end calls, and compares the log with the expected drawing. Taking the log also empties it,
 * so an expectation covers just the calls since the last look. The cases run the bar, text line
 * and spinner modes, a mode value that draws nothing, and a hook without a console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/console/fconsole.h"
#include "io/console/fconsolehook.h"

namespace
{

using Events = std::vector<std::string>;

// Records every drawing call of the hook, in order.
class RecordingConsole : public FConsole
{
    CM_DECLARE_CLASS(RecordingConsole, FConsole)
public:
    RecordingConsole() = default;

    int32_t write(const char* text) override
    {
        const std::string bytes(text);
        // The empty check has to come first: find_first_not_of also gives npos for an empty text,
        // which would then be logged as "blocks 0" and not as "write ".
        if (!bytes.empty() && bytes.find_first_not_of('\xDB') == std::string::npos)
            events.push_back("blocks " + std::to_string(bytes.size()));
        else
            events.push_back("write " + bytes);
        return 1;
    }
    char readChar() override { return 0; }
    FTypes::Point& getSize(FTypes::Point& size) override
    {
        // The bar cases rest on these 80 columns: 46 percent is 36.8 columns, expected as 37
        // blocks.
        size = FTypes::Point(80, 25);
        return size;
    }
    FTypes::Point& getCursor(FTypes::Point& position) override
    {
        position = cursor;
        return position;
    }
    void setCursor(const FTypes::Point& position) override
    {
        // The move is logged but not stored, so getCursor keeps giving the position the test
        // chose.
        events.push_back("cursor " + std::to_string(position.x) + "," + std::to_string(position.y));
    }
    void moveToLine(int32_t line) override { events.push_back("line " + std::to_string(line)); }
    void swapColors() override
    {
        FConsole::swapColors();
        events.push_back("swap");
    }

    FTypes::Point cursor{3, 7};
    Events events;
};

}  // namespace

CM_DEFINE_CLASS(RecordingConsole, FConsole)

namespace
{

Events take(RecordingConsole& console)
{
    Events events;
    events.swap(console.events);
    return events;
}

TEST(ConsoleHook, TheBarSwapsColoursWhereItReachesThePercentage)
{
    // The percentage starts at column 36 in each case, and the colours swap once the bar is longer
    // than that: 36 blocks leave them alone, 37 swap them before the text and back after it.
    struct
    {
        int32_t progress;
        Events drawing;
    } cases[] = {
        {50, {"line 7", "blocks 40", "cursor 36,7", "swap", "write 50.00 %", "swap"}},
        {25, {"line 7", "blocks 20", "cursor 36,7", "write 25.00 %"}},
        {45, {"line 7", "blocks 36", "cursor 36,7", "write 45.00 %"}},  // 36 is not past column 36
        {46, {"line 7", "blocks 37", "cursor 36,7", "swap", "write 46.00 %", "swap"}},
        {0, {"line 7", "write ", "cursor 36,7", "write 0.00 %"}},
        {100, {"line 7", "blocks 80", "cursor 36,7", "swap", "write 100.00 %", "swap"}},
        {150, {"line 7", "blocks 80", "cursor 36,7", "swap", "write 100.00 %", "swap"}},  // held at 100
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.progress);
        RecordingConsole console;
        FConsoleHook hook(&console, FConsoleHook::kBar, "title");
        hook.setProgress(c.progress);
        EXPECT_EQ(take(console), c.drawing);
        EXPECT_EQ(console.getRefCount(), 1);  // the hook holds no reference
    }
}

TEST(ConsoleHook, EndDrawsTheFullBarOnlyAtTheOutermostLevel)
{
    RecordingConsole console;
    FConsoleHook hook(&console, FConsoleHook::kTextLine, "Copying");
    hook.setText("file.txt");
    EXPECT_EQ(take(console), (Events{"line 7", "write (0.00 %) Copying file.txt..."}));

    hook.begin();
    EXPECT_EQ(take(console), (Events{"line 7", "write (0.00 %) Copying file.txt..."}));
    hook.begin();  // nested: no drawing
    hook.advance(30);
    EXPECT_EQ(take(console), (Events{"line 7", "write (30.00 %) Copying file.txt..."}));
    hook.end();  // still inside the outer pair
    EXPECT_TRUE(take(console).empty());
    EXPECT_TRUE(hook.isActive());
    hook.end();
    // The outermost end also drops the item text: file.txt is gone while the title stays.
    EXPECT_EQ(take(console), (Events{"line 7", "write (100.00 %) Copying ..."}));
    EXPECT_FALSE(hook.isActive());
    EXPECT_EQ(hook.getProgress(), 100);

    // A caller's own range: end still fills it to its maximum.
    hook.setMaximum(4000);
    // One drawing is expected for both calls, so setting the maximum draws nothing by itself; 1000
    // of 4000 gives 25.00.
    hook.setProgress(1000);
    EXPECT_EQ(take(console), (Events{"line 7", "write (25.00 %) Copying ..."}));
    hook.begin();
    hook.end();
    EXPECT_EQ(take(console).back(), "write (100.00 %) Copying ...");
    EXPECT_EQ(hook.getProgress(), 4000);
}

TEST(ConsoleHook, SpinnerTurnsThroughEightCharactersAtTheOrigin)
{
    RecordingConsole console;
    console.cursor = FTypes::Point(12, 4);
    FConsoleHook hook(&console, FConsoleHook::kSpinner, nullptr);
    std::string shown;
    // The ninth step shows the turn starting over with the first character.
    for (int i = 0; i < 9; i++)
    {
        hook.advance(1);
        const Events drawing = take(console);
        ASSERT_EQ(drawing.size(), 2u);
        EXPECT_EQ(drawing[0], "cursor 12,4");
        shown += drawing[1].substr(std::string("write ").size());
    }
    EXPECT_EQ(shown, "|/-\\|/-\\|");
}

TEST(ConsoleHook, OtherModesAndNoConsoleDrawNothing)
{
    RecordingConsole console;
    FConsoleHook hook(&console, 3, "x");
    hook.begin();
    hook.setProgress(50);
    hook.setText("t");
    hook.end();
    EXPECT_TRUE(console.events.empty());

    FConsoleHook detached(nullptr, FConsoleHook::kBar, "x");
    detached.begin();
    detached.setProgress(50);
    detached.end();
    // Progress is kept without a console too: end still carries 50 up to 100.
    EXPECT_EQ(detached.getProgress(), 100);
}

}  // namespace
