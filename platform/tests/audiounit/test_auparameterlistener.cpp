// The parameter-listener service: AUParameterSet writes through the unit's
// set-parameter request and tells the listeners registered for the
// parameter, except the sender.

#include <gtest/gtest.h>

#include <vector>

#include "platform/audiounit/auparameterlistener.h"
#include "platform/tests/audiounit/testdevice.h"

namespace
{

using autest::DeviceUnit;

// One notification, exactly as the listener callback received it.
struct Told
{
    // The pointer given when the parameter was added, not the refCon given when the listener was
    // created.
    void* object;
    AudioUnitParameterID id;
    float value;
};

struct Ear
{
    std::vector<Told> told;
    // Filled by AUListenerCreate. The callback names it as the sender when it passes a change on.
    AUParameterListenerRef self = nullptr;
    const AudioUnitParameter* echo = nullptr;  // set: a change of another parameter is passed on to it
};

// The refCon is the Ear the listener was created with, so one function serves several listeners
// without globals.
void listen(void* refCon, void* object, const AudioUnitParameter* parameter, float value)
{
    Ear& ear = *static_cast<Ear*>(refCon);
    ear.told.push_back({object, parameter->parameterID, value});
    // The id test and naming itself as the sender both keep an echo from setting off another. With
    // echo on parameter 2, a change of parameter 0 to 0.25 sets parameter 2 to 0.5.
    if (ear.echo && parameter->parameterID != ear.echo->parameterID)
        AUParameterSet(ear.self, nullptr, ear.echo, value * 2.0f, 0);
}

TEST(AUParameterListener, TellsTheListenersOfAChangeButNotItsSender)
{
    DeviceUnit unit;
    DeviceUnit other;
    Ear first;
    Ear second;
    ASSERT_EQ(AUListenerCreate(&listen, &first, &first.self), noErr);
    ASSERT_EQ(AUListenerCreate(&listen, &second, &second.self), noErr);
    int objectA = 0;
    int objectB = 0;
    const AudioUnitParameter p0{unit.unit(), 0, kAudioUnitScope_Global, 0};
    const AudioUnitParameter p1{unit.unit(), 1, kAudioUnitScope_Global, 0};
    // Stands for all parameter ids, but still only for this unit, scope and element.
    const AudioUnitParameter any{unit.unit(), kAUParameterListener_AnyParameter, kAudioUnitScope_Global, 0};
    const AudioUnitParameter otherP0{other.unit(), 0, kAudioUnitScope_Global, 0};
    ASSERT_EQ(AUListenerAddParameter(first.self, &objectA, &p0), noErr);
    ASSERT_EQ(AUListenerAddParameter(second.self, &objectB, &any), noErr);

    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &p0, 0.5f, 0), noErr);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &p1, 0.75f, 0), noErr);
    EXPECT_EQ(AUParameterSet(first.self, nullptr, &p0, 0.125f, 0), noErr);  // the sender is not told
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &otherP0, 0.9f, 0), noErr);  // another unit

    // Of the four writes the first listener hears one: it never registered for p1, it sent the
    // 0.125 itself, and the last write went to the other unit.
    ASSERT_EQ(first.told.size(), 1u);
    EXPECT_EQ(first.told[0].object, &objectA);
    EXPECT_EQ(first.told[0].value, 0.5f);
    // The wildcard listener hears 0.5, 0.75 and 0.125, so index 1 is the change of p1 and index 2
    // the one sent by the first listener.
    ASSERT_EQ(second.told.size(), 3u);
    EXPECT_EQ(second.told[1].id, 1u);
    EXPECT_EQ(second.told[2].value, 0.125f);
    float value = 0.0f;
    // Leaving out the sender affects only the telling; the value itself was written.
    ASSERT_EQ(AudioUnitGetParameter(unit.unit(), 0, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_EQ(value, 0.125f);

    // A refused write tells nobody.
    const AudioUnitParameter missing{unit.unit(), 17, kAudioUnitScope_Global, 0};
    // Registering does not check that the unit has the parameter. DeviceUnit has only ids 0 to 2,
    // so the refusal comes from the write.
    ASSERT_EQ(AUListenerAddParameter(first.self, &objectA, &missing), noErr);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &missing, 1.0f, 0), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(first.told.size(), 1u);

    // Removal names the same object and parameter as the registration did.
    ASSERT_EQ(AUListenerRemoveParameter(first.self, &objectA, &p0), noErr);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &p0, 0.3f, 0), noErr);
    EXPECT_EQ(first.told.size(), 1u);
    EXPECT_EQ(AUListenerDispose(first.self), noErr);
    // A disposed reference is recognised and answered with kParamErr, both for a second dispose
    // and for a new registration.
    EXPECT_EQ(AUListenerDispose(first.self), kParamErr);
    EXPECT_EQ(AUListenerAddParameter(first.self, &objectA, &p0), kParamErr);
    EXPECT_EQ(AUListenerDispose(second.self), noErr);
}

TEST(AUParameterListener, AListenerMaySetParametersWhileItIsTold)
{
    DeviceUnit unit;
    Ear ear;
    ASSERT_EQ(AUListenerCreate(&listen, &ear, &ear.self), noErr);
    const AudioUnitParameter p0{unit.unit(), 0, kAudioUnitScope_Global, 0};
    const AudioUnitParameter p2{unit.unit(), 2, kAudioUnitScope_Global, 0};
    ear.echo = &p2;
    // A null object is accepted, since the callback finds its Ear through the refCon.
    ASSERT_EQ(AUListenerAddParameter(ear.self, nullptr, &p0), noErr);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &p0, 0.25f, 0), noErr);
    float value = 0.0f;
    ASSERT_EQ(AudioUnitGetParameter(unit.unit(), 2, kAudioUnitScope_Global, 0, &value), noErr);
    // The nested write made inside the callback has taken effect by the time the outer
    // AUParameterSet returns: 0.25 * 2 = 0.5.
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(AUListenerDispose(ear.self), noErr);
    EXPECT_EQ(AUListenerCreate(nullptr, &ear, &ear.self), kParamErr);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, nullptr, 0.0f, 0), kParamErr);
}

}  // namespace
