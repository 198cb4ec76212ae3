// The component registry of the Audio Unit stand-in: registration and
// search, instances with their storage, the open and close requests, and
// what escapes from an object becoming a status.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/componentbase.h"
#include "platform/audiounit/componentregistry.h"

namespace
{

// An entry that records each request and keeps a counter as its storage.
struct Recorder
{
    std::vector<int16_t> selectors;
    std::vector<void*> storages;
    OSStatus openAnswer = noErr;
    // Only its address matters, as a storage pointer the tests can recognise.
    int storageObject = 0;
};
// A global, because the open request arrives before the instance has any storage to find the
// record through. It is null outside a ScopedRecorder's life, so no request may reach
// recordingEntry then.
Recorder* recorder = nullptr;

OSStatus recordingEntry(ComponentParameters* parameters, void* storage)
{
    recorder->selectors.push_back(parameters->what);
    recorder->storages.push_back(storage);
    // Storage is set while the open request is handled, and only if the open is to succeed. Later
    // requests then receive that pointer as their storage argument.
    if (parameters->what == kComponentOpenSelect)
    {
        auto* arguments = static_cast<ComponentOpenArguments*>(parameters->arguments);
        if (recorder->openAnswer == noErr)
            SetComponentInstanceStorage(arguments->instance, &recorder->storageObject);
        return recorder->openAnswer;
    }
    // A distinct answer for each selector shows that the entry's status reaches the caller
    // unchanged: selector 7 gives 107.
    return 100 + parameters->what;
}

// Makes its own record the current one for the length of a scope, so that each test starts with
// empty lists.
struct ScopedRecorder
{
    Recorder record;
    ScopedRecorder() { recorder = &record; }
    ~ScopedRecorder() { recorder = nullptr; }
};

ComponentDescription describe(uint32_t type, uint32_t subtype, uint32_t manufacturer)
{
    return ComponentDescription{type, subtype, manufacturer, 0, 0};
}

// A zero field in the description matches anything. The test opens no instance, so the entry is
// never called and no ScopedRecorder is needed.
TEST(ComponentRegistry, FindsComponentsByTheNonZeroFieldsOfADescription)
{
    Component a = RegisterComponent(describe(fourCharCode("aumu"), fourCharCode("Ab01"), fourCharCode("Orvt")), "A",
                                    &recordingEntry);
    Component b = RegisterComponent(describe(fourCharCode("aumu"), fourCharCode("Bb02"), fourCharCode("Orvt")), "B",
                                    &recordingEntry);
    Component c = RegisterComponent(describe(fourCharCode("auvw"), fourCharCode("Ab01"), fourCharCode("Xmfr")), "C",
                                    &recordingEntry);
    // The expected lists are in the order of registration. The second case looks for the subtype
    // alone, so it finds a and c although their types and manufacturers differ.
    struct Case
    {
        ComponentDescription looking;
        std::vector<Component> expected;
    } cases[] = {
        {describe(fourCharCode("aumu"), 0, fourCharCode("Orvt")), {a, b}},
        {describe(0, fourCharCode("Ab01"), 0), {a, c}},
        {describe(fourCharCode("auvw"), fourCharCode("Ab01"), fourCharCode("Xmfr")), {c}},
        {describe(fourCharCode("aumu"), fourCharCode("Zz99"), 0), {}},
    };
    for (const Case& k : cases)
    {
        std::vector<Component> found;
        // Null starts the search, and passing the last find continues after it until null comes
        // back.
        for (Component next = FindNextComponent(nullptr, &k.looking); next; next = FindNextComponent(next, &k.looking))
        {
            // Keeps the result independent of any other component that may be in the registry.
            if (next == a || next == b || next == c)
                found.push_back(next);
        }
        EXPECT_EQ(found, k.expected);
    }
    ComponentDescription description;
    std::string name;
    ASSERT_EQ(GetComponentInfo(b, &description, &name), noErr);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(description.componentSubType, fourCharCode("Bb02"));
    for (Component component : {a, b, c})
    {
        EXPECT_EQ(UnregisterComponent(component), noErr);
    }
    // An unregistered handle is refused by later calls instead of being used.
    EXPECT_EQ(UnregisterComponent(a), kInvalidComponentErr);
    EXPECT_EQ(GetComponentInfo(a, &description, &name), kInvalidComponentErr);
    EXPECT_EQ(RegisterComponent(describe(fourCharCode("aumu"), fourCharCode("Ab01"), fourCharCode("Orvt")), "no entry",
                                nullptr),
              nullptr);
}

TEST(ComponentRegistry, InstancesCarryTheirStorageFromOpenToClose)
{
    ScopedRecorder scope;
    Component component = RegisterComponent(describe(fourCharCode("aumu"), fourCharCode("Inst"), fourCharCode("Orvt")),
                                            "instances", &recordingEntry);
    ComponentInstance instance = nullptr;
    ASSERT_EQ(OpenAComponent(component, &instance), noErr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(GetComponentOf(instance), component);
    EXPECT_EQ(GetComponentInstanceStorage(instance), &scope.record.storageObject);
    EXPECT_EQ(CountOpenInstances(component), 1);
    // A component with an open instance cannot be unregistered; the same call succeeds at the end,
    // once the instance is closed.
    EXPECT_EQ(UnregisterComponent(component), kValidInstancesExistErr);

    ComponentParameters request{7, nullptr};
    EXPECT_EQ(CallComponentDispatch(instance, &request), 107);
    // Closing returns the entry's own answer, and even though that is not noErr here the instance
    // is gone afterwards.
    EXPECT_EQ(CloseComponent(instance), 100 + kComponentCloseSelect);
    EXPECT_EQ(CountOpenInstances(component), 0);
    EXPECT_EQ(CloseComponent(instance), kBadComponentInstanceErr) << "a closed instance is gone";

    const std::vector<int16_t> selectors = {kComponentOpenSelect, 7, kComponentCloseSelect};
    EXPECT_EQ(scope.record.selectors, selectors);
    // The open request sees null because the entry sets the storage only while handling it; the
    // two requests after it see the pointer.
    const std::vector<void*> storages = {nullptr, &scope.record.storageObject, &scope.record.storageObject};
    EXPECT_EQ(scope.record.storages, storages);
    EXPECT_EQ(UnregisterComponent(component), noErr);
    EXPECT_EQ(CallComponentDispatch(nullptr, &request), kBadComponentInstanceErr);
}

TEST(ComponentRegistry, AFailedOpenLeavesNoInstance)
{
    ScopedRecorder scope;
    scope.record.openAnswer = -4711;
    Component component = RegisterComponent(describe(fourCharCode("aumu"), fourCharCode("Fail"), fourCharCode("Orvt")),
                                            "failing", &recordingEntry);
    // Starts as a pointer that is not null, so the null found below must have been written by the
    // failing open.
    ComponentInstance instance = reinterpret_cast<ComponentInstance>(&scope);
    EXPECT_EQ(OpenAComponent(component, &instance), -4711);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(CountOpenInstances(component), 0);
    EXPECT_EQ(UnregisterComponent(component), noErr);
    EXPECT_EQ(OpenAComponent(component, &instance), kInvalidComponentErr);
}

// Objects for ComponentEntryPoint: how their construction ends is set
// before each open.
enum class Ending
{
    Normally,
    BadAlloc,
    Status,
    ShortCode,
    Other,
    InPostConstructor,
};
// Read by Probe's constructor and PostConstructor. It is a global because the entry point passes
// the constructor nothing but the instance.
Ending ending = Ending::Normally;
// Counts the Probe objects whose constructor has completed and whose destructor has not yet run.
int liveObjects = 0;

class Probe : public ComponentBase
{
public:
    explicit Probe(ComponentInstance instance) : ComponentBase(instance)
    {
        switch (ending)
        {
            case Ending::BadAlloc:
                throw std::bad_alloc();
            case Ending::Status:
                throw OSStatus(-10875);
            case Ending::ShortCode:
                // A handler for OSStatus does not catch an int16_t, as thrown integers are matched
                // by exact type, so the entry point has to deal with this type separately.
                throw int16_t(-43);
            case Ending::Other:
                throw std::runtime_error("no");
            default:
                break;
        }
        // Comes after every throw: the destructor does not run for an object whose constructor
        // threw, so counting earlier would leave the count too high.
        ++liveObjects;
    }
    ~Probe() override { --liveObjects; }
    // By now the object is complete and counted, so a throw from here obliges the entry point to
    // delete it. The check of liveObjects shows whether it did.
    void PostConstructor() override
    {
        if (ending == Ending::InPostConstructor)
            throw OSStatus(-3);
    }
    OSStatus Version() override { return 0x00020302; }
};

// The type of what was thrown decides the status: a failed allocation gives kMemFullErr, thrown
// integers pass through as they are, and the runtime_error becomes -1.
TEST(ComponentRegistry, TheEntryPointTurnsWhatEscapesIntoAStatus)
{
    struct Case
    {
        Ending ending;
        OSStatus status;
    } cases[] = {
        {Ending::Normally, noErr}, {Ending::BadAlloc, kMemFullErr}, {Ending::Status, -10875}, {Ending::ShortCode, -43},
        {Ending::Other, -1},       {Ending::InPostConstructor, -3},
    };
    Component component = RegisterComponent(describe(fourCharCode("aumu"), fourCharCode("Prob"), fourCharCode("Orvt")),
                                            "probe", &ComponentEntryPoint<Probe>);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.ending));
        ending = c.ending;
        ComponentInstance instance = nullptr;
        EXPECT_EQ(OpenAComponent(component, &instance), c.status);
        // A failed open must leave neither an instance in the registry nor a living object.
        EXPECT_EQ(CountOpenInstances(component), c.status == noErr ? 1 : 0);
        EXPECT_EQ(liveObjects, c.status == noErr ? 1 : 0);
        if (instance)
        {
            EXPECT_EQ(CallComponentVersion(instance), 0x00020302);
            ComponentParameters unknown{42, nullptr};
            // A selector that the component does not know is refused with a status of its own and
            // leaves the instance open.
            EXPECT_EQ(CallComponentDispatch(instance, &unknown), kBadComponentSelectorErr);
            EXPECT_EQ(CloseComponent(instance), noErr);
            EXPECT_EQ(liveObjects, 0);
        }
    }
    // Restored so that a Probe opened later is constructed normally.
    ending = Ending::Normally;
    EXPECT_EQ(UnregisterComponent(component), noErr);
}

}  // namespace
