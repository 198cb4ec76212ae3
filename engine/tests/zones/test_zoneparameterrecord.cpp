// Every zone parameter id held against a committed record
// (engine/tests/data/zones/): its name and label; what each of a range of
// values set into a zone reads back as, shows as text and changes elsewhere
// in the zone; what typed texts parse to; the envelope curves; and what the
// sampler makes of the id when it reaches the zones of a program (from the
// host, as an absolute and as a relative multi-zone edit). Any change of a
// zone parameter's behaviour shows as a changed line of the record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonedigest.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleparameters.h"
#include "testsupport/recordfile.h"

// A namespace of its own: the helpers share a unity batch with other tests.
namespace zoneparameterrecord
{

// Ids past the last parameter are recorded too: they must stay without one.
constexpr uint32_t kRecordedIds = VstSampleParameters::kParameterCount + 2;
// The host's index of the first channel's zone parameter 0.
constexpr int32_t kFirstZoneHostIndex = 128;

std::string recordPath(const char* name)
{
    return std::string(ORV_SOURCE_DIR) + "/engine/tests/data/zones/" + name;
}

using orvtest::recordNumber;
using orvtest::recordText;

// A parameter block that answers for a program and an output configuration
// the way a zone does, and counts the kernel-row updates it is asked for.
class RecordedZone : public VstSampleParameters
{
public:
    int32_t outputs = 0;
    bool grouped = false;
    int32_t groupVoices = 16;
    int32_t kernelRowUpdates = 0;

protected:
    void updateKernelRow() override { ++kernelRowUpdates; }
    int32_t getSamplerOutputCount() const override { return outputs; }
    bool getGroupVoiceCount(int32_t* count) const override
    {
        if (grouped)
            *count = groupVoices;
        return grouped;
    }
    void setGroupVoiceCount(int32_t count) override
    {
        if (grouped)
            groupVoices = count;
    }
};

// The two blocks each value is set into: a bare block as made, and one as
// a zone of a program: six outputs, a voice group, LFO 1 synced, a row on
// Mod Values 3 and 6 aimed at pitch, "Note Off" as the first play-if, and
// an amplitude envelope of ten points sustaining at its eighth.
void prepare(RecordedZone& zone, bool asProgramZone)
{
    if (!asProgramZone)
        return;
    zone.outputs = 6;
    zone.grouped = true;
    zone.lfoSync[0] = 1.0f;
    zone.setRow(2, VstSampleParameters::kSourceFirstModValue + 2, 0.3f, VstSampleParameters::kSourceFirstModValue + 5,
                0.8f, VstSampleParameters::kDestinationPitch);
    zone.playIf[0] = VstSampleParameters::kPlayIfNoteOff;
    while (zone.env2.pointCount < 10)
        zone.env2.insertPoint(1);
    zone.env2.setSustainIndex(7);
    zone.env2.normalize();
    zone.kernelRowUpdates = 0;
}

std::string textOf(const VstSampleParameters& zone, uint32_t id)
{
    char text[64] = {};
    zone.getParameterText(id, text);
    return recordText(text);
}

const float kProbes[] = {-0.5f, 0.0f,   1e-8f, 0.1f, 0.25f, 0.4999f,
                         0.5f,  0.503f, 0.75f, 1.0f, 1.5f,  std::numeric_limits<float>::quiet_NaN()};

const char* const kTypedTexts[] = {"",    "x",   "0",   "1",    "-1",  "3",    "-5",   "12",   "-12.5", "50",
                                   "64",  "100", "127", "128",  "200", "-200", "1000", "0.25", "2.5",   "1e30",
                                   "inf", "nan", "C3",  "C#-2", "G8",  "-6",   "L 20", "<C>"};

// Per id: the name, label and envelope curves; per block, the new value and
// text, then for each probe value set the value read back and its text,
// and one digest of the blocks after all the probes; then the typed texts'
// answers and parsed values (one "all" when every text gives the same).
std::vector<std::string> zoneLines()
{
    std::vector<std::string> lines;
    for (uint32_t id = 0; id < kRecordedIds; ++id)
    {
        const std::string number = std::to_string(id);
        {
            RecordedZone zone;
            char name[64] = {}, label[64] = {};
            zone.getParameterName(id, name);
            zone.getParameterLabel(id, label);
            lines.push_back(number + " name " + recordText(name) + " label " + recordText(label) + " curves " +
                            recordNumber(VstSampleParameters::toEnvelopeValue(id, 0.3)) + " " +
                            recordNumber(VstSampleParameters::fromEnvelopeValue(id, 0.3)));
        }
        for (const bool asProgramZone : {false, true})
        {
            std::string line = number + (asProgramZone ? " zone" : " block");
            RecordedZone made;
            prepare(made, asProgramZone);
            line += " new " + recordNumber(made.getParameter(id)) + " " + textOf(made, id) + " set";
            zonetest::ZoneDigest digest;
            for (const float probe : kProbes)
            {
                RecordedZone zone;
                prepare(zone, asProgramZone);
                zone.setParameter(id, probe);
                line += " | " + recordNumber(zone.getParameter(id)) + " " + textOf(zone, id);
                digest.addZone(zone);
                digest.add(zone.kernelRowUpdates);
                digest.add(zone.groupVoices);
            }
            lines.push_back(line + " # " + digest.text());
        }
        const VstSampleParameters zone;
        std::vector<std::string> answers;
        for (const char* text : kTypedTexts)
        {
            float out = -7.0f;
            const bool taken = zone.parameterFromText(id, text, &out);
            answers.push_back(std::string(taken ? "1 " : "0 ") + recordNumber(out));
        }
        std::string parsed = number + " parse";
        if (std::count(answers.begin(), answers.end(), answers[0]) == std::ptrdiff_t(answers.size()))
            parsed += " all " + answers[0];
        else
            for (size_t i = 0; i < answers.size(); ++i)
                parsed += " " + recordText(kTypedTexts[i]) + " " + answers[i];
        float untouched = -7.0f;
        parsed += std::string(" null ") + (zone.parameterFromText(id, nullptr, &untouched) ? "1 " : "0 ") +
                  recordNumber(untouched) + (zone.parameterFromText(id, "1", nullptr) ? " 1" : " 0");
        lines.push_back(parsed);
    }
    return lines;
}

// The sampler with one program whose zones each case makes anew: three
// zones on key 60 (few table cells to fill), the first selected for
// editing, every zone edited (not only the selected ones).
class ProgramEdits
{
public:
    ProgramEdits()
    {
        sampler.editorInterface = &editor;
        sampler.createEngine();
        program = sampler.getProgramPatch(0);
    }
    // The three zones start at 0.5, 0.2 and 0.8 of id (as far as id takes
    // them); the first is the zone selected for editing.
    void start(uint32_t id)
    {
        program->removeAllSamples(false);
        zones.clear();
        const float values[] = {0.5f, 0.2f, 0.8f};
        for (const float value : values)
        {
            zones.push_back(sampler.addZone(program, 60, 60));
            zones.back()->setParameter(id, value);
        }
        sampler.patchChanged(program, true);
        sampler.setSelectedSample(zones[0]);
        sampler.setRelativeEditMode(false);
        sampler.setSelectedZonesOnly(false);
        sampler.automated.clear();
        editor.parameters.clear();
    }
    // Each zone's value and one digest of the three, what the host and the
    // editor were told and how many zones the channel's table lists at a few
    // keys and velocities.
    std::string outcome(uint32_t id)
    {
        std::string text;
        zonetest::ZoneDigest digest;
        for (VstSample* zone : zones)
        {
            text += " " + recordNumber(zone->getParameter(id));
            digest.addZone(*zone);
        }
        text += " # " + digest.text();
        for (const samplertest::EngineSampler::Automation& automation : sampler.automated)
            text += " host " + std::to_string(automation.id) + "=" + recordNumber(automation.value);
        for (const samplertest::RecordingEditor::Change& change : editor.parameters)
            text += " editor " + std::to_string(change.id) + "=" + recordNumber(change.value);
        text += " map ";
        VstSamplerChannel* channel = sampler.getVoices()->getChannel();
        for (const int32_t key : {0, 25, 60, 101, 127})
            for (const int32_t velocity : {1, 64, 127})
            {
                int32_t listed = 0;
                for (const ZoneListNode* node = channel->getList(key, velocity); node; node = node->next)
                    listed += node->zone ? 1 : 0;
                text += std::to_string(listed);
            }
        return text;
    }

