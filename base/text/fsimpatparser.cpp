/*
 * Expands percent macros by recursive descent over the parser's current character. expand() starts
 * expandLevel(), which copies literals, substitutes variables and calls itself for a function's
 * argument, with the awaited closer pushed onto closers. The argument is built in a string of its
 * own and passed to callFunction() before it is appended, so inner calls run before outer ones.
 * tooDeep makes the open levels return at once, and expand() then drops the partial text.
 */
#include "base/text/fsimpatparser.h"

#include <string>

namespace
{

// Collects literal characters and hands them to the output string in runs,
// so a long template is not copied once per character.
class OutputRun
{
public:
    explicit OutputRun(FString& out) : out(out) {}
    // Flushing here covers each return of expandLevel(), so collected literals reach the output on
    // whichever path it leaves.
    ~OutputRun() { flush(); }

    void append(char c) { run.push_back(c); }
    void appendString(const FString& text)
    {
        // Pending literals go out first, which keeps the order of the template.
        flush();
        out.appendString(text);
    }
    void flush()
    {
        if (!run.empty())
        {
            out.appendCString(run.c_str(), static_cast<int32_t>(run.size()));
            run.clear();
        }
    }

private:
    FString& out;
    std::string run;
};

}  // namespace

int32_t FSimpatParser::findFunction(const char*)
{
    return 0;
}

int32_t FSimpatParser::callFunction(int32_t, FString&)
{
    return 0;
}

bool FSimpatParser::getVariable(const char*, FString&)
{
    return false;
}

void FSimpatParser::onLiteralChar(char) {}

char FSimpatParser::acceptOpeningBracket()
{
    if (accept('('))
        return ')';
    if (accept('['))
        return ']';
    if (accept('{'))
        return '}';
    return 0;
}

bool FSimpatParser::expand(FString& out)
{
    // Closers pending before this call are kept; only those pushed during it are removed at the
    // nesting limit.
    const int32_t pendingClosers = closers.length();
    tooDeep = false;
    FString expansion;
    const bool stoppedAtCloser = expandLevel(expansion, 0);
    if (tooDeep)
    {
        // The closers pushed by the cut-off arguments go with them.
        tooDeep = false;
        closers.removeRange(pendingClosers, -1);
        return false;
    }
    out.appendString(expansion);
    return stoppedAtCloser;
}

bool FSimpatParser::expandLevel(FString& out, int32_t nesting)
{
    OutputRun output(out);
    for (;;)
    {
        if (current == 0)
            return false;
        const int32_t pending = closers.length();
        // The closer is left unread, so the level that opened the argument can match and consume
        // it.
        if (pending > 0 && current == closers[pending - 1])
            return true;

        if (current != '%')
        {
            onLiteralChar(current);
            output.append(current);
            advance();
            continue;
        }

        advance();
        if (current == '%')
        {
            onLiteralChar('%');
            output.append('%');
            advance();
            continue;
        }
        if (current == '_')
        {
            advance();
            continue;
        }

        FString name;
        if (!readIdentifier(name))
            continue;  // the "%" is dropped; the character is read normally
        const char* nameText = name.text() ? name.text() : "";

        const int32_t function = findFunction(nameText);
        if (function == 0)
        {
            FString value;
            if (getVariable(nameText, value))
                output.appendString(value);
            continue;
        }

        const char closer = acceptOpeningBracket();
        if (closer == 0)
            continue;
        // An argument opened at nesting 255 is still expanded, at nesting 256; opening one from
        // there sets tooDeep.
        if (nesting + 1 > kMaxNesting)
        {
            tooDeep = true;
            return false;
        }
        FString::appendChar(closers, closer);
        FString argument;
        expandLevel(argument, nesting + 1);
        if (tooDeep)
            return false;
        // Not met when the text ended inside the argument: current is then 0, and the loop returns
        // at its next pass.
        if (current == closer)
        {
            advance();
            closers.removeRange(closers.length() - 1, 1);
            callFunction(function, argument);
            output.appendString(argument);
        }
    }
}
