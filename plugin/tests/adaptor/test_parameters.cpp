// Parameters and properties: the parameter description built
// from the plug-in interface, host writes, setParameterAutomated through the
// parameter-listener service, and the private and element-name properties.

#include <gtest/gtest.h>

#include <string>

#include "platform/audiounit/auparameterlistener.h"
#include "plugin/tests/adaptor/testplugin.h"

namespace
{

using plugintest::TestPlugIn;
using plugintest::TestUnit;

constexpr uint32_t kAllFlags = 0xC8000011;

std::string text(CFStringRef string)
{
    char buffer[256] = {};
    return CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "<none>";
}

// For this property the element argument carries the parameter id, not a bus number.
OSStatus describe(TestUnit& unit, AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info)
{
    uint32_t size = sizeof(info);
    return AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ParameterInfo, scope, id, &info, &size);
}

// With flags 0 the limits are filled in but not declared valid, which lets a test show that the
// flag decides and not the numbers.
ParameterProperties integerLimits(int32_t minimum, int32_t maximum, int32_t flags = kParameterUsesIntegerMinMax)
{
    ParameterProperties properties;
    properties.flags = flags;
    properties.minInteger = minimum;
    properties.maxInteger = maximum;
    return properties;
}

TEST(CPlugInParameters, DescriptionComesFromThePlugInInterface)
{
    // Longer than the fixed name field, which keeps 51 characters and the terminator.
    const std::string longName(70, 'n');
    struct Case
    {
        const char* label;
        AudioUnitScope scope;
        AudioUnitParameterID id;
        const char* name;  // null: getParameterName writes nothing
        bool withProperties;
        // Only used when withProperties is set; otherwise the plug-in answers that it has none for
        // this parameter.
        ParameterProperties properties;
        bool initialise;
        OSStatus status;
        std::string expectedName;
        // 1 when the plug-in declares integer limits, otherwise 0 with the range 0.0 to 1.0.
        uint32_t unit;
        float minimum;
        float maximum;
        // Taken from the engine's current value, but only on an initialised unit; before that it
        // is 0.0.
        float defaultValue;
    } cases[] = {
        {"input scope",
         kAudioUnitScope_Input,
         0,
         "Gain",
         false,
         {},
         false,
         kAudioUnitErr_InvalidParameter,
         "",
         0,
         0,
         0,
         0},
        {"part scope",
         kAudioUnitScope_Part,
         0,
         "Gain",
         false,
         {},
         false,
         kAudioUnitErr_InvalidParameter,
         "",
         0,
         0,
         0,
         0},
        {"no name written", kAudioUnitScope_Global, 1, nullptr, false, {}, false, noErr, "Unused", 0, 0.0f, 1.0f, 0.0f},
        {"named", kAudioUnitScope_Global, 2, "Cutoff", false, {}, false, noErr, "Cutoff", 0, 0.0f, 1.0f, 0.0f},
        {"long name cut to 51",
         kAudioUnitScope_Global,
         2,
         longName.c_str(),
         false,
         {},
         false,
         noErr,
         longName.substr(0, 51),
         0,
         0.0f,
         1.0f,
         0.0f},
        {"integer limits 0..127", kAudioUnitScope_Global, 3, "Program", true, integerLimits(0, 127), false, noErr,
         "Program", 1, 0.0f, 127.0f, 0.0f},
        {"limits without the integer flag", kAudioUnitScope_Global, 3, "Program", true, integerLimits(0, 127, 0), false,
         noErr, "Program", 0, 0.0f, 1.0f, 0.0f},
        {"initialised default",
         kAudioUnitScope_Global,
         2,
         "Cutoff",
         false,
         {},
         true,
         noErr,
         "Cutoff",
         0,
         0.0f,
         1.0f,
         0.625f},
        {"id past the declared count",
         kAudioUnitScope_Global,
         99,
         "Far",
         false,
         {},
         true,
         noErr,
         "Far",
         0,
         0.0f,
         1.0f,
         0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        // A null name leaves no entry in the map, so the plug-in writes nothing and the
        // description falls back to "Unused".
        if (c.name)
            plugin.parameterNames[int32_t(c.id)] = c.name;
        if (c.withProperties)
            plugin.parameterProperties[int32_t(c.id)] = c.properties;
        // Set in each round, also for the uninitialised rows. There the engine already holds 0.625
        // for parameter 2, yet the description must still say 0.0.
        plugin.parameterValues[2] = 0.625f;
        // Id 99 lies past the declared count. The description does not check the count, so it asks
        // the engine for this value too.
        plugin.parameterValues[99] = 0.25f;
        if (c.initialise)
        {
            ASSERT_EQ(unit.initialize(), noErr);
        }

        AudioUnitParameterInfo info;
        EXPECT_EQ(describe(unit, c.scope, c.id, info), c.status);
        // Checked before the status, because the flags are filled in even when the scope is
        // refused.
        EXPECT_EQ(info.flags, kAllFlags);
        // A refused description offers no string to compare or to release.
        if (c.status != noErr)
            continue;
        EXPECT_EQ(std::string(info.name), c.expectedName);
        // An ASSERT, because neither the conversion nor CFRelease may be given null.
        ASSERT_NE(info.cfNameString, nullptr);
        // The string object carries the full name: all 70 characters, where the fixed field stops
        // at 51.
        EXPECT_EQ(text(info.cfNameString), c.name ? std::string(c.name) : std::string("Unused"));
        CFRelease(info.cfNameString);  // the release flag hands it to the caller
        EXPECT_EQ(info.unit, c.unit);
        EXPECT_EQ(info.minValue, c.minimum);
        EXPECT_EQ(info.maxValue, c.maximum);
        EXPECT_EQ(info.defaultValue, c.defaultValue);
    }
}

TEST(CPlugInParameters, HostWritesReachTheEngineBeforeTheStoreWhenInitialised)
{
    // The engine is told first and the store checks the id afterwards. Id 9 therefore reaches an
    // initialised engine although the host gets an error, so an engine must cope with ids past its
    // declared count.
    struct Case
    {
        const char* label;
        bool initialise;
        AudioUnitParameterID id;
        OSStatus status;
        bool engineHears;
    } cases[] = {
        {"initialised", true, 2, noErr, true},
        {"not initialised", false, 2, noErr, false},
        {"initialised, id past the count", true, 9, kAudioUnitErr_InvalidParameter, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        if (c.initialise)
        {
            ASSERT_EQ(unit.initialize(), noErr);
        }
        EXPECT_EQ(AudioUnitSetParameter(unit.unit(), c.id, kAudioUnitScope_Global, 0, 0.75f, 0), c.status);
        // An ASSERT, because the first write is read below. An uninitialised unit stores the value
        // without telling the engine.
        ASSERT_EQ(plugin.parameterWrites.size(), c.engineHears ? 1u : 0u);
        if (c.engineHears)
        {
            EXPECT_EQ(plugin.parameterWrites[0].index, int32_t(c.id));
            EXPECT_EQ(plugin.parameterWrites[0].value, 0.75f);
            // The value the store held during the engine's call. It is compared only for valid
            // ids, since the store has no entry for id 9.
            if (c.status == noErr)
            {
                EXPECT_EQ(plugin.parameterWrites[0].storedWhenCalled, 0.0f) << "the store comes after";
            }
        }
        float stored = -1.0f;
        // Reading gives the same status as writing: the id that was refused cannot be read back
        // either.
        EXPECT_EQ(AudioUnitGetParameter(unit.unit(), c.id, kAudioUnitScope_Global, 0, &stored), c.status);
        if (c.status == noErr)
        {
            EXPECT_EQ(stored, 0.75f);
        }
    }
}

struct Heard
{
    int calls = 0;
    void* object = nullptr;
    AudioUnitParameter parameter;
    float value = 0.0f;
};

// Counts the calls and keeps the details of the last one. The parameter is copied, because the
// pointer belongs to the caller.
void hear(void* refCon, void* object, const AudioUnitParameter* parameter, float value)
{
    Heard& heard = *static_cast<Heard*>(refCon);
    ++heard.calls;
    heard.object = object;
    heard.parameter = *parameter;
    heard.value = value;
}

TEST(CPlugInParameters, AutomatedChangesAreStoredAndToldToListeners)
{
    for (bool initialise : {false, true})
    {
        SCOPED_TRACE(initialise ? "initialised" : "not initialised");
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        if (initialise)
        {
            ASSERT_EQ(unit.initialize(), noErr);
        }
        Heard heard;
        // Only its address matters: it is handed over at registration and has to come back as the
        // callback's object.
        int marker = 0;
        AUParameterListenerRef listener = nullptr;
        ASSERT_EQ(AUListenerCreate(&hear, &heard, &listener), noErr);
        // Names one parameter exactly, by unit, id, scope and element, so changes to other ids do
        // not reach the callback.
        const AudioUnitParameter watched{unit.unit(), 1, kAudioUnitScope_Global, 0};
        ASSERT_EQ(AUListenerAddParameter(listener, &marker, &watched), noErr);

        plugin.setParameterAutomated(1, 0.3f);
        plugin.setParameterAutomated(2, 0.9f);  // nobody listens to parameter 2

        float stored = 0.0f;
        EXPECT_EQ(AudioUnitGetParameter(unit.unit(), 1, kAudioUnitScope_Global, 0, &stored), noErr);
        EXPECT_EQ(stored, 0.3f);
        EXPECT_EQ(AudioUnitGetParameter(unit.unit(), 2, kAudioUnitScope_Global, 0, &stored), noErr);
        EXPECT_EQ(stored, 0.9f);
        // One call for two changes: parameter 2 was stored as well, but the listener had
        // registered only for parameter 1.
        EXPECT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.object, &marker);
        EXPECT_EQ(heard.parameter.audioUnit, unit.unit());
        EXPECT_EQ(heard.parameter.parameterID, 1u);
        EXPECT_EQ(heard.parameter.scope, kAudioUnitScope_Global);
        EXPECT_EQ(heard.value, 0.3f);
        // The write comes back as a host write: the engine hears it when
        // initialised.
        EXPECT_EQ(plugin.parameterWrites.size(), initialise ? 2u : 0u);
        // The listener holds the address of heard, so it is disposed of before heard goes out of
        // scope.
        EXPECT_EQ(AUListenerDispose(listener), noErr);
    }
}

TEST(CPlugInProperties, PrivatePropertiesAnswerTheEditorAndTheAdaptorInAnyScope)
{
    int editorObject = 0;
    auto* fakeEditor = reinterpret_cast<PluginGUIEditor*>(&editorObject);  // only compared, never used
    // The 7 is none of the scopes used elsewhere here. It shows that the private properties are
    // answered before any check of scope or element.
    const AudioUnitScope scopes[] = {kAudioUnitScope_Global, kAudioUnitScope_Input, kAudioUnitScope_Output, 7};
    for (bool withEditor : {false, true})
    {
        for (AudioUnitScope scope : scopes)
        {
            for (AudioUnitElement element : {0u, 5u})
            {
                SCOPED_TRACE(testing::Message()
                             << "editor " << withEditor << ", scope " << scope << ", element " << element);
                TestUnit unit;
                if (withEditor)
                    unit.plugin().setEditor(fakeEditor);
                for (AudioUnitPropertyID id : {kCPlugInProperty_Editor, kCPlugInProperty_PlugIn})
                {
                    uint32_t size = 0;
                    bool writable = true;
                    EXPECT_EQ(AudioUnitGetPropertyInfo(unit.unit(), id, scope, element, &size, &writable), noErr);
                    // The size of one pointer in a 64-bit process; both properties hand out a bare
                    // pointer.
                    EXPECT_EQ(size, 8u);
                    EXPECT_FALSE(writable);
                }
                void* value = &editorObject;  // overwritten either way
                uint32_t size = sizeof(value);
                // Without an editor the property still reports its size above, but reading it
                // fails. The value is set to null all the same, so a caller that ignores the
                // status does not keep an old pointer.
                EXPECT_EQ(AudioUnitGetProperty(unit.unit(), kCPlugInProperty_Editor, scope, element, &value, &size),
                          withEditor ? noErr : kAudioUnitErr_InvalidProperty);
                EXPECT_EQ(value, withEditor ? static_cast<void*>(fakeEditor) : nullptr);
                EXPECT_EQ(AudioUnitGetProperty(unit.unit(), kCPlugInProperty_PlugIn, scope, element, &value, &size),
                          noErr);
                // The property carries the address of the CPlugIn part, which can differ from that
                // of the whole object when there are several bases. The cast to CPlugIn comes
                // first for that reason, and a reader has to cast the value back to CPlugIn as
                // well.
                EXPECT_EQ(value, static_cast<void*>(static_cast<CPlugIn*>(&unit.plugin())));
            }
        }
    }
}

TEST(CPlugInProperties, OutputElementsAreNamedOutput)
{
    // Element 3 gets the name too, although a new unit has only one output bus: the name depends
    // on the scope alone.
    struct Case
    {
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus status;
    } cases[] = {
        {kAudioUnitScope_Output, 0, noErr},
        {kAudioUnitScope_Output, 3, noErr},
        {kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidProperty},  // the platform's: no name given
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scope " << c.scope << ", element " << c.element);
        TestUnit unit;
        CFStringRef name = nullptr;
        uint32_t size = sizeof(name);
        EXPECT_EQ(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ElementName, c.scope, c.element, &name, &size),
                  c.status);
        // No name was given, so there is none to compare or to release.
        if (c.status != noErr)
            continue;
        EXPECT_EQ(size, sizeof(CFStringRef));
        EXPECT_EQ(text(name), "Output");
        // The caller owns the returned name and has to release it.
        CFRelease(name);
    }
}

