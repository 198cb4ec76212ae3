/*
 * Checks the requests an effect sends to its host, with a table that pairs each operation with the
 * one request it must make and the results it must give. Each row runs three ways: without a host,
 * with a host that answers 0 and with one that answers 5, whose recorded call is then compared
 * field by field. A second test covers answers the table leaves out, such as 1, a negative number
 * and a real sample rate. Recorded calls and the preset answer are shared by all effects, so a
 * reset comes before each use.
 */
#include <gtest/gtest.h>

#include <functional>

#include "effects/vst/audioeffectx.h"
#include "effects/tests/vst/test_vst_helpers.h"

namespace
{

using vsttest::CountingHost;
using vsttest::TestEffectX;

// Its address is the test value for pointer arguments: not null and easy to compare, whatever type
// an operation takes. mark() casts it to records that are not really there, so nothing may be read
// through the result as such a record.
char marker[8];

template<typename T = void>
T* mark()
{
    return reinterpret_cast<T*>(marker);
}

intptr_t asInteger(const void* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

// One host request: the operation (its result as an integer), the request
// it must make, and its result without a host and with a host that answers 5.
struct HostRequest
{
    const char* name;
    // Operations that return nothing are wrapped in a comma expression that yields 0, so that all
    // rows have the same shape. Both of their result columns are 0 as well.
    std::function<intptr_t(TestEffectX&)> call;
    int32_t code;
    // An argument that the operation has no use for must go out as 0 or null, so these four fields
    // are compared in each row.
    int32_t index;
    intptr_t value;
    void* pointer;
    float floatValue;
    // Also expected from a host that answers 0, which therefore counts as no answer: version 1,
    // rate 44100, block size 1024, and connected for both questions with code 4.
    intptr_t withoutHost;
    // 5 is neither 0 nor 1 and so separates the mappings: numbers and pointers come back as 5,
    // most yes-or-no results become 1, and sendEventsToHost gives 0 because it wants exactly 1.
    intptr_t answeringFive;
};

// Some rows hold more than a plain hand-over. Both connection questions share code 4 and differ in
// value, 0 for inputs and 1 for outputs, and their answer is turned round: 0 means connected, 5
// does not. offlineRead sends its flag as index 1, offlineStart sends 3 as value and 2 as index,
// and the window size goes out as index 640 and value 480, so exchanged arguments would show.
const HostRequest requests[] = {
    {"setParameterAndNotify", [](TestEffectX& e) { return e.setParameterAndNotify(3, 0.25f), intptr_t(0); }, 0, 3, 0,
     nullptr, 0.25f, 0, 0},
    {"getHostVersion", [](TestEffectX& e) { return intptr_t(e.getHostVersion()); }, 1, 0, 0, nullptr, 0, 1, 5},
    {"getHostCurrentId", [](TestEffectX& e) { return intptr_t(e.getHostCurrentId()); }, 2, 0, 0, nullptr, 0, 0, 5},
    {"hostIdle", [](TestEffectX& e) { return e.hostIdle(), intptr_t(0); }, 3, 0, 0, nullptr, 0, 0, 0},
    {"isInputConnected", [](TestEffectX& e) { return intptr_t(e.isInputConnected(2)); }, 4, 2, 0, nullptr, 0, 1, 0},
    {"isOutputConnected", [](TestEffectX& e) { return intptr_t(e.isOutputConnected(1)); }, 4, 1, 1, nullptr, 0, 1, 0},
    {"requestEvents", [](TestEffectX& e) { return e.requestEvents(1), intptr_t(0); }, 6, 0, 1, nullptr, 0, 0, 0},
    {"getTimeInfo", [](TestEffectX& e) { return asInteger(e.getTimeInfo(0x20)); }, 7, 0, 0x20, nullptr, 0, 0, 5},
    {"sendEventsToHost", [](TestEffectX& e) { return intptr_t(e.sendEventsToHost(mark<AudioEffectEventList>())); }, 8,
     0, 0, marker, 0, 0, 0},
    {"getTempoAt", [](TestEffectX& e) { return intptr_t(e.getTempoAt(960)); }, 10, 0, 960, nullptr, 0, 0, 5},
    {"getHostAutomatableCount", [](TestEffectX& e) { return intptr_t(e.getHostAutomatableCount()); }, 11, 0, 0, nullptr,
     0, 0, 5},
    {"getHostParameterQuantization", [](TestEffectX& e) { return intptr_t(e.getHostParameterQuantization()); }, 12, 0,
     0, nullptr, 0, 0, 5},
    {"announceIoChange", [](TestEffectX& e) { return intptr_t(e.announceIoChange()); }, 13, 0, 0, nullptr, 0, 0, 1},
    {"requestIdle", [](TestEffectX& e) { return intptr_t(e.requestIdle()); }, 14, 0, 0, nullptr, 0, 0, 1},
    {"resizeEditorWindow", [](TestEffectX& e) { return intptr_t(e.resizeEditorWindow(640, 480)); }, 15, 640, 480,
     nullptr, 0, 0, 1},
    {"updateSampleRate", [](TestEffectX& e) { return intptr_t(e.updateSampleRate()); }, 16, 0, 0, nullptr, 0, 44100, 5},
    {"updateBlockSize", [](TestEffectX& e) { return intptr_t(e.updateBlockSize()); }, 17, 0, 0, nullptr, 0, 1024, 5},
    {"getInputLatency", [](TestEffectX& e) { return intptr_t(e.getInputLatency()); }, 18, 0, 0, nullptr, 0, 0, 5},
    {"getOutputLatency", [](TestEffectX& e) { return intptr_t(e.getOutputLatency()); }, 19, 0, 0, nullptr, 0, 0, 5},
    {"getPreviousPlugin", [](TestEffectX& e) { return asInteger(e.getPreviousPlugin()); }, 20, 0, 0, nullptr, 0, 0, 5},
    {"getNextPlugin", [](TestEffectX& e) { return asInteger(e.getNextPlugin()); }, 21, 0, 0, nullptr, 0, 0, 5},
    {"getHostProcessMode", [](TestEffectX& e) { return intptr_t(e.getHostProcessMode()); }, 22, 0, 0, nullptr, 0, 0, 5},
    {"getProcessLevel", [](TestEffectX& e) { return intptr_t(e.getProcessLevel()); }, 23, 0, 0, nullptr, 0, 0, 5},
    {"getAutomationState", [](TestEffectX& e) { return intptr_t(e.getAutomationState()); }, 24, 0, 0, nullptr, 0, 0, 5},
    {"offlineStart", [](TestEffectX& e) { return intptr_t(e.offlineStart(mark<AudioEffectAudioFile>(), 3, 2)); }, 25, 2,
     3, marker, 0, 0, 1},
    {"offlineRead", [](TestEffectX& e) { return intptr_t(e.offlineRead(mark<AudioEffectOfflineTask>(), 7, true)); }, 26,
     1, 7, marker, 0, 0, 1},
    {"offlineWrite", [](TestEffectX& e) { return intptr_t(e.offlineWrite(mark<AudioEffectOfflineTask>(), 7)); }, 27, 0,
     7, marker, 0, 0, 1},
    {"offlineCurrentPass", [](TestEffectX& e) { return intptr_t(e.offlineCurrentPass()); }, 28, 0, 0, nullptr, 0, 0, 1},
    {"offlineCurrentMetaPass", [](TestEffectX& e) { return intptr_t(e.offlineCurrentMetaPass()); }, 29, 0, 0, nullptr,
     0, 0, 1},
    {"setHostOutputSampleRate", [](TestEffectX& e) { return e.setHostOutputSampleRate(48000.0f), intptr_t(0); }, 30, 0,
     0, nullptr, 48000.0f, 0, 0},
    {"getHostOutputArrangement", [](TestEffectX& e) { return asInteger(e.getHostOutputArrangement()); }, 31, 0, 0,
     nullptr, 0, 0, 5},
    {"getHostVendorText", [](TestEffectX& e) { return intptr_t(e.getHostVendorText(mark<char>())); }, 32, 0, 0, marker,
     0, 0, 1},
    {"getHostProductText", [](TestEffectX& e) { return intptr_t(e.getHostProductText(mark<char>())); }, 33, 0, 0,
     marker, 0, 0, 1},
    {"getHostVendorVersion", [](TestEffectX& e) { return intptr_t(e.getHostVendorVersion()); }, 34, 0, 0, nullptr, 0, 0,
     5},
    {"hostVendorRequest", [](TestEffectX& e) { return e.hostVendorRequest(1, 2, marker, 3.0f); }, 35, 1, 2, marker,
     3.0f, 0, 5},
    {"askHostCapability", [](TestEffectX& e) { return intptr_t(e.askHostCapability(mark<char>())); }, 37, 0, 0, marker,
     0, 0, 1},
    {"getHostLanguage", [](TestEffectX& e) { return intptr_t(e.getHostLanguage()); }, 38, 0, 0, nullptr, 0, 0, 5},
    {"openHostWindow", [](TestEffectX& e) { return asInteger(e.openHostWindow(mark<AudioEffectWindow>())); }, 39, 0, 0,
     marker, 0, 0, 5},
    {"closeHostWindow", [](TestEffectX& e) { return intptr_t(e.closeHostWindow(mark<AudioEffectWindow>())); }, 40, 0, 0,
     marker, 0, 0, 1},
    {"getHostDirectory", [](TestEffectX& e) { return asInteger(e.getHostDirectory()); }, 41, 0, 0, nullptr, 0, 0, 5},
    {"refreshHostDisplay", [](TestEffectX& e) { return intptr_t(e.refreshHostDisplay()); }, 42, 0, 0, nullptr, 0, 0, 1},
    {"beginParameterGesture", [](TestEffectX& e) { return intptr_t(e.beginParameterGesture(6)); }, 43, 6, 0, nullptr, 0,
     0, 1},
    {"endParameterGesture", [](TestEffectX& e) { return intptr_t(e.endParameterGesture(6)); }, 44, 6, 0, nullptr, 0, 0,
     1},
    {"openFileSelector", [](TestEffectX& e) { return intptr_t(e.openFileSelector(mark<AudioEffectFileSelector>())); },
     45, 0, 0, marker, 0, 0, 1},
    {"closeFileSelector", [](TestEffectX& e) { return intptr_t(e.closeFileSelector(mark<AudioEffectFileSelector>())); },
     46, 0, 0, marker, 0, 0, 1},
    {"getStateFilePath", [](TestEffectX& e) { return intptr_t(e.getStateFilePath(mark<char>())); }, 48, 0, 0, marker, 0,
     0, 1},
    {"getHostInputArrangement", [](TestEffectX& e) { return asInteger(e.getHostInputArrangement()); }, 49, 0, 0,
     nullptr, 0, 0, 5},
};

TEST(AudioEffectHost, EachRequestPassesItsArgumentsAndMapsTheAnswer)
{
    for (const HostRequest& request : requests)
    {
        SCOPED_TRACE(request.name);
        // Built without a callback, so the operation has to manage with no host to call.
        TestEffectX alone;
        EXPECT_EQ(request.call(alone), request.withoutHost);

        // A host that answers 0 to everything gives the results of no host.
        CountingHost::reset(0);
        TestEffectX silent(&CountingHost::callback);
        EXPECT_EQ(request.call(silent), request.withoutHost);

        CountingHost::reset(5);
        // A new effect for each answer, because some operations keep what they get:
        // updateSampleRate would store 5 as the rate, and a later fallback would no longer be
        // 44100.
        TestEffectX hosted(&CountingHost::callback);
        EXPECT_EQ(request.call(hosted), request.answeringFive);
        // Building the effect comes after the reset too, so a call made there would be counted as
        // well as a second one from the operation. ASSERT also protects the access to element 0.
        ASSERT_EQ(CountingHost::calls().size(), 1u);
        const vsttest::HostCall& call = CountingHost::calls()[0];
        EXPECT_EQ(call.code, request.code);
        EXPECT_EQ(call.index, request.index);
        EXPECT_EQ(call.value, request.value);
        EXPECT_EQ(call.pointer, request.pointer);
        EXPECT_EQ(call.floatValue, request.floatValue);
    }
}

TEST(AudioEffectHost, AnswersThatAreNoValueLeaveTheEffectAlone)
{
    // Only an answer of exactly 1 means the host took the events.
    CountingHost::reset(1);
    TestEffectX effect(&CountingHost::callback);
    // A null list is not refused, unlike the null records further down: the host's answer decides
    // the result.
    EXPECT_TRUE(effect.sendEventsToHost(nullptr));

    // Rate and block size follow only a positive answer.
    for (intptr_t answer : {intptr_t(0), intptr_t(-8)})
    {
        CountingHost::reset(answer);
        // The same effect is asked in both turns and still reports 44100 and 1024, so neither 0
        // nor -8 was stored.
        EXPECT_EQ(effect.updateSampleRate(), 44100.0);
        EXPECT_EQ(effect.updateBlockSize(), 1024);
    }
    CountingHost::reset(96000);
    // A positive answer is returned and also stored, as getSampleRate shows.
    EXPECT_EQ(effect.updateSampleRate(), 96000.0);
    EXPECT_EQ(effect.getSampleRate(), 96000.0f);

    // Null records are refused without asking.
    CountingHost::reset(1);
    // The host would answer 1 here, so an operation that did ask would return true and also leave
    // an entry in the empty call list.
    EXPECT_FALSE(effect.openFileSelector(nullptr));
    EXPECT_FALSE(effect.closeFileSelector(nullptr));
    EXPECT_FALSE(effect.getStateFilePath(nullptr));
    EXPECT_TRUE(CountingHost::calls().empty());

    // Block size comes first and rate second. Both differ from the current 1024 and 96000 and from
    // each other, so a missed or exchanged value shows.
    effect.setBlockSizeAndSampleRate(512, 22050.0f);
    EXPECT_EQ(effect.getBlockSize(), 512);
    EXPECT_EQ(effect.getSampleRate(), 22050.0f);
}

}  // namespace
