// The sampler's parameter proxies: ranges by tag, the write road into the
// engine (host first, undo copy of the zone range, zone write, editor told),
// the host's echo, clamping and muting, semitone entry of the modulation
// amounts, and a proxy without a selected zone.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/text/fstring.h"
#include "editor/params/vstsamplerparameter.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/vstsample.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/componentbase.h"
#include "platform/audiounit/componentregistry.h"

namespace
{

// What the engine and the editor were asked, in order.
struct ParamProxyCall
{
    std::string what;  // "automated", "set", "edit", "edited", "changed", "begin", "end"
    int32_t index;
    float value;
    // For "edit": the clipboard's undo slot at the time (-1: no copy).
    int32_t snapshotSlot = -1;
    // For "set": the index the sampler was reporting to the host meanwhile.
    bool duringReport = false;
};

class ParamProxyEditor : public IVsEditor
{
public:
    explicit ParamProxyEditor(std::vector<ParamProxyCall>& log) : log(log) {}
    int32_t getEditorState() const override { return 2; }
    void setEditorState(int32_t) override {}
    void update(int32_t) override {}
    bool setBusy(bool on) override
    {
        const bool previous = busy;
        busy = on;
        return previous;
    }
    bool isBusy() const override { return busy; }
    void parameterChanged(int32_t id, float value, float, bool) override { log.push_back({"changed", id, value}); }
    void parameterEdited(int32_t tag, float value) override
    {
        log.push_back({"edited", tag, value});
        // The editor refreshes the proxy it was told about: that must not
        // write a second time.
        if (echo)
            echo->setNormalized(1.0f - value);
    }

    std::vector<ParamProxyCall>& log;
    bool busy = false;
    UValue* echo = nullptr;
};

// The sampler opened as a music device, so the host's echo of a reported
// parameter really comes back into setParameter.
class ParamProxySampler : public VstSampler
{
public:
    // The global parameters and the first channel's zone parameters.
    static constexpr int32_t kParameterCount = 128 + 237;

    explicit ParamProxySampler(ComponentInstance instance) : VstSampler(instance, 1, kParameterCount) {}
    ~ParamProxySampler() override { destroyEngine(); }

    IVsEditor* getEditorInterface() override { return editor; }
    void setParameterAutomated(int32_t index, float value) override
    {
        log.push_back({"automated", index, value});
        reporting = index;
        VstSampler::setParameterAutomated(index, value);
        reporting = -1;
    }
    void setParameter(int32_t index, float value) override
    {
        ParamProxyCall call{"set", index, value};
        call.duringReport = index == reporting;
        log.push_back(call);
        VstSampler::setParameter(index, value);
    }
    void setEditSampleParameter(int32_t id, float value, bool fromEditorOnly) override
    {
        ParamProxyCall call{"edit", id, value};
        VstSamplerClipboard* board = getClipboard();
        call.snapshotSlot = board ? board->getSnapshotSlot() : -1;
        log.push_back(call);
        VstSampler::setEditSampleParameter(id, value, fromEditorOnly);
    }
    // As the product converts zone text: here a key or percentage number
    // out of 127, written into the edited zones; anything else is refused.
    bool textToParameter(int32_t index, const char* text) override
    {
        float number = 0.0f;
        if (index < 128 || !text || std::sscanf(text, "%f", &number) != 1)
            return false;
        setEditSampleParameter(index - 128, number / 127.0f, false);
        return true;
    }
    bool beginEdit(int32_t index) override
    {
        log.push_back({"begin", index, 0.0f});
        return VstSampler::beginEdit(index);
    }
    bool endEdit(int32_t index) override
    {
        log.push_back({"end", index, 0.0f});
        return VstSampler::endEdit(index);
    }

