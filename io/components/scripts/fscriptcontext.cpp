/*
 * Connects one script engine context to the console that shows its errors. The constructor
 * registers the object with the engine context as error hook and host context. compileScript then
 * passes text to the engine, and an error the engine reports comes back through reportError, which
 * formats one line for the console chosen with setOutput. Context and console are reference
 * counted, and the destructor undoes the registration before it gives up the context.
 */
#include "io/components/scripts/fscriptcontext.h"

#include <cstdio>
#include <cstring>

#include "base/text/ftypesstring.h"
#include "base/text/ulanguageinfo.h"
#include "io/console/fconsole.h"

CM_DEFINE_CLASS(FScriptContext, CmObject)

constinit const FUID IScriptEngineContext::iid(0xDEAA4017, 0xD2E54291, 0x859E2B71, 0x28C570B1);

namespace
{

UTranslatableText errorLineText = {"%s(%d): Error %s: '%s' %s\n"};

// The conversion letters of a printf format in order ("%%" skipped), so a
// translated format can be checked against the arguments of the original.
void conversionsOf(const char* format, char* letters, size_t room)
{
    // The original error line, "%s(%d): Error %s: '%s' %s\n", yields "sdsss".
    size_t count = 0;
    for (const char* at = format; *at; at++)
    {
        if (*at != '%')
            continue;
        at++;
        if (*at == '%')
            continue;
        // Skips flags, width, precision and length, so "%-20s" counts as 's' just like "%s". The
        // test of *at must come first, because strchr also finds the terminator and the loop would
        // run past the end.
        while (*at && std::strchr("-+ #0123456789.*hlLqjzt", *at))
            at++;
        if (!*at)
            break;
        if (count + 1 < room)
            letters[count++] = *at;
        else
            letters[room - 1] = '?';  // more conversions than any line here has
    }
    letters[count < room ? count : room - 1] = '\0';
}

// The translated error line when it takes the same arguments as the
// original, else the original: the translation comes from a file.
const char* errorLineFormat()
{
    const char* translated = getTranslatedText(errorLineText);
    char expected[16];
    char found[16];
    conversionsOf("%s(%d): Error %s: '%s' %s\n", expected, sizeof expected);
    conversionsOf(translated, found, sizeof found);
    // The order must match too, as printf takes its arguments by position: a translation that puts
    // the line number before the source name gives "dssss" and is dropped.
    return std::strcmp(expected, found) == 0 ? translated : "%s(%d): Error %s: '%s' %s\n";
}

const char* textOrEmpty(const char* text)
{
    return text ? text : "";
}

}  // namespace

FScriptContext::FScriptContext(IScriptEngineContext* context) : engineContext(context)
{
    if (engineContext)
    {
        engineContext->setErrorHook(this);
        engineContext->setHostContext(this);
        isHook = true;
    }
}

// isHook stays false here, so destroying the copy leaves the original's registration in place.
FScriptContext::FScriptContext(const FScriptContext& other)
    : CmObject(other), IScriptErrorHook(other), engineContext(other.engineContext), output(other.output)
{
    if (engineContext)
        engineContext->addRef();
    if (output)
        output->addRef();
}

FScriptContext::~FScriptContext()
{
    setOutput(nullptr);
    if (engineContext)
    {
        if (isHook)
        {
            engineContext->setErrorHook(nullptr);
            engineContext->setHostContext(nullptr);
        }
        engineContext->release();
        engineContext = nullptr;
    }
}

void FScriptContext::setOutput(FConsole* console)
{
    // The new reference comes first, so that setting the same console again cannot release its
    // last one.
    if (console)
        console->addRef();
    if (output)
        output->release();
    output = console;
}

uint32_t FScriptContext::compileScript(const char* text, int32_t length, const void* sourceInformation)
{
    // Only a length of exactly 0 is refused; a negative one goes on to the engine.
    if (!text || !*text || length == 0 || !engineContext)
        return 0;
    uint32_t handle = 0;
    if (engineContext->compile(&handle, text, length, 0, sourceInformation) != kResultOk)
        return 0;
    return handle;
}

void FScriptContext::reportError(void* /*sender*/, const FScriptErrorRecord* error)
{
    if (!output || !error)
        return;
    // The longest 32-bit number, "-2147483648", needs 12 bytes with its terminator.
    char number[20] = "";
    if (error->number != 0)
        std::snprintf(number, sizeof number, "%d", error->number);
    FTypes::String line;
    line.printf(errorLineFormat(), textOrEmpty(error->sourceName), error->line, number, textOrEmpty(error->text),
                textOrEmpty(error->message));
    output->writeDeferred(line.text());
}
