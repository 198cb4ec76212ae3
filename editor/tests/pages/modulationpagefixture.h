/*
 * Builds a sampler with engine, patch and zone before each test and takes the page surroundings
 * down afterwards. Pages ask the editor for parameter values by tag; the editor makes a proxy on
 * the first request and keeps it, so a page and its clone on one editor meet the same proxy. A
 * test changes state either through a page value, with key modifiers set around the edit, or by
 * writing rows straight into the zone. Pages held in a test body's local references are gone
 * before TearDown destroys the editor they were built on.
 */
#pragma once
// The modulation pages over a sampler with its engine and one zone selected
// for editing, with an editor that makes the engine's parameter proxies, and
// the pages' skin templates.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/params/vstsamplerparameter.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"

namespace modulationtest
{

// The adjacent literals join into one string, which SetUp hands to the wizard whole. The %d stays
// literal here, since nothing in this header formats it.
constexpr const char* kModulationSkin = "<skin><templates>"
                                        "<template name=\"modulation:slot\" size=\"0,0,300,20\">"
                                        "<text name=\"Index%d\" size=\"0,0,20,20\"/>"
                                        "<checkbox name=\"editSource%d\" size=\"20,0,20,20\"/>"
                                        "</template>"
                                        "<template name=\"modulation:midiCtrlView\" size=\"0,0,100,40\">"
                                        "<text name=\"adjustTitle\" size=\"0,0,100,20\"/>"
                                        "</template>"
                                        "<template name=\"modulation:stdCtrlView\" size=\"0,0,100,40\">"
                                        "<text name=\"adjustTitle\" size=\"0,0,100,20\"/>"
                                        "</template>"
                                        "<template name=\"modulation:amountView\" size=\"0,0,100,40\">"
                                        "<text name=\"Index%d\" size=\"0,0,100,20\"/>"
                                        "</template>"
                                        "<template name=\"modulation\" size=\"0,0,400,300\">"
                                        "<view name=\"modulationSlots\" size=\"0,0,300,100\"/>"
                                        "<view name=\"modulationAdjust\" size=\"0,100,300,200\"/>"
                                        "</template>"
                                        "<template name=\"modulation:curves\" size=\"0,0,200,100\">"
                                        "<view name=\"XFadeEditor\" size=\"0,0,100,100\"/>"
                                        "<view name=\"XFadePreview\" size=\"100,0,200,100\"/>"
                                        "</template>"
                                        "</templates></skin>";

// The engine's parameter proxies by tag, made once each as the main editor
// makes them; update codes go to the dependents.
class ModulationEditor : public VstSamplerEditor
{
public:
    explicit ModulationEditor(VstSampler* sampler) : VstSamplerEditor(sampler), sampler(sampler) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    // Returns a borrowed pointer: the map keeps the reference, so the proxy lives as long as the
    // editor unless a caller holds its own reference.
    UValue* getParameterValue(int32_t tag) override
    {
        // Indexing inserts an empty reference for a new tag. The reference into the map stays
        // valid if other tags are added meanwhile, because std::map does not move its entries.
        CmRef<UValue>& proxy = proxies[tag];
        if (!proxy)
            proxy = CmRef<UValue>::adopt(VstSamplerParameter::make(sampler, tag));
        return proxy.get();
    }
    using VstSamplerEditor::update;
    // This override alone would hide the base's other update overloads; the using line above keeps
    // them callable.
    void update(int32_t code) override { changed(code); }

private:
    // Not owned. It is the fixture's member, which outlives the editor because TearDown resets the
    // editor first.
    VstSampler* sampler;
    std::map<int32_t, CmRef<UValue>> proxies;
};

class ModulationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine comes before the patch and the zone, which are fetched from the sampler and
        // must exist before a page shows them.
        sampler.createEngine();
        program = sampler.getCurrentPatch();
        zone = sampler.addZone(program, 0, 127);
        sampler.setSelectedSample(zone);
        controller = new UController;
        UIWizard::getInstance()->loadDescriptionText(kModulationSkin);
        editor = std::make_unique<ModulationEditor>(&sampler);
    }
    // The editor goes before the wizard and the controller that were set up ahead of it. The
    // sampler is a member, so it is destroyed only after this has run.
    void TearDown() override
    {
        editor.reset();
        UIWizard::releaseInstance();
        delete controller;
    }

    // The user edits the named value of controller with the modifiers held.
    void edit(IController* values, const char* name, int32_t value, int32_t modifiers = 0)
    {
        UValue* edited = values->getValue(name);
        // ASSERT returns from this helper only, not from the calling test, which goes on after the
        // failure is recorded.
        ASSERT_NE(edited, nullptr) << name;
        // The modifiers are set before the notification, so a page that asks for them while
        // handling the edit sees them, and cleared afterwards so that they don't leak into the
        // next edit.
        controller->setKeyModifiers(modifiers);
        edited->setValueAndNotify(value);
        controller->setKeyModifiers(0);
    }
    // Writes to the zone directly and sends no update code, so a page that already shows the row
    // has to be told separately.
    void setRow(int32_t row, int32_t source, int32_t amount, int32_t destination)
    {
        zone->setRowSource(uint32_t(row), uint32_t(source));
        zone->setRowAmountSource(uint32_t(row), uint32_t(amount));
        zone->setRowDestination(uint32_t(row), uint32_t(destination));
    }

    samplertest::EngineSampler sampler;
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
    UController* controller = nullptr;
    std::unique_ptr<ModulationEditor> editor;
};

}  // namespace modulationtest