    std::vector<ParamProxyCall> log;
    IVsEditor* editor = nullptr;
    int32_t reporting = -1;
};

// Counts the change notices of a value (made synchronous by the fixture).
class ParamProxyListener : public CmObject
{
public:
    void update(CmObject*, int32_t message) override { notices += message == UValue::kChanged ? 1 : 0; }
    int32_t notices = 0;
};

// A started sampler with two zones in its first program: `edited` is the
// zone selected for editing, `other` is not selected. Select-edit is on, so
// writes reach only `edited`.
class SamplerParameterProxy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ComponentDescription description{kAudioUnitType_MusicDevice, fourCharCode("SmPx"), fourCharCode("Orvt"),
                                               0, 0};
        component = RegisterComponent(description, "parameter proxies", &ComponentEntryPoint<ParamProxySampler>);
        ASSERT_EQ(OpenAComponent(component, &instance), noErr);
        sampler = static_cast<ParamProxySampler*>(GetComponentInstanceStorage(instance));
        ASSERT_EQ(AudioUnitInitialize(instance), noErr);
        sampler->editor = &editor;
        VstSamplerPatch* program = sampler->getProgramPatch(0);
        ASSERT_NE(program, nullptr);
        edited = addZone(program, 36, 47);
        other = addZone(program, 48, 59);
        sampler->setSelectedZonesOnly(true);
        sampler->setSelectedSample(edited);
        ASSERT_EQ(sampler->getCurrentPatch(), program);
        sampler->log.clear();
    }
    void TearDown() override
    {
        for (CmObject* proxy : proxies)
            proxy->release();
        if (!instance)
            return;
        const std::string group = sampler->getSettingsGroupName() ? sampler->getSettingsGroupName() : "";
        EXPECT_EQ(CloseComponent(instance), noErr);
        UnregisterComponent(component);
        if (!group.empty())
            FDefaultPool::get()->removeGroup(group.c_str(), 0);
    }

    VstSample* addZone(VstSamplerPatch* patch, int32_t low, int32_t high)
    {
        VstSample* zone = sampler->getSamplesPool()->createSample(patch);
        zone->setRange(KeyVelocityRange(low, high, 0, 127));
        patch->addSample(zone);
        return zone;
    }
    // The proxy the editor would make; released by the fixture.
    VstSamplerParameter* proxy(int32_t tag)
    {
        VstSamplerParameter* made = VstSamplerParameter::make(sampler, tag);
        made->setSyncNotify(true);
        made->addDependent(&listener);
        proxies.push_back(made);
        return made;
    }
    std::string text(UValue* value)
    {
        FString out;
        value->toString(out);
        return out.text() ? out.text() : "";
    }
    std::vector<std::string> calls() const
    {
        std::vector<std::string> names;
        for (const ParamProxyCall& call : sampler->log)
            names.push_back(call.what + " " + std::to_string(call.index));
        return names;
    }

    Component component = nullptr;
    ComponentInstance instance = nullptr;
    ParamProxySampler* sampler = nullptr;
    std::vector<ParamProxyCall> editorLog;
    ParamProxyEditor editor{editorLog};
    ParamProxyListener listener;
    std::vector<CmObject*> proxies;
    VstSample* edited = nullptr;
    VstSample* other = nullptr;
};

TEST_F(SamplerParameterProxy, TheConstructorAppliesTheRangeOfTheTag)
{
    const std::vector<std::string> waveforms = {"Sine",    "Triangle", "Pulse",       "Sawtooth", "SawPulse",
                                                "Pulse15", "Pulse30",  "SineComplex", "Log Pos",  "Log Neg"};
    const std::vector<std::string> releaseModes = {
        "No Mode", "NoteOff Env. at current Pos.", "NoteOn Env. at Sustain", "NoteOff Velocity", "Current Amplitude",
        "Decay"};
    const struct
    {
        int32_t tag;
        int32_t steps;
        int32_t defaultSteps;
        bool wheelSteps;
        bool amount;
        const std::vector<std::string>* choices;
    } cases[] = {
        {0, 32768, 16384, false, false, nullptr},   {2, 32768, 0, false, false, nullptr},
        {128, 32768, 16384, true, false, nullptr},  {129, 128, 64, false, false, nullptr},
        {144, 22, 11, false, false, nullptr},       {145, 200, 100, true, false, nullptr},
        {146, 300, 0, true, false, nullptr},        {147, 127, 36, false, false, nullptr},
        {150, 32768, 16384, false, false, nullptr}, {155, 9, 4, false, false, &waveforms},
        {159, 9, 4, false, false, &waveforms},      {160, 20000, 10000, false, true, nullptr},
        {171, 20000, 10000, false, true, nullptr},  {172, 100, 0, false, false, nullptr},
        {195, 100, 100, false, false, nullptr},     {203, 127, 127, false, false, nullptr},
        {360, 5, 2, false, false, &releaseModes},   {361, 32768, 16384, false, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag);
        VstSamplerParameter* value = proxy(c.tag);
        EXPECT_EQ(value->getTag(), c.tag);
        EXPECT_EQ(value->getMax(), c.steps);
        int32_t defaultSteps = -1;
        EXPECT_TRUE(value->getDefault(defaultSteps));
        EXPECT_EQ(defaultSteps, c.defaultSteps);
        EXPECT_EQ(value->isUnitStepping(), c.wheelSteps);
        EXPECT_EQ(dynamic_cast<VstAmountParameter*>(value) != nullptr, c.amount);
        // Both classes answer to the one name.
        EXPECT_STREQ(value->getClassName(), "VstSamplerParameter");
        EXPECT_TRUE(value->isKindOf("VSTParameterProxy"));
        if (!c.choices)
        {
            EXPECT_EQ(value->getChoiceCount(), 0);
            continue;
        }
        ASSERT_EQ(value->getChoiceCount(), int32_t(c.choices->size()));
        // Each state shows its text once the zone holds it.
        for (int32_t state = 0; state <= c.steps; ++state)
        {
            value->setValue(state);
            EXPECT_EQ(value->getValue(), state);
            EXPECT_EQ(text(value), (*c.choices)[size_t(state)]);
        }
    }
}

