// Every tag of the sampler's parameter proxies held against a committed
// record (editor/tests/data/params/): the proxy the editor makes for it
// (kind, steps, default, wheel stepping and choice texts), the road a
// written value and a typed text take into the engine and the editor, and
// what the main editor refreshes when it hears the tag was edited. Any
// change of a parameter's editor behaviour shows as a changed line.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vskeyzonespage.h"
#include "editor/params/vstsamplerparameter.h"
#include "editor/quickcontrols/vsquickcontrolseditor.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/vstsample.h"
#include "gui/controllers/fcontroller.h"
#include "gui/values/uvalue.h"
#include "testsupport/recordfile.h"

// A namespace of its own: the helpers share a unity batch with other tests.
namespace samplerparameterrecord
{

// The tag of zone parameter 0 (the first channel's host index of it).
constexpr int32_t kFirstZoneTag = 128;
// Tags past the last zone parameter are recorded too.
constexpr int32_t kRecordedTags = kFirstZoneTag + VstSampleParameters::kParameterCount + 2;

std::string recordPath(const char* name)
{
    return std::string(ORV_SOURCE_DIR) + "/editor/tests/data/params/" + name;
}

using orvtest::recordNumber;

// The engine without a host, with one program of two zones, the first
// selected for editing; it logs what the proxies ask of it. A typed text
// is taken for every zone tag as the value 0.5.
class RecordingSampler : public HostlessEditorSampler
{
public:
    void setParameterAutomated(int32_t index, float value) override
    {
        log.push_back("host " + std::to_string(index) + "=" + recordNumber(value));
        VstSampler::setParameterAutomated(index, value);
    }
    void setParameter(int32_t index, float value) override
    {
        log.push_back("set " + std::to_string(index) + "=" + recordNumber(value));
        VstSampler::setParameter(index, value);
    }
    void setEditSampleParameter(int32_t id, float value, bool fromEditorOnly) override
    {
        log.push_back("zone " + std::to_string(id) + "=" + recordNumber(value) +
                      (undoCopyTaken() ? " after undo copy" : ""));
        VstSampler::setEditSampleParameter(id, value, fromEditorOnly);
    }
    // The edited zone is renamed before each step; a copy of the program
    // for undo taken since holds the new name.
    void markEditedZone(const std::string& mark)
    {
        if (VstSample* zone = getSelectedSample())
            zone->setName(mark.c_str());
        currentMark = mark;
    }
    bool undoCopyTaken()
    {
        VstSamplerClipboard* board = getClipboard();
        VstSamplerPatch* copy = board ? board->getSnapshot() : nullptr;
        for (int32_t i = 0; copy && i < copy->getSampleCount(); ++i)
        {
            char name[256] = {};
            if (const VstSample* zone = copy->getSample(i))
                zone->getName(name);
            if (currentMark == name)
                return true;
        }
        return false;
    }
    std::vector<std::string> log;
    std::string currentMark;
};

class RecordingEditorInterface : public IVsEditor
{
public:
    explicit RecordingEditorInterface(std::vector<std::string>& log) : log(log) {}
    int32_t getEditorState() const override { return 2; }
    void setEditorState(int32_t) override {}
    void update(int32_t) override {}
    bool setBusy(bool) override { return false; }
    bool isBusy() const override { return false; }
    void parameterEdited(int32_t tag, float value) override
    {
        log.push_back("edited " + std::to_string(tag) + "=" + recordNumber(value));
    }
    std::vector<std::string>& log;
};

std::string textOf(UValue& value)
{
    FString out;
    value.toString(out);
    return std::string("\"") + (out.text() ? out.text() : "") + "\"";
}

// Per tag: the proxy's kind, steps, default, wheel stepping and choice
// texts; the calls a written value makes; the calls a typed text makes.
std::vector<std::string> proxyLines()
{
    std::vector<std::string> lines;
    RecordingSampler sampler;
    sampler.createEngine();
    RecordingEditorInterface editor(sampler.log);
    sampler.editor = &editor;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSample* zones[2] = {};
    for (int32_t i = 0; i < 2; ++i)
    {
        zones[i] = sampler.getSamplesPool()->createSample(program);
        zones[i]->setRange(KeyVelocityRange(36 + 12 * i, 47 + 12 * i, 0, 127));
        program->addSample(zones[i]);
    }
    sampler.setSelectedZonesOnly(true);
    sampler.setSelectedSample(zones[0]);
    for (int32_t tag = 0; tag < kRecordedTags; ++tag)
    {
        CmRef<VstSamplerParameter> proxy = CmRef<VstSamplerParameter>::adopt(VstSamplerParameter::make(&sampler, tag));
        std::string line =
            std::to_string(tag) + (dynamic_cast<VstAmountParameter*>(proxy.get()) ? " amount" : " plain");
        int32_t defaultSteps = -1;
        proxy->getDefault(defaultSteps);
        line += " steps " + std::to_string(proxy->getMax()) + " default " + std::to_string(defaultSteps) + " wheel " +
                (proxy->isUnitStepping() ? "1" : "0") + " choices " + std::to_string(proxy->getChoiceCount());
        if (proxy->getChoiceCount() > 1 && tag >= kFirstZoneTag)
        {
            const uint32_t id = uint32_t(tag - kFirstZoneTag);
            const float before = zones[0]->getParameter(id);
            for (int32_t i = 0; i < proxy->getChoiceCount(); ++i)
            {
                zones[0]->setParameter(id, float(i) / float(proxy->getChoiceCount() - 1));
                line += " " + textOf(*proxy);
            }
            zones[0]->setParameter(id, before);
        }
        sampler.log.clear();
        sampler.markEditedZone("write " + std::to_string(tag));
        proxy->setNormalized(0.3f);
        line += " | write";
        for (const std::string& call : sampler.log)
            line += ", " + call;
        sampler.log.clear();
        sampler.markEditedZone("text " + std::to_string(tag));
        proxy->fromString("12");
        line += " | text";
        for (const std::string& call : sampler.log)
            line += ", " + call;
        lines.push_back(line);
    }
    sampler.editor = nullptr;
    return lines;
}

// The main editor's reactions, recorded: keyboard refreshes, and the
// messages of its sub-controllers.
class RecordingMainEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    void refreshKeyboardMarks(bool labels) override
    {
        log.push_back(labels ? "keyboard labels" : "keyboard colours");
        VexoraEditor::refreshKeyboardMarks(labels);
    }
    std::vector<std::string> log;
};

