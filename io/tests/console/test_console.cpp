/*
 * Tests console output, line input, colours and deferred writing without a terminal. One fake
 * console records text and reads from a string, and another runs FStdConsole on memory streams.
 * Deferred text travels as a "DeferWrite" message: with a global messenger it is posted and
 * reaches handleMessage at dispatchPosted, and without one it is delivered at once. The messenger
 * is shared by the tests, so the helper that removes it must put it back at the end of its scope.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/casttoclass.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "io/console/fconsole.h"
#include "io/console/fstdconsole.h"
#include "io/console/iconsole.h"

namespace
{

// A console that keeps what is written and reads from a prepared text.
class TextConsole : public FConsole
{
    CM_DECLARE_CLASS(TextConsole, FConsole)
public:
    TextConsole() = default;
    explicit TextConsole(std::string input) : input(std::move(input)) {}

    // Always answers 1 and appends without a null check, so callers must pass real text.
    int32_t write(const char* text) override
    {
        output += text;
        return 1;
    }
    // Gives 0 once the input is used up, which readLine takes as the end of the line.
    char readChar() override { return next < input.size() ? input[next++] : 0; }

    int32_t getForeground() const { return foreground; }
    int32_t getBackground() const { return background; }

    std::string output;
    std::string input;
    // Index of the next unread character; input.substr(next) is what a read has left over.
    size_t next = 0;
};

// The standard console on memory streams instead of the process's own.
class MemoryStdConsole : public FStdConsole
{
public:
    explicit MemoryStdConsole(const char* inputText = "")
    {
        // The stream allocates the buffer itself and writes its address and size into the two
        // members, which are up to date only after a flush or close.
        output = open_memstream(&written, &writtenSize);
        inputCopy = inputText;
        // fmemopen reads from the given memory without copying it, so the text is kept in a member
        // that lives as long as the stream. Empty text gets no stream, because a size of zero may
        // be refused.
        input = inputCopy.empty() ? nullptr : fmemopen(inputCopy.data(), inputCopy.size(), "r");
    }
    ~MemoryStdConsole() override
    {
        closeOutput();
        if (input)
            std::fclose(input);
        // The buffer belongs to the caller of open_memstream and may be freed only after the
        // stream is closed, hence closeOutput comes first.
        std::free(written);
    }
    std::string text()
    {
        if (!output)
            return {};
        // Without the flush, written and writtenSize could still describe an earlier state of the
        // output.
        std::fflush(output);
        return std::string(written, writtenSize);
    }
    void closeOutput()
    {
        if (output)
            std::fclose(output);
        // The null makes a second call harmless, such as the one from the destructor after a test
        // has closed the output itself.
        output = nullptr;
    }
    void dropInput()
    {
        if (input)
            std::fclose(input);
        input = nullptr;
    }

private:
    char* written = nullptr;
    size_t writtenSize = 0;
    std::string inputCopy;
};

// A receiver that is not a console: keeps the texts of the "DeferWrite"
// messages it is handed.
class DeferredTextReceiver : public CmObject
{
    CM_DECLARE_CLASS(DeferredTextReceiver, CmObject)
public:
    DeferredTextReceiver() = default;
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("DeferWrite"))
            return CmObject::handleMessage(message);
        const char* text = message->getString("CmString");
        // The placeholder makes a message without text visible in received, where it would
        // otherwise look like no message at all.
        received += text ? text : "(none)";
        return 1;
    }
    std::string received;
};

// Makes the program run without a messenger for its lifetime.
class NoMessenger
{
public:
    NoMessenger() { FMessenger::releaseGlobal(); }
    // Other tests here assert that a global messenger exists, so it has to be back before they
    // run.
    ~NoMessenger() { FMessenger::restoreGlobal(); }
};

}  // namespace

CM_DEFINE_CLASS(TextConsole, FConsole)
CM_DEFINE_CLASS(DeferredTextReceiver, CmObject)

namespace
{

TEST(Console, ClassNamesAndTheIConsoleFace)
{
    FStdConsole* console = new FStdConsole;
    EXPECT_TRUE(console->isClass("FStdConsole"));
    EXPECT_TRUE(console->isKindOf("FConsole"));
    EXPECT_TRUE(console->isKindOf("CmObject"));

    void* face = nullptr;
    ASSERT_EQ(console->queryInterface(IConsole::iid, &face), kResultOk);
    IConsole* iconsole = static_cast<IConsole*>(face);
    EXPECT_EQ(console->getRefCount(), 2);
    // The face shares the object's count and identity.
    EXPECT_EQ(castToClass(iconsole, "FStdConsole"), console);
    void* again = nullptr;
    EXPECT_EQ(iconsole->queryInterface(FUnknown::iid, &again), kResultOk);
    EXPECT_EQ(again, static_cast<FUnknown*>(console));
    // new gave one reference and the two queries one each, while castToClass added none. That
    // makes 3, so the releases answer 2 and then 1, and the last one belongs to console.
    EXPECT_EQ(iconsole->release(), 2);
    EXPECT_EQ(iconsole->release(), 1);

    FStdConsole* copy = static_cast<FStdConsole*>(console->clone());
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_TRUE(copy->isOpen());
    copy->release();
    console->release();
}

TEST(Console, BaseOperationsAndColours)
{
    TextConsole console;
    FTypes::Point point(3, 4);
    // The call returns the very point it was given, and the base leaves its coordinates alone.
    EXPECT_EQ(&console.getSize(point), &point);
    EXPECT_EQ(point.x, 3);  // the base knows no size
    EXPECT_EQ(&console.getCursor(point), &point);
    EXPECT_EQ(point.y, 4);
    EXPECT_TRUE(console.isOpen());
    EXPECT_FALSE(console.isKeyAvailable());

    EXPECT_EQ(console.getForeground(), 7);
    EXPECT_EQ(console.getBackground(), 0);
    console.swapColors();
    EXPECT_EQ(console.getForeground(), 0);
    EXPECT_EQ(console.getBackground(), 7);
    console.setForeground(3);
    console.setBackground(9);
    // The colours are part of what copying a console takes over, including values changed after
    // construction.
    TextConsole copy(console);
    EXPECT_EQ(copy.getForeground(), 3);
    EXPECT_EQ(copy.getBackground(), 9);

    console.newLine();
    // The 1 is what write answered, not a length: "42-x" has four characters. FStdConsole differs
    // and gives the number of characters.
    EXPECT_EQ(console.printf("%d-%s", 42, "x"), 1);
    EXPECT_EQ(console.output, "\n42-x");
}

TEST(Console, PrintingThroughTheBaseIsCutAt4095Characters)
{
    TextConsole console;
    const std::string big(5000, 'k');
    console.printf("%s", big.c_str());
    // The last 905 of the 5000 characters are dropped; longer text must be split by the caller or
    // passed to write.
    EXPECT_EQ(console.output, big.substr(0, 4095));
}

TEST(Console, ReadLineStopsAtACarriageReturnOnly)
{
    struct
    {
        const char* input;
        const char* line;
        const char* rest;
    } cases[] = {
        {"one\rtwo", "one", "two"},
        {"one\ntwo\r", "one\ntwo", ""},
        {"\rx", "", "x"},
        {"no end", "no end", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        TextConsole console(c.input);
        // Starts with old text to show that readLine replaces the contents even when the line it
        // reads is empty.
        FTypes::String line("old");
        // The carriage return is consumed but neither stored nor counted: "one\rtwo" gives 3 and
        // leaves "two". The result 0 is ambiguous, since "\rx" and an exhausted input both give
        // it.
        EXPECT_EQ(console.readLine(line), static_cast<int32_t>(std::strlen(c.line)));
        EXPECT_STREQ(line.isEmpty() ? "" : line.text(), c.line);
        EXPECT_EQ(console.input.substr(console.next), c.rest);
    }
    // A line longer than the gathering block comes back whole.
    const std::string longLine(1000, 'q');
    TextConsole console(longLine + "\r");
    FTypes::String line;
    EXPECT_EQ(console.readLine(line), 1000);
    EXPECT_EQ(std::string(line.text()), longLine);
}

TEST(StdConsole, WritesAndSizesOnlyWithAnOpenOutput)
{
    // readLine stops at the carriage return, so the line feed after "ab" stays in the input. The
    // test takes it with readChar before reading the next line.
    MemoryStdConsole console("ab\r\ncd");
    EXPECT_TRUE(console.isOpen());
    EXPECT_EQ(console.write("abc"), 1);
    EXPECT_EQ(console.write(""), 0);
    EXPECT_EQ(console.write(nullptr), 0);
    // "50.00 %" has seven characters, the doubled percent sign counting as one.
    EXPECT_EQ(console.printf("%.2f %%", 50.0), 7);
    console.moveToLine(5);
    EXPECT_EQ(console.text(), "abc50.00 %\n");

    FTypes::Point point(1, 1);
    console.getSize(point);
    // With an open output the size is 80 by 25 and the cursor is reported at 0, 0, whatever the
    // point held before.
    EXPECT_EQ(point.x, 80);
    EXPECT_EQ(point.y, 25);
    console.getCursor(point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);

    FTypes::String line;
    EXPECT_EQ(console.readLine(line), 2);
    EXPECT_STREQ(line.text(), "ab");
    EXPECT_EQ(console.readChar(), '\n');
    EXPECT_EQ(console.readLine(line), 2);  // up to the end of the input
    EXPECT_STREQ(line.text(), "cd");
    EXPECT_EQ(console.readChar(), 0);

    console.closeOutput();
    console.dropInput();
    // Both streams are gone by now, so the calls below must cope with null streams and answer 0.
    EXPECT_FALSE(console.isOpen());
    EXPECT_EQ(console.write("abc"), 0);
    EXPECT_EQ(console.printf("%d", 1), 0);
    console.moveToLine(3);
    console.getSize(point);
    // The point still held 0, 0 from getCursor, so these two checks show that no 80 by 25 is
    // reported once the output is closed.
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    EXPECT_EQ(console.readChar(), 0);
    EXPECT_EQ(console.readLine(line), 0);
}

TEST(ConsoleDeferredWrite, TextsArriveInOrderAtTheNextDispatch)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    TextConsole* console = new TextConsole;
    // Empty text, null text and a null receiver are dropped without posting anything, so they
    // cannot disturb the order checked below.
    FConsole::deferWrite(console, "");
    FConsole::deferWrite(console, nullptr);
    FConsole::deferWrite(nullptr, "lost");
    EXPECT_FALSE(messenger->hasPosted(console));  // nothing posted for no text

    FConsole::deferWrite(console, "one ");
    EXPECT_EQ(console->writeDeferred("two "), kResultOk);
    void* face = nullptr;
    ASSERT_EQ(console->queryInterface(IConsole::iid, &face), kResultOk);
    // write on the interface defers, unlike write on the console itself, which puts text out
    // directly. With deferWrite and writeDeferred this makes three ways into the same queue.
    EXPECT_EQ(static_cast<IConsole*>(face)->write("three"), kResultOk);
    static_cast<IConsole*>(face)->release();
    EXPECT_TRUE(messenger->hasPosted(console));
    EXPECT_EQ(console->output, "");  // nothing written before the dispatch

    DeferredTextReceiver* receiver = new DeferredTextReceiver;
    FConsole::deferWrite(receiver, "elsewhere");
    // One dispatch delivers everything posted, to both receivers, and keeps the order of the texts
    // for the console.
    messenger->dispatchPosted();
    EXPECT_EQ(console->output, "one two three");
    EXPECT_EQ(receiver->received, "elsewhere");
    EXPECT_FALSE(messenger->hasPosted(console));
    receiver->release();
    console->release();
}

TEST(ConsoleDeferredWrite, WithoutAMessengerTheTextGoesOutAtOnce)
{
    const NoMessenger noMessenger;
    // The console can live on the stack because the text is delivered within the call and nothing
    // stays posted for it.
    TextConsole console;
    FConsole::deferWrite(&console, "now");
    EXPECT_EQ(console.writeDeferred(" and again"), kResultOk);
    EXPECT_EQ(console.output, "now and again");
    FConsole::deferWrite(&console, "");
    EXPECT_EQ(console.output, "now and again");

    // A receiver that is no console is handed the message itself.
    DeferredTextReceiver receiver;
    FConsole::deferWrite(&receiver, "direct");
    EXPECT_EQ(receiver.received, "direct");
}

TEST(ConsoleDeferredWrite, TheConsoleAnswersOnlyDeferWriteWithItsText)
{
    struct
    {
        const char* name;
        CmObject* attribute;  // adopted by the message
        // 1 means the text was written, -1 that a "DeferWrite" message carried no CmString, and 0
        // that the message name is not handled.
        int32_t answer;
        const char* written;
    } cases[] = {
        {"DeferWrite", new CmString("text"), 1, "text"},
        {"DeferWrite", nullptr, -1, ""},
        {"DeferWrite", new CmObject, -1, ""},
        {"Other", new CmString("text"), 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextConsole console;
        FMessage* message = new FMessage(c.name);
        // The null case leaves the attribute out altogether, which gives a message with the right
        // name and no text.
        if (c.attribute)
            message->setObject("CmString", c.attribute, 1);
        // Called directly, without posting, so the answer of the console itself can be seen.
        EXPECT_EQ(console.handleMessage(message), c.answer);
        EXPECT_EQ(console.output, c.written);
        message->release();
    }
}

TEST(ConsoleDeferredWrite, AConsoleWithdrawsItsWritesWhenItGoes)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    TextConsole* gone = new TextConsole;
    TextConsole* kept = new TextConsole;
    FConsole::deferWrite(gone, "never");
    FConsole::deferWrite(kept, "kept");
    // The conversion to FUnknown is done while the object still exists; afterwards hasPosted needs
    // the address alone.
    FUnknown* const goneIdentity = gone;  // compared, never used
    gone->release();
    EXPECT_FALSE(messenger->hasPosted(goneIdentity));
    messenger->dispatchPosted();  // must not reach the destroyed console
    // The other console's text still arrives, so the withdrawal took out just the messages of the
    // one that was destroyed.
    EXPECT_EQ(kept->output, "kept");
    kept->release();
}

}  // namespace