TEST_F(SamplerParameterProxy, AZoneWriteTellsTheHostKeepsTheRangesUndoCopyAndTellsTheEditor)
{
    const float otherNoteLow = other->getParameter(76);
    const float otherCutoff = other->getParameter(7);
    const struct
    {
        int32_t tag;
        float value;
        bool undoCopy;
    } cases[] = {{135, 0.25f, false}, {204, 40.0f / 127.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag);
        sampler->log.clear();
        editorLog.clear();
        VstSamplerClipboard* board = sampler->getClipboard();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->getSnapshotSlot(), -1) << "no copy before the edit";
        const float before = edited->getParameter(uint32_t(c.tag - 128));

        VstSamplerParameter* value = proxy(c.tag);
        value->setNormalized(c.value);

        // Host first; its echo arrives while the sampler reports and is
        // ignored; then the zone write, which reports the channel's
        // parameter itself.
        const std::vector<std::string> expected = {
            "automated " + std::to_string(c.tag), "set " + std::to_string(c.tag), "edit " + std::to_string(c.tag - 128),
            "automated " + std::to_string(c.tag), "set " + std::to_string(c.tag)};
        EXPECT_EQ(calls(), expected);
        ASSERT_EQ(sampler->log.size(), expected.size());
        EXPECT_TRUE(sampler->log[1].duringReport);
        EXPECT_TRUE(sampler->log[4].duringReport);
        EXPECT_EQ(sampler->log[2].value, c.value);
        EXPECT_EQ(sampler->log[2].snapshotSlot, c.undoCopy ? 0 : -1);
        if (c.undoCopy)
        {
            // The copy holds the program as it was before the write.
            VstSamplerPatch* snapshot = board->getSnapshot();
            ASSERT_NE(snapshot, nullptr);
            ASSERT_EQ(snapshot->getSampleCount(), 2);
            EXPECT_EQ(snapshot->getSample(0)->getParameter(76), before);
        }
        // The editor heard the write once and nothing of the echo.
        ASSERT_EQ(editorLog.size(), 1u);
        EXPECT_EQ(editorLog[0].what, "edited");
        EXPECT_EQ(editorLog[0].index, c.tag);
        EXPECT_EQ(editorLog[0].value, c.value);

        EXPECT_NEAR(value->getNormalized(), c.value, 1e-6);
        EXPECT_EQ(value->getCachedValue(), value->getNormalized());
        EXPECT_EQ(listener.notices, 1);
        listener.notices = 0;
        // Select-edit: the unselected zone kept its values, so the echo
        // (which writes every zone of the program) changed nothing.
        EXPECT_EQ(other->getParameter(76), otherNoteLow);
        EXPECT_EQ(other->getParameter(7), otherCutoff);
    }
}

