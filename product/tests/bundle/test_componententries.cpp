// The bundle's two component entries as a host uses them: the instrument
// entry opens a VstSamplerEdit (running the start-up sequence first) and
// answers an allocation failure with -108 storing nothing; the instrument
// offers its editor through the editor property the view component reads.

#include <gtest/gtest.h>

#include <string>

#include "base/hooks/fstartup.h"
#include "engine/programs/vstsamplerpatch.h"
#include "platform/audiounit/aucarbonviewbase.h"
#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/componentregistry.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/memory/countedallocators.h"
#include "product/bundle/componententries.h"
#include "product/bundle/librarystartup.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/voices/voicegroup.h"
#include "product/bundle/vstsampleredit.h"
#include "product/piano/velloreditor.h"
#include "product/tests/bundle/librarystatescope.h"

namespace
{

// Registers both components for each test and unregisters them afterwards; the tests open and
// close their own instances. The state scope is a member because googletest constructs the fixture
// before SetUp and destroys it after TearDown, so it encloses both the start-up that an open may
// run and the shut-down.
class ComponentEntriesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // One description serves both registrations: only the type changes in between, so the view
        // is registered with the instrument's subtype and manufacturer.
        ComponentDescription description;
        description.componentType = kAudioUnitType_MusicDevice;
        description.componentSubType = kCPlugInViewSubType;
        description.componentManufacturer = kCPlugInViewManufacturer;
        instrument = RegisterComponent(description, "Orvelune", &VstSamplerEditEntry);
        description.componentType = kAudioUnitCarbonViewComponentType;
        view = RegisterComponent(description, "Orvelune View", &CAUViewEntry);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test body early, but TearDown still runs. Clearing the counter
        // here keeps an armed failure from reaching the shut-down or the next test.
        countedmemory::failNextAllocations(0);
        // The next suite starts without the library's services.
        shutDownLibrary();
        EXPECT_EQ(UnregisterComponent(view), noErr);
        EXPECT_EQ(UnregisterComponent(instrument), noErr);
    }

    // Put back after the shut-down of TearDown.
    bundletest::LibraryStateScope libraryState;
    Component instrument = nullptr;
    Component view = nullptr;
};

}  // namespace

// Shows that the plug-in property, the instance storage and the dynamic type agree on one object.
// The other tests rely on this when they fetch the sampler through either route.
TEST_F(ComponentEntriesTest, OpeningStoresAnInstrumentAfterTheStartUp)
{
    // Another case of the program may have run a start-up on this thread.
    ComponentInstance unit = nullptr;
    ASSERT_EQ(OpenAComponent(instrument, &unit), noErr);
    EXPECT_TRUE(isMainThread());

    CPlugIn* stored = nullptr;
    // The size is read and written by the call: it goes in as the room available, here one
    // pointer.
    uint32_t size = sizeof stored;
    ASSERT_EQ(AudioUnitGetProperty(unit, kCPlugInProperty_PlugIn, kAudioUnitScope_Global, 0, &stored, &size), noErr);
    // Both sides are compared as void pointers because the storage has no type. Equality shows
    // that it holds the CPlugIn address itself, which the cast in the editor test depends on.
    EXPECT_EQ(static_cast<void*>(stored), GetComponentInstanceStorage(unit));
    EXPECT_NE(dynamic_cast<VstSamplerEdit*>(stored), nullptr);
    EXPECT_EQ(CallComponentVersion(unit), VstSampler::kComponentVersion);
    EXPECT_EQ(CloseComponent(unit), noErr);
}

// Covers both the failed open and the recovery: the error must come back with no instance counted
// as open, and the same component must open normally afterwards.
TEST_F(ComponentEntriesTest, AnAllocationFailureAnswersMemFullAndStoresNothing)
{
    // Armed after SetUp, so the registrations are not affected and the failure falls into the
    // open.
    countedmemory::failNextAllocations(1);
    ComponentInstance unit = nullptr;
    EXPECT_EQ(OpenAComponent(instrument, &unit), -108);
    EXPECT_EQ(unit, nullptr);
    EXPECT_EQ(CountOpenInstances(instrument), 0);
    // Disarmed before the second open, so that a failure which was not used up cannot make it
    // fail.
    countedmemory::failNextAllocations(0);

    // The next open works.
    ASSERT_EQ(OpenAComponent(instrument, &unit), noErr);
    EXPECT_EQ(CloseComponent(unit), noErr);
}