// "sound" and "macro": the messages they are handed.
class RecordingPage : public FController
{
public:
    RecordingPage(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        log.push_back(name + " " + (message ? message->getName() : "?"));
        return 1;
    }
    std::vector<std::string>& log;
    std::string name;
};

class RecordingKeyZones : public FController, public VsKeyZonesPage
{
public:
    explicit RecordingKeyZones(std::vector<std::string>& log) : log(log) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    VsNavigation* getNavigation() override { return nullptr; }
    void setLocked(bool) override {}
    void moveSelectedSamples(VstSamplerPatch*, int32_t, int32_t, bool) override {}
    void resizeSelectedSamples(VstSamplerPatch*, int32_t, int32_t, int32_t, int32_t) override {}
    void keyboardCreated() override {}
    void refreshView() override { log.push_back("keyzones refresh"); }
    std::vector<std::string>& log;
};

class RecordingQuickControls : public VsQuickControlsEditor
{
public:
    explicit RecordingQuickControls(std::vector<std::string>& log) : log(log) {}
    void zoneParameterChanged(int32_t id) override { log.push_back("quick " + std::to_string(id)); }
    std::vector<std::string>& log;
};

// Counts the notices of one proxy.
class ChangeCounter : public CmObject
{
public:
    void update(CmObject*, int32_t) override { ++notices; }
    int32_t notices = 0;
};

// Per tag: what the main editor does when it hears the tag was edited:
// the sub-controllers' and keyboard's reactions and the proxies that
// announce a change.
std::vector<std::string> editedLines()
{
    std::vector<std::string> lines;
    VexoraEditor::setActivityLight(0);
    HostlessEditorSampler sampler;
    sampler.createEngine();
    auto* editor = new RecordingMainEditor(&sampler);
    sampler.editor = editor;
    editor->setUpEditor();
    std::vector<std::string>& log = editor->log;
    FControllerList& subControllers = editor->getSubControllers();
    for (const char* name : {"sound", "macro", "keyzones", "quickControls"})
        if (IController* made = subControllers.getSubController(name))
            subControllers.removeController(made);
    auto add = [&subControllers](const char* name, auto* controller)
    {
        subControllers.addController(name, controller);
        controller->release();
    };
    add("sound", new RecordingPage(log, "sound"));
    add("macro", new RecordingPage(log, "macro"));
    add("keyzones", new RecordingKeyZones(log));
    add("quickControls", new RecordingQuickControls(log));
    std::vector<CmRef<ChangeCounter>> counters;
    for (int32_t tag = 0; tag < kRecordedTags; ++tag)
    {
        UValue* proxy = editor->getParameterValue(tag);
        counters.push_back(CmRef<ChangeCounter>::adopt(new ChangeCounter));
        if (proxy)
        {
            proxy->setSyncNotify(true);
            proxy->addDependent(counters.back().get());
        }
    }
    for (int32_t tag = 0; tag < kRecordedTags; ++tag)
    {
        log.clear();
        for (CmRef<ChangeCounter>& counter : counters)
            counter->notices = 0;
        editor->parameterEdited(tag, 0.5f);
        std::string line = std::to_string(tag) + " edited";
        for (const std::string& reaction : log)
            line += ", " + reaction;
        for (int32_t other = 0; other < kRecordedTags; ++other)
            if (counters[size_t(other)]->notices > 0)
                line += ", changed " + std::to_string(other);
        lines.push_back(line);
    }
    for (int32_t tag = 0; tag < kRecordedTags; ++tag)
        if (UValue* proxy = editor->getParameterValue(tag))
            proxy->removeDependent(counters[size_t(tag)].get());
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedMessages(static_cast<CmObject*>(editor), nullptr);
    sampler.editor = nullptr;
    editor->release();
    return lines;
}

}  // namespace samplerparameterrecord

TEST(SamplerParameterRecord, EveryTagsProxyRangeAndWriteRoadAsRecorded)
{
    const std::string difference = orvtest::compareWithRecord(samplerparameterrecord::recordPath("proxies.txt"),
                                                              samplerparameterrecord::proxyLines());
    EXPECT_TRUE(difference.empty()) << difference;
}

TEST(SamplerParameterRecord, EveryTagsEditRefreshesTheMainEditorAsRecorded)
{
    const std::string difference = orvtest::compareWithRecord(samplerparameterrecord::recordPath("edited.txt"),
                                                              samplerparameterrecord::editedLines());
    EXPECT_TRUE(difference.empty()) << difference;
}