TEST_F(SamplerParameterProxy, GlobalAndUnknownTagsAndTheEditorsEchoWriteOnce)
{
    // A global parameter goes to the plug-in and never to a zone.
    VstSamplerParameter* volume = proxy(0);
    volume->setNormalized(0.3f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"automated 0", "set 0", "set 0"}));
    EXPECT_FLOAT_EQ(sampler->getParameter(0), 0.3f);
    EXPECT_FLOAT_EQ(volume->getNormalized(), 0.3f);
    // The sampler's own setter tells the editor; the proxy adds nothing.
    ASSERT_EQ(editorLog.size(), 1u);
    EXPECT_EQ(editorLog[0].what, "changed");
    EXPECT_EQ(editorLog[0].index, 0);

    // Past the last zone parameter: the host hears it, nothing else.
    const float cutoff = edited->getParameter(7);
    sampler->log.clear();
    editorLog.clear();
    VstSamplerParameter* beyond = proxy(128 + 238);
    beyond->setNormalized(0.4f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"automated 366", "set 366"}));
    EXPECT_TRUE(sampler->log[1].duringReport);
    EXPECT_TRUE(editorLog.empty());
    EXPECT_EQ(edited->getParameter(7), cutoff);

    // The editor refreshing the proxy while it writes does not write again.
    sampler->log.clear();
    editorLog.clear();
    VstSamplerParameter* resonance = proxy(136);
    editor.echo = resonance;
    resonance->setNormalized(0.75f);
    editor.echo = nullptr;
    int32_t zoneWrites = 0;
    for (const ParamProxyCall& call : sampler->log)
        zoneWrites += call.what == "edit" ? 1 : 0;
    EXPECT_EQ(zoneWrites, 1);
    ASSERT_EQ(editorLog.size(), 1u);
    EXPECT_FLOAT_EQ(edited->getParameter(8), 0.75f);
    EXPECT_FLOAT_EQ(resonance->getCachedValue(), 0.75f);
}

TEST_F(SamplerParameterProxy, ValuesAreClampedSameValuesAndMutedProxiesWriteNothing)
{
    VstSamplerParameter* cutoff = proxy(135);
    const struct
    {
        float set;
        float stored;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set);
        cutoff->setNormalized(c.set);
        EXPECT_EQ(cutoff->getCachedValue(), c.stored);
        EXPECT_FLOAT_EQ(edited->getParameter(7), c.stored);
    }

    // The value it already has: no write, no notice.
    sampler->log.clear();
    editorLog.clear();
    listener.notices = 0;
    cutoff->setNormalized(0.5f);
    cutoff->setNormalized(0.5f);
    EXPECT_TRUE(sampler->log.empty());
    EXPECT_TRUE(editorLog.empty());
    EXPECT_EQ(listener.notices, 0);

    // Muted: only the cached value moves.
    cutoff->setNotifying(false);
    cutoff->setNormalized(0.2f);
    EXPECT_TRUE(sampler->log.empty());
    EXPECT_TRUE(editorLog.empty());
    EXPECT_EQ(listener.notices, 0);
    EXPECT_EQ(cutoff->getCachedValue(), 0.2f);
    EXPECT_EQ(cutoff->getValue(), 20);
    EXPECT_FLOAT_EQ(edited->getParameter(7), 0.5f);
    cutoff->setNotifying(true);
}

