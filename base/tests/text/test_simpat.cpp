/*
 * Expands templates with FSimpatParser, where a percent sign introduces a variable or a function
 * call with a bracketed argument. The names come from virtual hooks, which a test subclass fills
 * in while it records literals and calls. Table tests run whole templates through expandText; the
 * others hold a parser directly to check the hooks, bracket matching, the nesting limit and reuse
 * with a second stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/streams/fmemorystream.h"
#include "base/text/fsimpatparser.h"

namespace
{

// An expander with the variable name = "X" and the function up, which
// upper-cases its argument; it records the literal characters.
class TestExpander : public FSimpatParser
{
public:
    static constexpr int32_t kUp = 7;

    explicit TestExpander(FStreamer* stream) : FSimpatParser(stream) {}

    // 0 means that no such function exists, so a real function needs a nonzero number.
    int32_t findFunction(const char* name) override { return std::strcmp(name, "up") == 0 ? kUp : 0; }
    // The text arrives as the already expanded argument and is changed in place; what it holds
    // afterwards goes into the output.
    int32_t callFunction(int32_t function, FString& text) override
    {
        ++calls;
        if (function == kUp)
            text.toUpperAscii();
        return 0;
    }
    bool getVariable(const char* name, FString& out) override
    {
        if (std::strcmp(name, "name") != 0)
            return false;
        out = "X";
        return true;
    }
    void onLiteralChar(char c) override { literals.push_back(c); }

    int32_t calls = 0;
    std::string literals;
};

class StreamOf
{
public:
    // The rewind is needed because the write leaves the stream at its end, and a parser
    // constructed on it starts at the current position.
    explicit StreamOf(const std::string& text) : stream(new FMemoryStream)
    {
        stream->write(text.data(), static_cast<int64_t>(text.size()));
        stream->rewind();
    }
    ~StreamOf() { stream->release(); }
    FMemoryStream* stream;
};

std::string expandText(const std::string& text, bool* stoppedAtCloser = nullptr)
{
    StreamOf source(text);
    TestExpander expander(source.stream);
    FString out;
    const bool stopped = expander.expand(out);
    if (stoppedAtCloser)
        *stoppedAtCloser = stopped;
    return out.text() ? out.text() : "";
}

TEST(FSimpatParser, ExpandsMacros)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // In "%up(a%up[b(c]d)" the inner argument ends only at ']', so its '(' is literal: "b(c"
    // becomes "B(C", and the outer call turns "aB(Cd" into "AB(CD". "%_" yields nothing but ends a
    // name, so "%name%_s" gives "Xs" while "%names" is looked up as one name. A call that is never
    // closed loses its argument, not the text before it.
    const Case cases[] = {
        {"100%% done", "100% done"},
        {"%_", ""},
        {"%%_", "%_"},
        {"a%name b", "aX b"},
        {"%name%_s", "Xs"},
        {"%names", ""},  // an unknown name vanishes
        {"%up(a%name)", "AX"},
        {"%up[a)b]", "A)B"},
        {"%up{x(y)z}", "X(Y)Z"},
        {"%up(a%up[b(c]d)", "AB(CD"},
        {"%up ", " "},
        {"%up", ""},
        {"%up(abc", ""},
        {"x%up(abc", "x"},
        {"%?", "?"},
        {"50%", "50"},
        {"a)b]c}", "a)b]c}"},
        {"%name(y)", "X(y)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandText(c.text), c.expected) << c.text;
}

TEST(FSimpatParser, HooksSeeLiteralsAndCalls)
{
    StreamOf source("a%%b%up(cd)");
    TestExpander expander(source.stream);
    FString out("> ");
    EXPECT_FALSE(expander.expand(out));  // the stream ended
    // The expansion is added to what the string already held.
    EXPECT_STREQ(out.text(), "> a%bCD");
    // Literals are reported before the function sees them, hence the lower-case "cd", and "%%"
    // counts as a single percent sign.
    EXPECT_EQ(expander.literals, "a%bcd");
    EXPECT_EQ(expander.calls, 1);

    // Restarting expands the same text again.
    expander.restart();
    FString again;
    expander.expand(again);
    EXPECT_STREQ(again.text(), "a%bCD");
    EXPECT_EQ(expander.calls, 2);

    // The base class knows no names: macros vanish, literals stay.
    StreamOf plain("a%name(b)%%");
    FSimpatParser base(plain.stream);
    FString baseOut;
    base.expand(baseOut);
    EXPECT_STREQ(baseOut.text(), "a(b)%");
    FString unchanged("text");
    EXPECT_EQ(base.callFunction(1, unchanged), 0);
    EXPECT_STREQ(unchanged.text(), "text");
    EXPECT_FALSE(base.getVariable("x", unchanged));
    EXPECT_EQ(base.findFunction("up"), 0);
}

TEST(FSimpatParser, AcceptOpeningBracket)
{
    struct Case
    {
        const char* text;
        char closer;
        char next;
    };
    // A bracket is consumed and answered with the closer that matches it. Anything else returns 0
    // and stays current.
    const Case cases[] = {
        {"[x", ']', 'x'}, {"(x", ')', 'x'}, {"{x", '}', 'x'}, {")x", 0, ')'}, {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        StreamOf source(c.text);
        FSimpatParser parser(source.stream);
        EXPECT_EQ(parser.acceptOpeningBracket(), c.closer) << c.text;
        EXPECT_EQ(parser.getCurrent(), c.next) << c.text;
    }
}

// A depth of 2 gives "%up(%up(z))".
std::string nestedCalls(int depth, const char* open = "(", const char* close = ")")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += std::string("%up") + open;
    text += "z";
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(FSimpatParser, NestingIsBoundedForHostileTemplates)
{
    const int32_t limit = FSimpatParser::kMaxNesting;
    // Exactly kMaxNesting levels still expand. One more refuses the whole template, so even the
    // "!" behind the calls is missing.
    EXPECT_EQ(expandText(nestedCalls(limit) + "!"), "Z!");
    EXPECT_EQ(expandText(nestedCalls(limit + 1) + "!"), "");
    EXPECT_EQ(expandText(nestedCalls(100000)), "");
    EXPECT_EQ(expandText(nestedCalls(100000, "[", "]")), "");

    // Plain brackets are literal characters and nest without limit.
    const std::string brackets = std::string(100000, '(') + std::string(100000, ')');
    EXPECT_EQ(expandText(brackets), brackets);

    // After a refused template the same expander works again.
    StreamOf source(nestedCalls(limit + 1) + "!");
    TestExpander expander(source.stream);
    FString out("kept");
    // False is also the result of a template that simply reaches its end, so it does not reveal a
    // refusal; the untouched "kept" does.
    EXPECT_FALSE(expander.expand(out));
    EXPECT_STREQ(out.text(), "kept");
    StreamOf fine("%up(ok)");
    expander.setStream(fine.stream);
    // The refused template must leave no nesting count behind, or this single call would be
    // refused as well.
    EXPECT_FALSE(expander.expand(out));
    EXPECT_STREQ(out.text(), "keptOK");
}

}  // namespace