TEST(CPlugInProperties, OneCarbonViewAndOneInstrument)
{
    TestUnit unit;
    uint32_t size = 0;
    ASSERT_EQ(AudioUnitGetPropertyInfo(unit.unit(), kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0,
                                       &size, nullptr),
              noErr);
    // Exactly one description. This must hold before the next call, which writes that many bytes
    // into a single struct.
    ASSERT_EQ(size, sizeof(ComponentDescription));
    ComponentDescription view;
    ASSERT_EQ(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, &view,
                                   &size),
              noErr);
    EXPECT_EQ(view.componentType, fourCharCode("auvw"));
    EXPECT_EQ(view.componentSubType, fourCharCode("QtNi"));
    EXPECT_EQ(view.componentManufacturer, fourCharCode("Mrvd"));
    EXPECT_EQ(view.componentFlags, 0u);
    EXPECT_EQ(view.componentFlagsMask, 0u);

    uint32_t instruments = 0;
    // Still holds the size of the view description, so it is set to the size of the new value.
    size = sizeof(instruments);
    EXPECT_EQ(AudioUnitGetProperty(unit.unit(), kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Global, 0,
                                   &instruments, &size),
              noErr);
    EXPECT_EQ(instruments, 1u);
    // No channel-configuration table.
    EXPECT_EQ(AudioUnitGetPropertyInfo(unit.unit(), kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                       &size, nullptr),
              kAudioUnitErr_InvalidProperty);
}

TEST(CPlugInProperties, StreamFormatStaysWritableWhileInitialised)
{
    TestUnit unit;
    // The point of the test: the format is looked at and changed only after initialisation.
    ASSERT_EQ(unit.initialize(), noErr);
    // Starts false, so only a write by the call can make it true.
    bool writable = false;
    uint32_t size = 0;
    ASSERT_EQ(AudioUnitGetPropertyInfo(unit.unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size,
                                       &writable),
              noErr);
    EXPECT_TRUE(writable);
    AUStreamFormat format{48000.0, 2};
    EXPECT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format,
                                   sizeof(format)),
              noErr);
    // The new rate counts at once, without initialising the unit again.
    EXPECT_EQ(unit.plugin().getSampleRate(), 48000.0f);
}

}  // namespace