// Compares the editor a view would get through the property with the one the instrument holds.
TEST_F(ComponentEntriesTest, TheInstrumentOffersItsEditorToTheViewComponent)
{
    ComponentInstance unit = nullptr;
    ASSERT_EQ(OpenAComponent(instrument, &unit), noErr);
    // The cast takes two steps because the storage holds a CPlugIn address. Going from void
    // straight to VstSamplerEdit would skip any pointer adjustment between base and derived class.
    auto* stored = static_cast<VstSamplerEdit*>(static_cast<CPlugIn*>(GetComponentInstanceStorage(unit)));
    PluginGUIEditor* found = nullptr;
    uint32_t size = sizeof found;
    ASSERT_EQ(AudioUnitGetProperty(unit, kCPlugInProperty_Editor, kAudioUnitScope_Global, 0, &found, &size), noErr);
    ASSERT_NE(found, nullptr);
    // The piano editor is converted to each interface before comparing, since the base parts of
    // one object can lie at different addresses.
    EXPECT_EQ(found, static_cast<PluginGUIEditor*>(stored->getPianoEditor()));
    EXPECT_EQ(stored->getEditorInterface(), static_cast<IVsEditor*>(stored->getPianoEditor()));
    EXPECT_EQ(CloseComponent(unit), noErr);
}

// Sends the three file properties paths that must be refused, first before and then after
// initialisation, and checks that the first program survives them.
TEST_F(ComponentEntriesTest, TheFilePropertiesTakeOnlyAnAbsolutePathOnceTheEngineExists)
{
    ComponentInstance unit = nullptr;
    ASSERT_EQ(OpenAComponent(instrument, &unit), noErr);
    const std::string missing = "/nonexistent/orvelune/none.fxb";
    auto set = [&](uint32_t id, AudioUnitScope scope, const void* data, uint32_t size)
    { return AudioUnitSetProperty(unit, id, scope, 0, data, size); };

    // Has to run before AudioUnitInitialize: the path is absolute and terminated, so the missing
    // engine is what the status reports. The size counts the final NUL, hence the + 1.
    EXPECT_EQ(set(kVstSamplerEditProperty_BankFile, kAudioUnitScope_Global, missing.c_str(), missing.size() + 1),
              kAudioUnitErr_Uninitialized);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    // Exactly four characters with no NUL, and the size passed is four, so the data has no
    // terminator.
    const char unterminated[4] = {'/', 'a', 'b', 'c'};
    const char relative[] = "none.fxp";
    // Five bytes: slash, a, NUL, b and the literal's own NUL. The terminator is in place, but the
    // path would end before the data does.
    const char inner[] = "/a\0b";
    // The first row pairs a well-formed path with the output scope, so its status must come from
    // the scope. The rows with the absolute path are well formed too and are refused because no
    // such file exists; they share their status with the malformed ones.
    struct Case
    {
        uint32_t id;
        AudioUnitScope scope;
        const void* data;
        uint32_t size;
        OSStatus status;
    } cases[] = {
        {kVstSamplerEditProperty_BankFile, kAudioUnitScope_Output, missing.c_str(), uint32_t(missing.size() + 1),
         kAudioUnitErr_InvalidScope},
        {kVstSamplerEditProperty_BankFile, kAudioUnitScope_Global, unterminated, sizeof unterminated,
         kAudioUnitErr_InvalidPropertyValue},
        {kVstSamplerEditProperty_ProgramFile, kAudioUnitScope_Global, relative, sizeof relative,
         kAudioUnitErr_InvalidPropertyValue},
        {kVstSamplerEditProperty_ProgramFile, kAudioUnitScope_Global, inner, sizeof inner,
         kAudioUnitErr_InvalidPropertyValue},
        {kVstSamplerEditProperty_BankFile, kAudioUnitScope_Global, missing.c_str(), uint32_t(missing.size() + 1),
         kAudioUnitErr_InvalidPropertyValue},
        {kVstSamplerEditProperty_ProgramFile, kAudioUnitScope_Global, missing.c_str(), uint32_t(missing.size() + 1),
         kAudioUnitErr_InvalidPropertyValue},
        {kVstSamplerEditProperty_RegionFile, kAudioUnitScope_Global, relative, sizeof relative,
         kAudioUnitErr_InvalidPropertyValue},
        {kVstSamplerEditProperty_RegionFile, kAudioUnitScope_Global, missing.c_str(), uint32_t(missing.size() + 1),
         kAudioUnitErr_InvalidPropertyValue},
    };
    // A region document that is not there leaves the first program as it was.
    CPlugIn* stored = nullptr;
    uint32_t storedSize = sizeof stored;
    ASSERT_EQ(AudioUnitGetProperty(unit, kCPlugInProperty_PlugIn, kAudioUnitScope_Global, 0, &stored, &storedSize),
              noErr);
    auto* edit = dynamic_cast<VstSamplerEdit*>(stored);
    ASSERT_NE(edit, nullptr);
    VstSamplerPatch* first = edit->getProgramPatch(0);
    ASSERT_NE(first, nullptr);
    // The added folder makes sure the program has at least one child, so a load that emptied it
    // would change the count.
    ASSERT_NE(first->addChildFolder(), nullptr);
    const int32_t children = first->getChildCount();

    for (const Case& c : cases)
        EXPECT_EQ(set(c.id, c.scope, c.data, c.size), c.status) << c.id << " " << c.size;
    // Compared after all rows, so the refused bank and program files are covered as well as the
    // region documents.
    EXPECT_EQ(first->getChildCount(), children);
    EXPECT_EQ(CloseComponent(unit), noErr);
}