TEST_F(SamplerParameterProxy, TypedTextKeepsTheRangesUndoCopyFirstAndTellsTheEditorWhenTaken)
{
    VstSamplerClipboard* board = sampler->getClipboard();
    ASSERT_NE(board, nullptr);
    const float keyBefore = edited->getParameter(76);
    const struct
    {
        int32_t tag;
        const char* typed;
        bool taken;
        int32_t undoSlot;
    } cases[] = {{135, "50", true, -1}, {204, "40", true, 0}, {205, "wide", false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        sampler->log.clear();
        editorLog.clear();
        VstSamplerParameter* value = proxy(c.tag);
        value->fromString(c.typed);
        EXPECT_EQ(board->getSnapshotSlot(), c.undoSlot);
        if (!c.taken)
        {
            EXPECT_TRUE(sampler->log.empty());
            EXPECT_TRUE(editorLog.empty()) << "a refused text is no edit";
            continue;
        }
        ASSERT_FALSE(sampler->log.empty());
        EXPECT_EQ(sampler->log[0].what, "edit");
        // The copy was there before the text was converted and written.
        EXPECT_EQ(sampler->log[0].snapshotSlot, c.undoSlot);
        ASSERT_EQ(editorLog.size(), 1u);
        EXPECT_EQ(editorLog[0].what, "edited");
        EXPECT_EQ(editorLog[0].index, c.tag);
        EXPECT_FLOAT_EQ(editorLog[0].value, value->getNormalized());
        EXPECT_EQ(value->getCachedValue(), value->getNormalized());
        if (c.undoSlot < 0)
            continue;
        // Undo gets the key the zone had before the text.
        ASSERT_NE(board->getSnapshot(), nullptr);
        EXPECT_EQ(board->getSnapshot()->getSample(0)->getParameter(76), keyBefore);
        EXPECT_NE(edited->getParameter(76), keyBefore);
    }
}

TEST_F(SamplerParameterProxy, SteppersAreBracketedAsAHostGesture)
{
    VstSamplerParameter* pan = proxy(129);
    pan->setValue(64);
    sampler->log.clear();
    pan->increment();
    EXPECT_EQ(calls(), (std::vector<std::string>{"begin 129", "automated 129", "set 129", "edit 1", "automated 129",
                                                 "set 129", "end 129"}));
    EXPECT_EQ(pan->getValue(), 65);
    sampler->log.clear();
    pan->decrement();
    pan->decrement();
    EXPECT_EQ(pan->getValue(), 63);
    EXPECT_EQ(sampler->log.front().what, "begin");
    EXPECT_EQ(sampler->log.back().what, "end");
}

TEST_F(SamplerParameterProxy, AmountsTakeSemitonesStraightIntoTheZone)
{
    VstSamplerParameter* made = proxy(160);
    auto* amount = dynamic_cast<VstAmountParameter*>(made);
    ASSERT_NE(amount, nullptr);
    // Off: the text is the plain proxy's.
    amount->setNormalized(0.25f);
    VstSamplerParameter* plain = new VstSamplerParameter(sampler, 160);
    EXPECT_EQ(text(amount), text(plain));
    plain->release();

    amount->showAsAmount = true;
    const struct
    {
        const char* typed;
        float stored;
        const char* shown;
    } cases[] = {{"-15", 0.0f, "-12.0"}, {"3", 0.625f, "3.0"},   {"-3", 0.375f, "-3.0"},
                 {"20", 1.0f, "12.0"},   {"loud", 1.0f, "12.0"}, {"nan", 1.0f, "12.0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        sampler->log.clear();
        editorLog.clear();
        listener.notices = 0;
        amount->fromString(c.typed);
        EXPECT_FLOAT_EQ(edited->getParameter(32), c.stored);
        EXPECT_FLOAT_EQ(amount->getCachedValue(), c.stored);
        EXPECT_EQ(text(amount), c.shown);
        // Neither the proxy's own host report nor the editor: only the
        // zone write, which reports the channel's parameter itself.
        EXPECT_TRUE(editorLog.empty());
        if (sampler->log.empty())
            continue;  // text that reads as no number
        EXPECT_EQ(calls(), (std::vector<std::string>{"edit 32", "automated 160", "set 160"}));
        EXPECT_EQ(listener.notices, 1);
    }

    // A copy keeps the semitone face.
    CmObject* copy = amount->clone();
    auto* copied = dynamic_cast<VstAmountParameter*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->showAsAmount);
    EXPECT_STREQ(copied->getClassName(), "VstSamplerParameter");
    copy->release();
}

TEST_F(SamplerParameterProxy, WithoutASelectedZoneZoneProxiesReadZeroAndWriteNoZone)
{
    sampler->setSelectedSample(nullptr);
    ASSERT_EQ(sampler->getSelectedSample(), nullptr);
    const float editedCutoff = edited->getParameter(7);
    const float otherCutoff = other->getParameter(7);
    const float otherKey = other->getParameter(76);

    VstSamplerParameter* cutoff = proxy(135);
    EXPECT_EQ(cutoff->getNormalized(), 0.0f);
    EXPECT_EQ(cutoff->getValue(), 0);
    cutoff->setNormalized(0.9f);
    VstSamplerParameter* noteLow = proxy(204);
    noteLow->setNormalized(0.9f);
    auto* amount = dynamic_cast<VstAmountParameter*>(proxy(161));
    ASSERT_NE(amount, nullptr);
    amount->showAsAmount = true;
    amount->fromString("6");

    EXPECT_EQ(edited->getParameter(7), editedCutoff);
    EXPECT_EQ(other->getParameter(7), otherCutoff);
    EXPECT_EQ(other->getParameter(76), otherKey);
    EXPECT_EQ(cutoff->getCachedValue(), 0.0f);
    EXPECT_EQ(amount->getCachedValue(), 0.0f);
    EXPECT_EQ(text(amount), "-12.0");
}

}  // namespace
