/*
 * Checks how script contexts are obtained from registered engine components and how FScriptObject
 * keeps tagged property values. The loading tests register a fake factory, install a log that the
 * fake engine reports to, call createScriptContext on an engine list and then read the log's
 * counters to follow the engine's lifetime. The registry and the log are declared before the list,
 * so the list is destroyed while both still exist. The object tests drive a small subclass
 * directly and through IScriptObject, and follow ownership by reference counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/components/registry/fcomponentregistry.h"
#include "io/components/scripts/fscriptenginelist.h"
#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"
#include "base/hostclasses/fhostcontext.h"
#include "base/object/ftaggedvalue.h"
#include "io/tests/components/test_component_helpers.h"
#include "base/components/cmdelegatingunknown.h"
#include "testsupport/scripts/fakescriptengine.h"

namespace
{

using componenttest::ScopedRegistry;

// ----- the engine component ------------------------------------------------------------

using fakescript::createEngine;
using fakescript::createNonEngine;

// Installs its own object as host context and puts the previous one back on destruction, so the
// global pointer does not outlive context.
struct ScopedHostContext
{
    ScopedHostContext() { previous = FHostContext::set(&context); }
    ~ScopedHostContext() { FHostContext::set(previous); }
    CmObject context;
    FUnknown* previous = nullptr;
};

TEST(ScriptEngineLoading, TheEngineIsLoadedOnceAndMakesAContextPerCall)
{
    ScopedRegistry registry;
    registry->registerComponent("ScriptEngine", "Fake", 1, &createEngine, nullptr);
    ScopedHostContext host;
    fakescript::Log engineLog;
    fakescript::ScopedLog scopedLog(engineLog);
    {
        // The inner block ends the list's life before the log goes, so the release of the engine
        // can be checked after it.
        FScriptEngineList engines;
        EXPECT_EQ(FScriptEngineList::getProgramList(), &engines);
        IScriptEngineContext* first = createScriptContext(engines);
        IScriptEngineContext* second = createScriptContext(engines);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        // Two contexts came from one engine: made and initialized stay at 1 although
        // createScriptContext ran twice.
        EXPECT_EQ(engineLog.made, 1);
        EXPECT_EQ(engineLog.initialized, 1);
        EXPECT_EQ(engineLog.initContext, &host.context) << "initialised with the host context";
        EXPECT_EQ(engines.getCount(), 1);
        first->release();
        second->release();
        EXPECT_EQ(engineLog.contextsLive, 0);

        // A refused context gives null; the engine stays loaded.
        engineLog.createAnswer = kResultFalse;
        EXPECT_EQ(createScriptContext(engines), nullptr);
        EXPECT_EQ(engineLog.live, 1);

        // A second list is not the program-wide one.
        FScriptEngineList other;
        EXPECT_EQ(FScriptEngineList::getProgramList(), &engines);
    }
    EXPECT_EQ(engineLog.live, 0) << "the list releases the engine";
    // other was destroyed before engines, and its going did not matter to the pointer, which is
    // cleared by the time both are gone.
    EXPECT_EQ(FScriptEngineList::getProgramList(), nullptr);
}

TEST(ScriptEngineLoading, AFailedLoadGivesNullAndIsTriedAgain)
{
    ScopedRegistry registry;
    fakescript::Log engineLog;
    fakescript::ScopedLog scopedLog(engineLog);
    FScriptEngineList engines;
    EXPECT_EQ(createScriptContext(engines), nullptr) << "no engine component";

    registry->registerComponent("ScriptEngine", "Fake", 1, &createEngine, nullptr);
    engineLog.initializeAnswer = kResultFalse;
    EXPECT_EQ(createScriptContext(engines), nullptr);
    // The log counts the attempt even though it was refused, which is why the later success brings
    // the number to 2 and not 1.
    EXPECT_EQ(engineLog.initialized, 1);
    EXPECT_EQ(engineLog.live, 0) << "a refused engine is released";
    EXPECT_EQ(engines.getCount(), 0);

    engineLog.initializeAnswer = kResultOk;
    IScriptEngineContext* context = createScriptContext(engines);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(engineLog.initialized, 2);
    context->release();
}

TEST(ScriptEngineLoading, AComponentWithoutTheEngineInterfaceIsReleased)
{
    ScopedRegistry registry;
    registry->registerComponent("ScriptEngine", "NotAnEngine", 1, &createNonEngine, nullptr);
    fakescript::Log engineLog;
    fakescript::ScopedLog scopedLog(engineLog);
    FScriptEngineList engines;
    EXPECT_EQ(createScriptContext(engines), nullptr);
    // The object was made before its interface could be asked for, so made is 1 while live is back
    // at 0.
    EXPECT_EQ(engineLog.made, 1);
    EXPECT_EQ(engineLog.live, 0);
    EXPECT_EQ(createScriptContext(engines), nullptr);
    EXPECT_EQ(engineLog.made, 2) << "tried again";
}

// ----- FScriptObject ---------------------------------------------------------------------

class ScriptThing : public FScriptObject
{
    CM_DECLARE_CLASS(ScriptThing, FScriptObject)
public:
    explicit ScriptThing(bool withStore = true)
    {
        // Without this call the object has no place for properties, and the first part of the
        // property test depends on that state.
        if (withStore)
            providePropertyStore();
    }
    // A copy does not run the constructor above, so whatever store it has comes from copying the
    // FScriptObject part.
    ScriptThing(const ScriptThing& other) = default;
    const char* getScriptClassName() override { return "Thing"; }
};

}  // namespace

CM_DEFINE_CLASS(ScriptThing, FScriptObject)

namespace
{

// Sets the type tag alone; callers fill the matching value member afterwards. The null text and
// the empty object skip that step and rely on the default constructor leaving a null pointer.
FTaggedValue tagged(uint16_t type)
{
    FTaggedValue value;
    value.type = type;
    return value;
}

TEST(FScriptObject, StoresPropertiesByIdOnlyWithAStore)
{
    ScriptThing bare(false);
    FTaggedValue number = tagged(FTaggedValue::kInteger);
    number.value.integer = 5;
    EXPECT_EQ(bare.setProperty('a', number), kResultFalse);
    FTaggedValue out;
    EXPECT_EQ(bare.getProperty('a', out), kResultFalse);
    EXPECT_EQ(out.type, FTaggedValue::kEmpty);

    ScriptThing thing;
    // The test owns this first reference. The count goes to 2 when the property is stored, back to
    // 1 when it is replaced, and the release at the end drops the last one.
    auto* target = new CmObject;
    FTaggedValue integer = tagged(FTaggedValue::kInteger);
    // -1099511627776 needs more than 32 bits; cut to 32 bits it would read back as 0, so the check
    // proves the full width is kept.
    integer.value.integer = -(int64_t(1) << 40);
    FTaggedValue real = tagged(FTaggedValue::kFloat);
    real.value.floatValue = 0.25;
    char text[] = "words";
    FTaggedValue string = tagged(FTaggedValue::kString);
    string.value.string = text;
    FTaggedValue nullText = tagged(FTaggedValue::kString);
    FTaggedValue object = tagged(FTaggedValue::kObject);
    object.value.object = target;

    EXPECT_EQ(thing.setProperty('i', integer), kResultOk);
    EXPECT_EQ(thing.setProperty('d', real), kResultOk);
    EXPECT_EQ(thing.setProperty('s', string), kResultOk);
    EXPECT_EQ(thing.setProperty('n', nullText), kResultOk);
    EXPECT_EQ(thing.setProperty('o', object), kResultOk);
    EXPECT_EQ(target->getRefCount(), 2) << "the stored object holds a reference";
    text[0] = 'W';  // the text was copied

    FTaggedValue read;
    ASSERT_EQ(thing.getProperty('i', read), kResultOk);
    EXPECT_EQ(read.type, FTaggedValue::kInteger);
    EXPECT_EQ(read.value.integer, -(int64_t(1) << 40));
    ASSERT_EQ(thing.getProperty('d', read), kResultOk);
    EXPECT_EQ(read.type, FTaggedValue::kFloat);
    EXPECT_EQ(read.value.floatValue, 0.25);
    ASSERT_EQ(thing.getProperty('s', read), kResultOk);
    EXPECT_EQ(read.type, FTaggedValue::kString) << "the stored text, not owned by the value";
    EXPECT_STREQ(read.value.string, "words");
    ASSERT_EQ(thing.getProperty('n', read), kResultOk);
    // A string value with a null pointer is stored as a property and reads back as empty text, not
    // as null.
    EXPECT_STREQ(read.value.string, "");
    ASSERT_EQ(thing.getProperty('o', read), kResultOk);
    EXPECT_EQ(read.type, FTaggedValue::kObject);
    ASSERT_NE(read.value.object, nullptr);
    void* inner = nullptr;
    // The stored object is not compared by address because a wrapper stands in front of it. Asking
    // for FUnknown leads to the target and adds a reference, which the release below gives back.
    ASSERT_EQ(read.value.object->queryInterface(FUnknown::iid, &inner), kResultOk);
    EXPECT_EQ(inner, static_cast<FUnknown*>(target)) << "kept in a wrapper that answers for it";
    static_cast<FUnknown*>(inner)->release();
    read.type = FTaggedValue::kEmpty;  // the read value owns nothing

    // A value replaces the one under its id; empty objects and other types
    // store nothing; unknown ids are not handled.
    FTaggedValue replacement = tagged(FTaggedValue::kInteger);
    replacement.value.integer = 9;
    EXPECT_EQ(thing.setProperty('o', replacement), kResultOk);
    EXPECT_EQ(target->getRefCount(), 1) << "the replaced object was let go";
    ASSERT_EQ(thing.getProperty('o', read), kResultOk);
    EXPECT_EQ(read.value.integer, 9);
    // kResultOk does not prove that something was stored: both this empty object and the type 0x20
    // below are accepted, yet reading their ids gives kResultFalse.
    EXPECT_EQ(thing.setProperty('x', tagged(FTaggedValue::kObject)), kResultOk);
    EXPECT_EQ(thing.setProperty('y', tagged(0x20)), kResultOk);
    EXPECT_EQ(thing.getProperty('x', read), kResultFalse);
    EXPECT_EQ(thing.getProperty('y', read), kResultFalse);
    // The 9 is left over from reading 'o' above, so a failed getProperty does not clear its
    // output.
    EXPECT_EQ(read.value.integer, 9) << "unchanged when nothing is found";

    // A copy has its own copies of the properties.
    auto* copy = static_cast<ScriptThing*>(thing.clone());
    ASSERT_EQ(copy->getProperty('s', read), kResultOk);
    EXPECT_STREQ(read.value.string, "words");
    copy->release();
    target->release();
}

TEST(FScriptObject, AnswersScriptsThroughItsInterface)
{
    auto* thing = new ScriptThing;
    void* face = nullptr;
    ASSERT_EQ(thing->queryInterface(IScriptObject::iid, &face), kResultOk);
    auto* script = static_cast<IScriptObject*>(face);
    EXPECT_EQ(script, thing->asIScriptObject());
    // One reference from new and one from queryInterface make 2; asIScriptObject, called just
    // before, added none.
    EXPECT_EQ(thing->getRefCount(), 2);
    EXPECT_STREQ(script->getClassName(), "Thing");

    FTaggedValue value = tagged(FTaggedValue::kFloat);
    value.value.floatValue = 1.5;
    EXPECT_EQ(script->setProperty('v', value), kResultOk);
    FTaggedValue read;
    EXPECT_EQ(script->getProperty('v', read), kResultOk);
    EXPECT_EQ(read.value.floatValue, 1.5);
    FTaggedValue result;
    EXPECT_EQ(script->invoke('m', nullptr, 0, result), kResultFalse) << "the base handles no method";

    void* unknown = nullptr;
    // A failed query adds no reference, so the two releases below balance the new and the one
    // successful query.
    EXPECT_EQ(script->queryInterface(FUID(1, 2, 3, 4), &unknown), kNoInterface);
    script->release();
    thing->release();
}

}  // namespace