// Runs a table of property writes on one initialised instance, then checks what the accepted ones
// changed and what the read-only ones answer. The steps share that instance, so their order
// matters.
TEST_F(ComponentEntriesTest, TheLevelAndBufferPropertiesTakeOnlyTheirValues)
{
    ComponentInstance unit = nullptr;
    ASSERT_EQ(OpenAComponent(instrument, &unit), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    CPlugIn* stored = nullptr;
    uint32_t storedSize = sizeof stored;
    ASSERT_EQ(AudioUnitGetProperty(unit, kCPlugInProperty_PlugIn, kAudioUnitScope_Global, 0, &stored, &storedSize),
              noErr);
    auto* edit = dynamic_cast<VstSamplerEdit*>(stored);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->getSamplesPool(), nullptr);

    // Holds 4, a level the first row sets successfully as an int32_t. Here it is two bytes long,
    // so the refusal is due to the size.
    const int16_t shortValue = 4;
    // The rows build on each other. The first sets the level to 4 and the refused ones must leave
    // it there; a later row sets it to 0, and the writes to other properties must not move it. The
    // last row leaves 64 program voices for the check behind the loop, between the refused 7 and
    // 129.
    struct Case
    {
        uint32_t id;
        AudioUnitScope scope;
        AudioUnitElement element;
        int32_t value;
        const void* data;  // null: the value
        uint32_t size;
        OSStatus status;
        int32_t level;  // the sampler's process level afterwards
    } cases[] = {
        {kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Global, 0, 4, nullptr, 4, noErr, 4},
        {kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Global, 0, 3, nullptr, 4,
         kAudioUnitErr_InvalidPropertyValue, 4},
        {kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Global, 0, 0, &shortValue, sizeof shortValue,
         kAudioUnitErr_InvalidPropertyValue, 4},
        {kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Output, 0, 0, nullptr, 4, kAudioUnitErr_InvalidScope, 4},
        {kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Global, 1, 0, nullptr, 4, kAudioUnitErr_InvalidElement,
         4},
        {kVstSamplerEditProperty_ProcessLevel, kAudioUnitScope_Global, 0, 0, nullptr, 4, noErr, 0},
        {kVstSamplerEditProperty_MinimumStreamBuffers, kAudioUnitScope_Global, 0, 2, nullptr, 4,
         kAudioUnitErr_InvalidPropertyValue, 0},
        {kVstSamplerEditProperty_MissingSamples, kAudioUnitScope_Global, 0, 0, nullptr, 4,
         kAudioUnitErr_PropertyNotWritable, 0},
        {kVstSamplerEditProperty_SoundingVoices, kAudioUnitScope_Global, 0, 0, nullptr, 4,
         kAudioUnitErr_PropertyNotWritable, 0},
        {kVstSamplerEditProperty_StartedVoices, kAudioUnitScope_Global, 0, 0, nullptr, 4,
         kAudioUnitErr_PropertyNotWritable, 0},
        {kVstSamplerEditProperty_ProgramVoices, kAudioUnitScope_Global, 0, 7, nullptr, 4,
         kAudioUnitErr_InvalidPropertyValue, 0},
        {kVstSamplerEditProperty_ProgramVoices, kAudioUnitScope_Global, 0, 129, nullptr, 4,
         kAudioUnitErr_InvalidPropertyValue, 0},
        {kVstSamplerEditProperty_ProgramVoices, kAudioUnitScope_Global, 0, 64, nullptr, 4, noErr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // A row without data sends the address of its own value, so just the short-value row needs
        // a separate buffer.
        EXPECT_EQ(AudioUnitSetProperty(unit, c.id, c.scope, c.element, c.data ? c.data : &c.value, c.size), c.status);
        EXPECT_EQ(edit->processLevel, c.level);
    }

    // The program voices reach every voice group of the first program.
    VstSamplerPatch* first = edit->getProgramPatch(0);
    ASSERT_NE(first, nullptr);
    // A group may be absent, so null is skipped; each group that exists must show the 64 from the
    // last row of the table.
    for (int32_t group = 0; group < VstSamplerPatch::kVoiceGroupCount; ++group)
    {
        if (const VoiceGroup* voices = first->getVoiceGroup(group))
        {
            EXPECT_EQ(voices->maxVoices, 64) << "group " << group;
        }
    }

    // The test hook leaves the smallest buffers.
    const int32_t on = 1;
    // The value 1 is accepted here, whereas the table has shown 2 to be refused.
    EXPECT_EQ(AudioUnitSetProperty(unit, kVstSamplerEditProperty_MinimumStreamBuffers, kAudioUnitScope_Global, 0, &on,
                                   sizeof on),
              noErr);
    EXPECT_EQ(edit->getSamplesPool()->getBufferSize(), kVstSamplerEditMinimumStreamBufferBytes);

    // With no sample file missing the list is one NUL.
    uint32_t size = 0;
    // Starts as true, the opposite of the expected answer, so the check below fails if the call
    // leaves it alone.
    bool writable = true;
    ASSERT_EQ(AudioUnitGetPropertyInfo(unit, kVstSamplerEditProperty_MissingSamples, kAudioUnitScope_Global, 0, &size,
                                       &writable),
              noErr);
    EXPECT_FALSE(writable);
    // The filler makes a NUL in the first place proof that the call wrote it.
    char list[8] = {'x', 'x'};
    // Has to stop the test, not just report: the size just obtained is passed on as the room in
    // list, which is eight bytes.
    ASSERT_LE(size, sizeof list);
    EXPECT_EQ(
        AudioUnitGetProperty(unit, kVstSamplerEditProperty_MissingSamples, kAudioUnitScope_Global, 0, list, &size),
        noErr);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(list[0], 0);

    // No note played: no voice sounds.
    ASSERT_EQ(AudioUnitGetPropertyInfo(unit, kVstSamplerEditProperty_SoundingVoices, kAudioUnitScope_Global, 0, &size,
                                       &writable),
              noErr);
    EXPECT_FALSE(writable);
    ASSERT_EQ(size, sizeof(int32_t));
    // Starts at -1 because 0 is the expected count; a call that stored nothing would otherwise
    // pass unnoticed. The same holds for started below.
    int32_t sounding = -1;
    EXPECT_EQ(
        AudioUnitGetProperty(unit, kVstSamplerEditProperty_SoundingVoices, kAudioUnitScope_Global, 0, &sounding, &size),
        noErr);
    EXPECT_EQ(sounding, 0);
    int32_t started = -1;
    EXPECT_EQ(
        AudioUnitGetProperty(unit, kVstSamplerEditProperty_StartedVoices, kAudioUnitScope_Global, 0, &started, &size),
        noErr);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(CloseComponent(unit), noErr);
}
