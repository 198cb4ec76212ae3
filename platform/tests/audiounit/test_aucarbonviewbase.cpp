// The Carbon view base: the create request makes the pane inside the host's
// control and hands the location to CreateUI; a failed CreateUI takes the
// pane away again; closing the view disposes the pane. And the ready entry
// point answers an allocation that yields null with kMemFullErr.

#include <gtest/gtest.h>

#include "platform/audiounit/aucarbonviewbase.h"

namespace
{

// Set by the test before each create request and handed back by CreateUI, so one view class serves
// both the refusing and the succeeding pass.
OSStatus createAnswer = noErr;
Float32Point offsetsSeen;

class ProbeView : public AUCarbonViewBase
{
public:
    explicit ProbeView(ComponentInstance instance) : AUCarbonViewBase(instance) {}
    // The offsets are recorded before the answer is looked at, so the test can check them on the
    // refusing pass too. Only on success is a 1 by 1 control embedded, which the test later counts
    // among the pane's children.
    OSStatus CreateUI(float x, float y) override
    {
        offsetsSeen = {x, y};
        if (createAnswer == noErr)
            EmbedControl(PlatformControl::create(GetCarbonWindow(), {0, 0, 1, 1}));
        return createAnswer;
    }
};

// Allocation through an operator that does not throw, failing always.
class NoMemory : public ComponentBase
{
public:
    explicit NoMemory(ComponentInstance instance) : ComponentBase(instance) {}
    // The noexcept is what the test depends on: a new expression checks for null and skips the
    // constructor only when the chosen operator new cannot throw. Without it the constructor would
    // run on a null address.
    static void* operator new(size_t) noexcept { return nullptr; }
    static void operator delete(void*) noexcept {}
};

ComponentDescription describe(uint32_t type, uint32_t subType)
{
    ComponentDescription description;
    description.componentType = type;
    description.componentSubType = subType;
    description.componentManufacturer = fourCharCode("Orvt");
    return description;
}

}  // namespace

TEST(AUCarbonViewBase, TheCreateRequestBuildsThePaneInTheHostsControl)
{
    Component component = RegisterComponent(describe(kAudioUnitCarbonViewComponentType, fourCharCode("Prbv")), "probe",
                                            &ComponentEntryPoint<ProbeView>);
    auto* window = reinterpret_cast<PlatformWindow*>(0x2000);  // only compared
    auto* unit = reinterpret_cast<ComponentInstance>(0x3000);
    PlatformControl* host = PlatformControl::create(window, {0, 0, 800, 600});
    const Float32Point location{10, 20};
    const Float32Point size{300, 200};

    // The refusal comes first, so the second pass also shows that the same host control still
    // takes a pane after an earlier one was removed.
    for (OSStatus answer : {OSStatus(-1), noErr})
    {
        SCOPED_TRACE(answer);
        createAnswer = answer;
        ComponentInstance view = nullptr;
        ASSERT_EQ(OpenAComponent(component, &view), noErr);
        ControlRef pane = nullptr;
        // CreateUI's status comes back unchanged, -1 on the first pass and noErr on the second.
        EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, host, &location, &size, &pane), answer);
        // The entry point leaves the object as the instance's storage, which is how the test
        // reaches the view behind the handle.
        auto* object = static_cast<ProbeView*>(GetComponentInstanceStorage(view));
        EXPECT_EQ(object->GetEditAudioUnit(), unit);
        EXPECT_EQ(object->GetCarbonWindow(), window);
        EXPECT_FLOAT_EQ(object->GetNotificationInterval(), 0.1f);
        EXPECT_EQ(offsetsSeen.x, 10.0f);
        EXPECT_EQ(offsetsSeen.y, 20.0f);
        if (answer == noErr)
        {
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(pane->getParent(), host);
            // The rectangle holds two corners, not a corner and a size: 10 + 300 = 310 and 20 +
            // 200 = 220.
            EXPECT_EQ(pane->getBounds(), (PlatformRect{10, 20, 310, 220}));
            EXPECT_EQ(pane->getWindow(), window);
            EXPECT_EQ(pane->getEmbedded().size(), 1u);
        }
        else
        {
            EXPECT_EQ(pane, nullptr);
            EXPECT_EQ(object->GetCarbonPane(), nullptr);
        }
        // A missing location is refused with kParamErr, even on a view that has already handled a
        // create request.
        EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, host, nullptr, &size, &pane), kParamErr);
        EXPECT_EQ(CloseComponent(view), noErr);
        // After the successful pass the host had held a pane, so an empty list here shows that
        // closing the view removed it.
        EXPECT_TRUE(host->getEmbedded().empty());
    }
    PlatformControl::dispose(host);
    EXPECT_EQ(UnregisterComponent(component), noErr);
}

TEST(ComponentEntryPoint, AnAllocationThatYieldsNullAnswersMemFull)
{
    Component component =
        RegisterComponent(describe(fourCharCode("aumu"), fourCharCode("NoMm")), "none", &ComponentEntryPoint<NoMemory>);
    ComponentInstance instance = nullptr;
    EXPECT_EQ(OpenAComponent(component, &instance), kMemFullErr);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(CountOpenInstances(component), 0);
    EXPECT_EQ(UnregisterComponent(component), noErr);
}
