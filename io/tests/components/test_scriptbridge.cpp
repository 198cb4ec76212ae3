/*
 * Checks the script bridge against a fake engine that records calls and answers from fields the
 * tests set. An FScriptContext installs itself in the engine as host and error hook, turns texts
 * into script handles and sends reported errors to an output console. An FScript runs one handle
 * through its context, converts the result to a CmVariant and gives the handle back when it is
 * destroyed. Error lines are posted, so a test must dispatch the global messenger before it reads
 * the console. Ownership is checked throughout by comparing reference counts and the list of
 * released handles.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "base/object/ftaggedvalue.h"
#include "base/runtime/fmemoryallocatorimp.h"
#include "base/text/ulanguageinfo.h"
#include "base/values/cmvariant.h"
#include "io/components/scripts/fscript.h"
#include "io/components/scripts/fscriptcontext.h"
#include "io/components/scripts/iscriptengine.h"
#include "io/console/fconsole.h"

namespace
{

// A console that keeps what is written to it.
class ScriptErrorConsole : public FConsole
{
    CM_DECLARE_CLASS(ScriptErrorConsole, FConsole)
public:
    ScriptErrorConsole() = default;
    // Output is appended and never cleared here, so a test that compares single lines has to empty
    // it in between.
    int32_t write(const char* text) override
    {
        output += text;
        return 1;
    }
    char readChar() override { return 0; }
    std::string output;
};

// An engine context that records the calls the bridge makes and answers as
// the test sets it up.
class FakeEngineContext : public IScriptEngineContext
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == FUnknown::iid || iid == IScriptEngineContext::iid)
        {
            addRef();
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // The count is only kept and never deletes anything, because the engine lives on the test's
    // stack. A test can therefore still read the count after it has reached 0.
    int32_t addRef() override { return ++references; }
    int32_t release() override { return --references; }

    int32_t setHostContext(FUnknown* object) override
    {
        // Host and hook are stored as plain pointers without a reference, so whoever set them must
        // clear them before it is destroyed.
        host = object;
        return kResultOk;
    }
    int32_t reservedSlot2() override { return kResultFalse; }
    int32_t setErrorHook(IScriptErrorHook* newHook) override
    {
        hook = newHook;
        return kResultOk;
    }
    int32_t raiseError(const char*, int32_t) override { return kResultOk; }
    int32_t registerClass(const ScriptClassInfo*) override { return kResultOk; }
    int32_t addObject(const char*, IScriptObject*) override { return kResultOk; }
    int32_t addFunction(const char*, FScriptFunction, int32_t, int32_t) override { return kResultOk; }
    int32_t reservedSlot8() override { return kResultFalse; }
    int32_t reservedSlot9() override { return kResultFalse; }
    int32_t compile(uint32_t* handle, const char* text, int32_t length, int32_t flags,
                    const void* sourceInformation) override
    {
        // The call is recorded whatever the answer will be. The handle is written only on success,
        // so after a failure the bridge can't rely on it.
        compiled.emplace_back(text);
        lastLength = length;
        lastFlags = flags;
        lastSource = sourceInformation;
        if (compileAnswer == kResultOk)
            *handle = nextHandle;
        return compileAnswer;
    }
    int32_t execute(uint32_t handle, FTaggedValue* result) override
    {
        executed.push_back(handle);
        // The result is filled before the answer is given, even when that answer is a failure. The
        // test of failed runs needs this to leave a text behind that must be freed.
        sawResult = result != nullptr;
        if (result && fill)
            fill(*result);
        return executeAnswer;
    }
    int32_t releaseScript(uint32_t handle) override
    {
        // Handles are appended without a check for duplicates, so a script given back twice would
        // show up as two entries.
        released.push_back(handle);
        return kResultOk;
    }
    int32_t callFunction(FUnknown*, uint32_t, const FTaggedValue*, int32_t, FTaggedValue*) override
    {
        return kResultFalse;
    }

    // The count starts at 1 for the reference that the FScriptContext built on this engine takes
    // over. Tests that use the engine after releasing the context add one of their own.
    int32_t references = 1;
    FUnknown* host = nullptr;
    IScriptErrorHook* hook = nullptr;
    std::vector<std::string> compiled;
    int32_t lastLength = 0;
    int32_t lastFlags = -1;
    const void* lastSource = nullptr;
    int32_t compileAnswer = kResultOk;
    uint32_t nextHandle = 7;
    std::vector<uint32_t> executed;
    bool sawResult = false;
    int32_t executeAnswer = kResultOk;
    void (*fill)(FTaggedValue&) = nullptr;
    std::vector<uint32_t> released;
};

// Delivers what was posted to consoles.
void deliverPosted()
{
    ASSERT_NE(FMessenger::getGlobal(), nullptr);
    FMessenger::getGlobal()->dispatchPosted();
}

FScriptErrorRecord errorRecord(int32_t number, const char* source, int32_t line, const char* text, const char* message)
{
    // The braces set every field not assigned below to zero. The strings are only pointed to, so
    // they must stay valid as long as the record is in use.
    FScriptErrorRecord record{};
    record.number = number;
    record.sourceName = source;
    record.line = line;
    record.text = text;
    record.message = message;
    return record;
}

}  // namespace

CM_DEFINE_CLASS(ScriptErrorConsole, FConsole)

namespace
{

// ----- FScriptContext ----------------------------------------------------------------

TEST(FScriptContext, HooksIntoTheEngineContextAndLetsGoOfIt)
{
    FakeEngineContext engine;
    auto* context = new FScriptContext(&engine);  // takes over the reference
    EXPECT_EQ(engine.hook, static_cast<IScriptErrorHook*>(context));
    // The cast picks the FUnknown that belongs to the CmObject base, which is the pointer the
    // engine is expected to hold as its host.
    EXPECT_EQ(engine.host, static_cast<FUnknown*>(static_cast<CmObject*>(context)));
    EXPECT_EQ(engine.references, 1);

    auto* console = new ScriptErrorConsole;
    context->setOutput(console);
    // One reference is the test's and one the context's. Setting another output gives the
    // context's reference back, so the first console returns to 1.
    EXPECT_EQ(console->getRefCount(), 2);
    auto* other = new ScriptErrorConsole;
    context->setOutput(other);
    EXPECT_EQ(console->getRefCount(), 1);
    EXPECT_EQ(context->getOutput(), other);

    // A copy holds references of its own; the engine keeps reporting to the
    // original.
    auto* copy = static_cast<FScriptContext*>(context->clone());
    EXPECT_EQ(engine.references, 2);
    // The three references belong to the test, the original context and its copy.
    EXPECT_EQ(other->getRefCount(), 3);
    EXPECT_EQ(engine.hook, static_cast<IScriptErrorHook*>(context));

    // The engine survives through the copy's reference, but its plain pointers referred to the
    // original, so the original must clear them while it is being destroyed.
    context->release();
    EXPECT_EQ(engine.references, 1);
    EXPECT_EQ(engine.hook, nullptr) << "a context kept by the copy must not call a destroyed object";
    EXPECT_EQ(engine.host, nullptr);
    copy->release();
    EXPECT_EQ(engine.references, 0);
    EXPECT_EQ(other->getRefCount(), 1);
    console->release();
    other->release();
}

TEST(FScriptContext, CompilesNonEmptyTextsOnly)
{
    FakeEngineContext engine;
    auto* context = new FScriptContext(&engine);
    engine.addRef();  // the test's own

    // Handle 0 stands for no script, and a null text is treated like an empty one.
    EXPECT_EQ(context->compileScript("", -1, nullptr), 0u);
    EXPECT_EQ(context->compileScript(nullptr, -1, nullptr), 0u);
    EXPECT_TRUE(engine.compiled.empty()) << "the engine is not called for an empty text";

    // Only the address of this array matters, since the bridge hands it on without reading
    // anything from it here.
    const char source[12] = {12};
    // The 7 is the fake engine's nextHandle. A length of -1 also reaches the engine as it is and
    // is not replaced by the measured length.
    EXPECT_EQ(context->compileScript("x = 1", -1, source), 7u);
    ASSERT_EQ(engine.compiled.size(), 1u);
    EXPECT_EQ(engine.compiled[0], "x = 1");
    EXPECT_EQ(engine.lastLength, -1);
    EXPECT_EQ(engine.lastFlags, 0);
    EXPECT_EQ(engine.lastSource, source) << "the source information is passed unchanged";

    // When the engine refuses a text, the caller gets 0 and no leftover handle.
    engine.compileAnswer = kResultFalse;
    EXPECT_EQ(context->compileScript("x = ", 4, source), 0u);
    context->release();

    // A context without an engine can be created and answers 0 instead of calling through a null
    // pointer.
    FScriptContext alone;
    EXPECT_EQ(alone.compileScript("x = 1", -1, nullptr), 0u);
}

TEST(FScriptContext, PrintsErrorsToItsConsoleLater)
{
    FakeEngineContext engine;
    auto* context = new FScriptContext(&engine);
    auto* console = new ScriptErrorConsole;

    // Without an output nothing is printed (and nothing posted).
    FScriptErrorRecord unheard = errorRecord(1, "S", 1, "T", nullptr);
    engine.hook->reportError(nullptr, &unheard);
    EXPECT_FALSE(FMessenger::getGlobal()->hasPosted(console));

    context->setOutput(console);
    // Number 0 is left out but its space remains, so the first case prints "Error :" where the
    // second prints "Error 3:". A null source, text or message prints as empty, which leaves the
    // blank before the line end.
    struct Case
    {
        int32_t number;
        const char* source;
        int32_t line;
        const char* text;
        const char* message;
        const char* printed;
    } cases[] = {
        {0, "S", 12, "T", nullptr, "S(12): Error : 'T' \n"},
        {3, "S", 12, "T", nullptr, "S(12): Error 3: 'T' \n"},
        {-42, "skin.xml@init", 7, "foo", "undefined", "skin.xml@init(7): Error -42: 'foo' undefined\n"},
        {0, nullptr, 0, nullptr, nullptr, "(0): Error : '' \n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.printed);
        console->output.clear();
        FScriptErrorRecord record = errorRecord(c.number, c.source, c.line, c.text, c.message);
        engine.hook->reportError(&engine, &record);
        EXPECT_EQ(console->output, "") << "written on the main thread's next dispatch";
        deliverPosted();
        EXPECT_EQ(console->output, c.printed);
    }
    // A null record must be ignored; dispatching afterwards makes sure that nothing harmful was
    // posted for it.
    engine.hook->reportError(&engine, nullptr);
    deliverPosted();
    context->release();
    console->release();
}

// ----- FScript -------------------------------------------------------------------------

void fillInteger(FTaggedValue& value)
{
    value.type = FTaggedValue::kInteger;
    value.value.integer = -5;
}
void fillDouble(FTaggedValue& value)
{
    value.type = FTaggedValue::kFloat;
    value.value.floatValue = 2.5;
}
void fillBorrowedText(FTaggedValue& value)
{
    // The value holds only a pointer, so the text is static to remain valid after the function
    // returns. The receiver must copy it and must not free it.
    static char text[] = "borrowed";
    value.type = FTaggedValue::kString;
    value.value.string = text;
}
// A text the engine allocated through the memory interface and leaves to the
// receiver (ASan reports it when it is not freed, or freed twice).
void fillEngineText(FTaggedValue& value)
{
    // Six bytes hold the five letters and the closing zero. The type set below differs from the
    // borrowed one by the added 0x100 and goes with a text the receiver has to free.
    char* text = static_cast<char*>(FMemoryAllocatorImp::instance().allocate(6));
    std::memcpy(text, "hello", 6);
    value.type = 0x100 | FTaggedValue::kString;
    value.value.string = text;
}

TEST(FScript, ExecuteHandsTheScriptValueToTheVariant)
{
    FakeEngineContext engine;
    auto* context = new FScriptContext(&engine);
    engine.addRef();

    struct Case
    {
        void (*fill)(FTaggedValue&);
        uint16_t kind;
        const char* text;
    } cases[] = {
        {fillInteger, CmVariant::kInteger, "-5"},
        {fillDouble, CmVariant::kFloat, "2.50"},
        {fillBorrowedText, CmVariant::kString, "borrowed"},
        {fillEngineText, CmVariant::kString, "hello"},
    };
    {
        // The script takes a reference to its context. The enclosing block destroys the script
        // before the released handles are checked.
        FScript script(7, context);
        EXPECT_EQ(context->getRefCount(), 2);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            engine.fill = c.fill;
            CmVariant result;
            ASSERT_TRUE(script.execute(&result));
            EXPECT_EQ(result.getKind(), c.kind);
            FString text;
            ASSERT_TRUE(result.toString(text));
            EXPECT_STREQ(text.text(), c.text);
            if (c.kind == CmVariant::kString)
            {
                // Both texts end up as owned copies: the borrowed one because the variant can't
                // rely on the engine's memory, the allocated one because the original is freed
                // after the run.
                EXPECT_TRUE(result.getType() & CmVariant::kOwned) << "the variant keeps its own copy";
            }
        }

        // Without a variant the engine gets no result to fill.
        EXPECT_TRUE(script.execute(nullptr));
        EXPECT_FALSE(engine.sawResult);

        // A failed run leaves the variant alone, yet frees the engine's text.
        engine.executeAnswer = kResultFalse;
        engine.fill = fillEngineText;
        CmVariant kept(int32_t(11));
        EXPECT_FALSE(script.execute(&kept));
        EXPECT_EQ(kept.getInt64(), 11);
        EXPECT_FALSE(script.execute(nullptr));
    }
    // However often the script was executed, its handle is given back exactly once, on
    // destruction.
    EXPECT_EQ(engine.released, std::vector<uint32_t>{7});
    EXPECT_EQ(context->getRefCount(), 1);
    context->release();
}

TEST(FScript, EachScriptIsGivenBackOnce)
{
    FakeEngineContext engine;
    auto* context = new FScriptContext(&engine);
    engine.addRef();

    auto* script = new FScript(9, context);
    auto* copy = static_cast<FScript*>(script->clone());
    // If the copy kept handle 9, both destructors would release the same script. It shares only
    // the context, whose three references belong to the test, the script and the copy.
    EXPECT_EQ(copy->getHandle(), 0u) << "a copy owns no script";
    EXPECT_EQ(copy->getContext(), context);
    EXPECT_EQ(context->getRefCount(), 3);
    script->release();
    copy->release();
    EXPECT_EQ(engine.released, std::vector<uint32_t>{9});
    EXPECT_EQ(context->getRefCount(), 1);

    // No script: nothing to give back; no context: nothing runs.
    delete new FScript(0, context);
    EXPECT_EQ(engine.released.size(), 1u);
    // Without a context there is no engine to call, so execute() fails even though the handle is
    // not 0.
    FScript orphan(3, nullptr);
    CmVariant result;
    EXPECT_FALSE(orphan.execute(&result));
    EXPECT_TRUE(engine.executed.empty());
    context->release();
}

// ----- the translated error line ----------------------------------------------------------
// The error line is translated once per run, so each translation is tried in
// a child process of its own.

class Translation : public ILanguageService
{
public:
    // The object puts itself in as the language service and remembers the one before it, which the
    // destructor puts back. It must therefore live as long as the translation is needed.
    explicit Translation(const char* line) : line(line) { previous = ULanguageInfo::setService(this); }
    ~Translation() { ULanguageInfo::setService(previous); }
    int32_t getLanguage() override { return 1; }
    int32_t detectSystemLanguage() override { return 1; }
    const char* lookupTranslation(const char* text) override
    {
        // Only the exact format text of the error line is translated; other texts come back
        // unchanged. If the bridge's format changes, this key has to change with it, or the first
        // case below will see the English line.
        return std::strcmp(text, "%s(%d): Error %s: '%s' %s\n") == 0 ? line : text;
    }

private:
    const char* line;
    ILanguageService* previous = nullptr;
};

// Exits 0 when the error (3, "S", 12, "T", "M") prints as expected under the
// translation, else 1 after showing what was printed.
void exitWithPrintedError(const char* translated, const char* expected)
{
    // The translation must be in place before the first error is reported, since the line is
    // looked up only once in a process.
    const Translation translation(translated);
    FakeEngineContext engine;
    auto* context = new FScriptContext(&engine);
    auto* console = new ScriptErrorConsole;
    context->setOutput(console);
    FScriptErrorRecord record = errorRecord(3, "S", 12, "T", "M");
    engine.hook->reportError(&engine, &record);
    FMessenger::getGlobal()->dispatchPosted();
    const bool same = console->output == expected;
    if (!same)
        std::fprintf(stderr, "printed: %s", console->output.c_str());
    // std::exit does not run the destructors of local objects, so the context and the console are
    // released by hand first.
    context->release();
    console->release();
    std::exit(same ? 0 : 1);
}

TEST(FScriptContextTranslationDeathTest, PrintsTheLineInTheUserInterfaceLanguage)
{
    // The first case keeps the order and kinds of the conversions and is used. The second asks for
    // seven strings where there are five arguments, and the third reads the integer line number as
    // a string. Formatting with either would read invalid arguments, so the English line must
    // appear.
    struct Case
    {
        const char* translated;
        const char* printed;
    } cases[] = {
        {"%s, Zeile %d: Fehler %s: '%s' %s\n", "S, Zeile 12: Fehler 3: 'T' M\n"},
        // A translation whose conversions do not fit the arguments is not used.
        {"%s %s %s %s %s %s %s\n", "S(12): Error 3: 'T' M\n"},
        {"%s(%s): %s\n", "S(12): Error 3: 'T' M\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.translated);
        // The statement runs in a child process, which leaves the parent's messages untranslated.
        // The exit code alone decides, because the empty pattern accepts whatever is written to
        // stderr.
        EXPECT_EXIT(exitWithPrintedError(c.translated, c.printed), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