    samplertest::EngineSampler sampler;
    samplertest::RecordingEditor editor;
    VstSamplerPatch* program = nullptr;
    std::vector<VstSample*> zones;
};

std::vector<std::string> editLines()
{
    std::vector<std::string> lines;
    for (uint32_t id = 0; id < kRecordedIds; ++id)
    {
        const std::string number = std::to_string(id);
        ProgramEdits edits;
        edits.start(id);
        edits.sampler.setParameter(kFirstZoneHostIndex + int32_t(id), 0.3f);
        lines.push_back(number + " host" + edits.outcome(id));
        edits.start(id);
        edits.sampler.setChannelSampleParameter(0, int32_t(id), 0.3f, false);
        lines.push_back(number + " channel" + edits.outcome(id));
        for (const float target : {0.7f, 0.1f})
        {
            edits.start(id);
            edits.sampler.setEditGesture(true);
            edits.sampler.setPatchSampleParameter(edits.program, int32_t(id), target, true);
            edits.sampler.setEditGesture(false);
            lines.push_back(number + " patch " + recordNumber(target) + " ref " +
                            recordNumber(edits.sampler.getEditReference()) + edits.outcome(id));
        }
        for (const float target : {0.7f, 0.1f})
        {
            edits.start(id);
            edits.sampler.setRelativeEditMode(true);
            edits.sampler.setEditGesture(true);
            edits.sampler.setEditSampleParameter(int32_t(id), target, false);
            edits.sampler.setEditSampleParameter(int32_t(id), target * 0.5f, false);
            edits.sampler.setEditGesture(false);
            lines.push_back(number + " editor " + recordNumber(target) + " ref " +
                            recordNumber(edits.sampler.getEditReference()) + edits.outcome(id));
        }
    }
    return lines;
}

}  // namespace zoneparameterrecord

TEST(ZoneParameterRecord, EveryIdNamesStoresShowsAndParsesAsRecorded)
{
    const std::string difference = orvtest::compareWithRecord(zoneparameterrecord::recordPath("zoneparameters.txt"),
                                                              zoneparameterrecord::zoneLines());
    EXPECT_TRUE(difference.empty()) << difference;
}

TEST(ZoneParameterRecord, EveryIdReachesTheZonesOfAProgramAsRecorded)
{
    const std::string difference = orvtest::compareWithRecord(zoneparameterrecord::recordPath("zoneparameteredits.txt"),
                                                              zoneparameterrecord::editLines());
    EXPECT_TRUE(difference.empty()) << difference;
}
