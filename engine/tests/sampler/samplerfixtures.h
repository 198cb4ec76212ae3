#pragma once
// A sampler with its engine for the engine tests: a scriptable host (time
// record, process level), a recording editor, and helpers that fill program
// slots with zones.

#include <cstring>
#include <string>
#include <vector>

#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"
#include "plugin/system/uptime.h"

namespace samplertest
{

// Records every notification, in order.
class RecordingEditor : public IVsEditor
{
public:
    struct Change
    {
        int32_t id;
        float value;
        float rawValue;
        bool fromEditorOnly;
    };
    int32_t getEditorState() const override { return 0; }
    void setEditorState(int32_t) override {}
    void update(int32_t code) override { updates.push_back(code); }
    bool setBusy(bool on) override
    {
        const bool previous = busy;
        busy = on;
        return previous;
    }
    bool isBusy() const override { return busy; }
    void parameterChanged(int32_t id, float value, float rawValue, bool fromEditorOnly) override
    {
        parameters.push_back({id, value, rawValue, fromEditorOnly});
    }
    void programWillChange() override { ++programWillChangeCalls; }
    int32_t count(int32_t code) const
    {
        int32_t n = 0;
        for (int32_t seen : updates)
            n += seen == code ? 1 : 0;
        return n;
    }

    std::vector<int32_t> updates;
    std::vector<Change> parameters;
    int32_t programWillChangeCalls = 0;
    bool busy = false;
};

// A one-event MIDI list as the host hands it over.
struct OneEvent
{
    OneEvent(uint8_t status, uint8_t data1, uint8_t data2)
    {
        event.midiData[0] = status;
        event.midiData[1] = data1;
        event.midiData[2] = data2;
        list.numEvents = 1;
        list.events = pointers;
    }
    OneEvent(const OneEvent&) = delete;
    OneEvent& operator=(const OneEvent&) = delete;
    MidiEvent event;
    MidiEvent* pointers[1] = {&event};
    MidiEventList list;
};

// The engine as a host sees it, with what a test scripts: the host's time
// record and process level, and an optional editor.
class EngineSampler : public VstSampler
{
public:
    EngineSampler() : VstSampler(nullptr, 1, 0) { setNumOutputs(2); }
    ~EngineSampler() override { destroyEngine(); }

    IVsEditor* getEditorInterface() override { return editorInterface; }
    HostTimeInfo* getHostTiming(int32_t mask) override
    {
        return scriptedHostTime ? &hostTimeRecord : VstSampler::getHostTiming(mask);
    }
    int32_t getCallingThreadLevel() override { return level; }
    void setParameterAutomated(int32_t index, float value) override
    {
        automated.push_back({index, value});
        VstSampler::setParameterAutomated(index, value);
    }

    using VstSampler::createEngine;
    using VstSampler::destroyEngine;
    // Whether the last host state handed out is still held.
    bool holdsStateChunk() const { return chunkStream != nullptr; }
    // The bus counts the engine reports, as stored settings would set them.
    void setOutputCounts(int32_t mono, int32_t stereo, int32_t surround)
    {
        monoOutputs = mono;
        stereoOutputs = stereo;
        surroundOutputs = surround;
    }

    // Adds a zone (no file) over keys low..high to patch.
    VstSample* addZone(VstSamplerPatch* patch, int32_t low, int32_t high)
    {
        VstSample* zone = getSamplesPool()->createSample(patch);
        zone->setRange(KeyVelocityRange(low, high, 0, 127));
        patch->addSample(zone);
        return zone;
    }
    // A zone on the sample file at path, over every key.
    VstSample* addFileZone(VstSamplerPatch* patch, const std::string& path)
    {
        VstSample* zone = getSamplesPool()->createSample(patch);
        const VstPath file(path.c_str());
        zone->setSampleFile(&file);
        zone->setRange(KeyVelocityRange(0, 127, 0, 127));
        patch->addSample(zone);
        return zone;
    }

    // Opened at blockSize, program 0 holding one zone over every key on the
    // sample file at path.
    void openWithFileZone(const std::string& path, int32_t blockSize)
    {
        open();
        setBlockSize(blockSize);
        addFileZone(getProgramPatch(0), path);
        patchChanged(getProgramPatch(0), true);
    }

    struct Automation
    {
        int32_t id;
        float value;
    };
    std::vector<Automation> automated;
    IVsEditor* editorInterface = nullptr;
    // Off: the adaptor asks the (absent) host itself.
    bool scriptedHostTime = true;
    HostTimeInfo hostTimeRecord;
    int32_t level = 0;
};

// Installs, for its scope, a clock for the engine's load meter on which
// every read moves time on by costPerVoice nanoseconds per voice sounding
// in engine: a block's measured time is that cost times the voices sounding
// when it starts. One at a time.
class VoiceCostClock
{
public:
    VoiceCostClock(const VstSampler* engine, double costPerVoice) : previous(setUptimeSource(&read))
    {
        watched = engine;
        cost = costPerVoice;
    }
    ~VoiceCostClock()
    {
        setUptimeSource(previous);
        watched = nullptr;
    }
    VoiceCostClock(const VoiceCostClock&) = delete;
    VoiceCostClock& operator=(const VoiceCostClock&) = delete;
    void setCostPerVoice(double costPerVoice) { cost = costPerVoice; }

private:
    static double read()
    {
        const double time = now;
        if (watched && watched->getVoices())
            now += cost * double(watched->getVoices()->activeCount);
        return time;
    }
    static inline const VstSampler* watched = nullptr;
    static inline double now = 0.0;
    static inline double cost = 0.0;
    UptimeSource previous;
};

}  // namespace samplertest
