// The full editor on the fixture skin with small page templates in a
// headless host window: the page set and the floating panels it registers,
// the wave-display zone commands and their loop copies, and every page drawn
// once (snapshots/full-editor-<page>.png), closing and reopening the editor
// in the same process, the editor's clone; and the loop copies beside the
// engine's audio thread.

#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/importbrowser/importcontroller.h"
#include "editor/full/vexorafulleditor.h"
#include "editor/list/vslisteditorcontroller.h"
#include "editor/list/vslistview.h"
#include "editor/tests/main/editorwindowfixture.h"
#include "editor/tests/main/engineeditorfixture.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "editor/wave/vswaveloopeditorcontroller.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/ivseditor.h"
#include "engine/zones/keyvelocityrange.h"
#include "gui/values/uvalue.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"

namespace
{

// The pages' templates: each page a titled frame; the Global page shows the
// program list, the Loop page the wave views.
constexpr const char* kFullEditorTemplates =
    R"(<template name="globalEditor" size="0,0,544,270">
			<decor style="groupframe" title="Programs" size="0,0,544,270"/>
			<view name="listPane" data="list" size="8,24,528,238"/>
		</template>
		<template name="listPane" size="0,0,528,238">
			<view name="listView" size="0,0,528,238"/>
		</template>
		<template name="keyzonesEditor" size="0,0,544,270">
			<decor style="groupframe" title="Key zones" size="0,0,544,270"/>
			<view name="keyzonesPane" data="keyzones" size="8,24,528,238"/>
		</template>
		<template name="keyzonesPane" size="0,0,528,238">
			<view name="keyzones" size="0,0,528,238"/>
		</template>
		<template name="loopEditor" size="0,0,544,270">
			<decor style="groupframe" title="Wave" size="0,0,544,270"/>
			<view name="wavePane" data="waveLoop" size="8,24,528,238"/>
		</template>
		<template name="wavePane" size="0,0,528,238">
			<view name="wavexscaleview" size="0,0,528,20"/>
			<view name="waveloopview" size="0,24,528,150"/>
			<view name="overview" size="0,180,528,50"/>
		</template>
		<template name="soundEditor" size="0,0,544,270">
			<decor style="groupframe" title="Sound" size="0,0,544,270"/>
			<view name="soundPane" data="sound" size="8,24,528,238"/>
		</template>
		<template name="soundPane" size="0,0,528,238">
			<view name="mpeEditor" size="0,0,528,214"/>
			<view name="mpeOffsetZoom" size="0,218,528,16"/>
		</template>
		<template name="importEditor" size="0,0,544,270">
			<decor style="groupframe" title="Browser" size="0,0,544,270"/>
			<label title="Import" size="12,28,200,16"/>
		</template>
		<template name="optionsEditor" size="0,0,544,270">
			<decor style="groupframe" title="Options" size="0,0,544,270"/>
			<label title="Disk Streaming" size="12,28,200,16"/>
		</template>
	</templates>)";

// Records the update codes the editor announces to its dependents.
class FullEditorUpdateRecorder : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    void update(CmObject*, int32_t message) override { codes.push_back(message); }
    std::vector<int32_t> codes;
};

class FullEditorTest : public vexoraskin::VexoraEditorWindowTest<HostlessEditorSampler, VexoraFullEditor>
{
protected:
    void SetUp() override
    {
        setUpEditorWindow([](std::string& text) { replaceAll(text, "</templates>", kFullEditorTemplates); });
        ASSERT_NE(editor, nullptr);
        program = sampler->getCurrentPatch();
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override
    {
        if (UController* toolkit = UController::get())
            toolkit->setKeyModifiers(0);
        vexoraskin::VexoraEditorWindowTest<HostlessEditorSampler, VexoraFullEditor>::TearDown();
    }
    // A zone of patch on keys low..low + 11 whose loop 0 (of its active
    // set) runs from start to start + 1000 and whose release loop is empty.
    VstSample* addZone(VstSamplerPatch* patch, int32_t low, double start)
    {
        VstSample* zone = sampler->getSamplesPool()->createSample(patch);
        zone->setRange(KeyVelocityRange(low, low + 11, 0, 127));
        patch->addSample(zone);
        zone->setLoopMode(0, 1);
        zone->setLoopStart(0, start);
        zone->setLoopEnd(0, start + 1000);
        zone->setLoopMode(1, 0);
        zone->setLoopStart(1, 0);
        zone->setLoopEnd(1, 0);
        return zone;
    }
    static double releaseStart(VstSample* zone) { return zone->getLoop(2 * zone->getLoopSet() + 1)->start; }
    static double loopStart(VstSample* zone) { return zone->getLoop(2 * zone->getLoopSet())->start; }
    void modifiers(int32_t bits) { UController::get()->setKeyModifiers(bits); }

    VstSamplerPatch* program = nullptr;
};

TEST_F(FullEditorTest, SetUpRegistersEveryPageInOrderOwnedByTheList)
{
    EXPECT_TRUE(editor->isClass("VexoraFullEditor"));
    EXPECT_FALSE(editor->isClass("VexoraEditor"));
    EXPECT_TRUE(editor->isKindOf("VexoraEditor"));
    FControllerList& list = editor->getSubControllers();
    const char* const names[] = {"options",    "global",    "import",    "sound", "list",  "waveLoop",
                                 "modulation", "megatrigg", "alternate", "macro", "panels"};
    const char* const classes[] = {
        "VsOptionsEditorController", "VsGlobalEditorController",   "ImportController",       "VsSoundEditorController",
        "VsListEditorController",    "VsWaveLoopEditorController", "VsModulationController", "VsMegatriggController",
        "VsAlternateController",     "VsMacroController",          "VstPanelController"};
    int32_t previous = -1;
    for (size_t i = 0; i < std::size(names); ++i)
    {
        IController* page = list.getSubController(names[i]);
        ASSERT_NE(page, nullptr) << names[i];
        EXPECT_NE(editor->findSubController(names[i], classes[i]), nullptr) << names[i];
        int32_t index = 0;
        while (index < list.getCount() && list.getControllerAt(index) != page)
            ++index;
        EXPECT_GT(index, previous) << names[i] << " comes after the page before it";
        previous = index;
        // The list holds the only reference but for the pages a panel shows,
        // which the panel holds too.
        const bool inPanel = i >= 6 && i <= 8;
        EXPECT_EQ(page->getObject()->getRefCount(), inPanel ? 2 : 1) << names[i];
        int32_t entries = 0;
        for (int32_t at = 0; at < list.getCount(); ++at)
            entries += list.getControllerAt(at) == page ? 1 : 0;
        EXPECT_EQ(entries, 1) << names[i];
    }
    auto* embedded = cmCast<ImportController>(editor->findSubController("import", "ImportController"));
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->getName().compareCString("import"), 0);
    EXPECT_EQ(embedded->getSampler(), sampler);

    auto* panels = cmCast<VstPanelController>(editor->findSubController("panels", "VstPanelController"));
    ASSERT_NE(panels, nullptr);
    const struct
    {
        const char* name;
        const char* page;
        uint32_t style;
    } expected[] = {
        {"modulationPanel", "modulation", 8402}, {"megatrigPanel", "megatrigg", 8402},
        {"alternatePanel", "alternate", 8402},   {"quickControlsPanel", "quickControls", 8402},
        {"importBrowserWindow", nullptr, 12499},
    };
    ASSERT_EQ(panels->getPanelCount(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < panels->getPanelCount(); ++i)
    {
        PanelItem* item = panels->getPanel(i);
        EXPECT_STREQ(item->getName(), expected[i].name);
        EXPECT_EQ(item->getStyle(), expected[i].style) << expected[i].name;
        if (expected[i].page)
        {
            EXPECT_EQ(item->getContents(), editor->getSubControllers().getSubController(expected[i].page))
                << expected[i].name;
        }
    }
    IController* windowContents = panels->getPanel(4)->getContents();
    ASSERT_NE(windowContents, nullptr);
    auto* second = cmCast<ImportController>(windowContents->getObject());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, embedded);
    EXPECT_EQ(second->getName().compareCString("importPanel"), 0);
}

TEST_F(FullEditorTest, ZoneCommandsReachTheWavePageOrStayAvailable)
{
    VstSample* zone = addZone(program, 36, 500);
    sampler->setSelectedSample(zone);
    const struct
    {
        VstSample* zone;
        const char* category;
        const char* name;
        bool handled;
    } cases[] = {
        {nullptr, "Loop", "Zoom Full", false},
        {zone, "Sample", "Zoom Full", false},
        {zone, "Navigate", "Zoom In Vertical", false},
        {zone, "Loop", "Unknown", false},
        {zone, "Loop", "Zoom Full", true},
        {zone, "Loop", "Zoom to Loop", true},
        {zone, "Navigate", "Left", true},
        {zone, "Navigate", "Locate Start Loop", true},
        {zone, "Edit", "Select All", true},
        {zone, "Loop", "Select Release Loop", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor->zoneCommand(c.zone, c.category, c.name), c.handled) << c.category << "/" << c.name;
    EXPECT_EQ(program->editorLoopIndex & 1, 1) << "the release loop became the edited loop";

    // Without a zone under the mouse and none selected, the command goes on
    // unhandled.
    sampler->setSelectedSample(nullptr);
    editor->setCommandTargetZone(nullptr);
    EXPECT_FALSE(editor->interpretCommand("Loop", "Copy Loop to Release Loop"));
}

TEST_F(FullEditorTest, LoopCopiesChangeTheZoneOrEverySelectedZoneOfItsProgram)
{
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    VstSample* first = addZone(program, 36, 100);
    VstSample* second = addZone(program, 48, 200);
    VstSample* unselected = addZone(program, 60, 300);
    VstSample* inFolder = addZone(folder, 72, 400);
    program->deselectAll();
    for (VstSample* zone : {first, second, inFolder})
        sampler->setSampleSelected(zone, true, false);
    sampler->setSelectedSample(first);
    CmRef<FullEditorUpdateRecorder> recorder = CmRef<FullEditorUpdateRecorder>::adopt(new FullEditorUpdateRecorder);
    editor->addDependent(recorder.get());

    // Alone: only the zone itself.
    EXPECT_TRUE(editor->zoneCommand(second, "Loop", "Copy Loop to Release Loop"));
    EXPECT_EQ(releaseStart(second), 200);
    EXPECT_EQ(releaseStart(first), 0);
    EXPECT_EQ(recorder->codes, std::vector<int32_t>{IVsEditor::kSelectedZoneChanged});

    // With the command key: every selected zone of the program, folders
    // included, and no other.
    modifiers(4);
    recorder->codes.clear();
    EXPECT_TRUE(editor->zoneCommand(first, "Loop", "Copy Loop to Release Loop"));
    EXPECT_EQ(releaseStart(first), 100);
    EXPECT_EQ(releaseStart(inFolder), 400);
    EXPECT_EQ(releaseStart(unselected), 0);
    EXPECT_EQ(recorder->codes, std::vector<int32_t>{IVsEditor::kSelectedZoneChanged});

    // And back: the release loop of the unselected zone is moved first, so
    // that a copy into it would show.
    unselected->setLoopStart(1, 7);
    unselected->setLoopEnd(1, 70);
    first->setLoopStart(1, 11);
    first->setLoopEnd(1, 110);
    EXPECT_TRUE(editor->zoneCommand(first, "Loop", "Copy Release Loop to Loop"));
    EXPECT_EQ(loopStart(first), 11);
    EXPECT_EQ(loopStart(unselected), 300);
    editor->removeDependent(recorder.get());
}

TEST_F(FullEditorTest, MilestoneEveryPageDrawnHeadlessAndTheEditorReopens)
{
    // Every zone plays half a second of a slow sine, so the Loop page has a
    // waveform to draw.
    orvtest::TempFolder files;
    const std::string tone = files.at("tone.wav");
    testsupport::writeSineWave(tone, 20.0, 24000);
    const VstPath tonePath(tone.c_str());
    auto withTone = [&](VstSample* zone)
    {
        zone->setSampleFile(&tonePath);
        EXPECT_TRUE(zone->openSampleFile(false));
    };
    for (int32_t i = 0; i < 6; ++i)
        withTone(addZone(program, 24 + 12 * i, 1000.0 * (i + 1)));
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    withTone(addZone(folder, 96, 500));
    sampler->setSelectedSample(program->getSample(0));
    sampler->patchChanged(program, true);
    const auto started = std::chrono::steady_clock::now();
    for (int32_t round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(openEditor()) << "round " << round;
        for (int32_t page = 0; page < VexoraEditor::kPageCount; ++page)
        {
            ASSERT_TRUE(editor->setPage(page));
            EXPECT_EQ(editor->getCurrentPage(), page);
            if (round > 0)
                continue;
            // The wave view starts with nothing in sight: the whole sample
            // is shown, as a user would ask for first.
            if (page == VexoraEditor::kLoopPage)
            {
                EXPECT_TRUE(editor->zoneCommand(program->getSample(0), "Loop", "Zoom Full"));
            }
            // The host's pane keeps its size: what a taller page left is
            // wiped for the picture.
            cairo_t* wipe = cairo_create(host->getSurface());
            cairo_set_source_rgb(wipe, 1.0, 1.0, 1.0);
            cairo_paint(wipe);
            cairo_destroy(wipe);
            editor->drawRect(nullptr);
            std::string name = VexoraEditor::getPageName(page);
            name = name.substr(0, name.size() - std::string("Editor").size());
            EXPECT_TRUE(testsupport::matchesSnapshot("full-editor-" + name,
                                                     [&](const char* path) { return host->writePng(path); }));
        }
        // The Global page's skin asked the list page for its view.
        editor->setPage(VexoraEditor::kGlobalPage);
        auto* list = cmCast<VsListEditorController>(editor->findSubController("list", "VsListEditorController"));
        ASSERT_NE(list, nullptr);
        EXPECT_NE(list->getListView(), nullptr) << "round " << round;
        editor->close();
        EXPECT_EQ(list->getListView(), nullptr) << "the view went with the window";
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("pagesMilliseconds", std::to_string(elapsed));
    std::printf("full editor: %d pages drawn, opened twice, in %lld ms\n", int(VexoraEditor::kPageCount),
                static_cast<long long>(elapsed));
}

// A clone is a full editor with the original's fields, its own copies of
// the values, the same pages held once more and the window shared without
// its views; either of the two goes first without harm to the other.
TEST_F(FullEditorTest, AClonedEditorCopiesItsFieldsAndGoesInEitherOrder)
{
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(editor->setPage(VexoraEditor::kKeyzonesPage));
    char name[VexoraEditor::kParameterNameSize] = {};
    sampler->getParameterName(0, name);
    const std::string parameter = std::string(VexoraEditor::kParameterPrefix) + name;
    ASSERT_NE(editor->getValue(parameter.c_str()), nullptr);
    editor->setCommandTargetPatch(program);
    editor->setContextMenuOpen(true);
    editor->setBusy(true);
    editor->setStreamCount(2);

    for (const bool originalFirst : {false, true})
    {
        SCOPED_TRACE(originalFirst ? "the original goes first" : "the clone goes first");
        // The count a list entry holds: the controller's own object (an
        // import page's holder answers getObject with the browser it owns).
        FControllerList& pages = editor->getSubControllers();
        auto countOf = [&](int32_t i) { return dynamic_cast<CmObject*>(pages.getControllerAt(i))->getRefCount(); };
        std::vector<int32_t> counts;
        for (int32_t i = 0; i < pages.getCount(); ++i)
            counts.push_back(countOf(i));

        CmRef<VexoraFullEditor> copy = CmRef<VexoraFullEditor>::adopt(cmCast<VexoraFullEditor>(editor->clone()));
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isClass("VexoraFullEditor"));
        EXPECT_EQ(copy->getSampler(), editor->getSampler());
        EXPECT_EQ(copy->getCurrentPage(), VexoraEditor::kKeyzonesPage);
        EXPECT_EQ(copy->getRequestedPage(), editor->getRequestedPage());
        EXPECT_EQ(copy->getKeySwitchKey(), editor->getKeySwitchKey());
        EXPECT_EQ(copy->getCommandTargetPatch(), program);
        EXPECT_TRUE(copy->isContextMenuOpen());
        EXPECT_TRUE(copy->isBusy());
        EXPECT_EQ(copy->getShowSampleRange(), editor->getShowSampleRange());
        EXPECT_EQ(copy->getViewState(), editor->getViewState());
        EXPECT_EQ(copy->getEditorState(), editor->getEditorState());
        EXPECT_EQ(copy->getIdleCounter(), editor->getIdleCounter());

        // Its own values, equal, answering to the copy where they answered
        // to the original.
        for (auto [mine, theirs] : {std::pair{&copy->getEditorValues(), &editor->getEditorValues()},
                                    std::pair{&copy->getParameterValues(), &editor->getParameterValues()}})
        {
            ASSERT_EQ(mine->getCount(), theirs->getCount());
            for (int32_t i = 0; i < theirs->getCount(); ++i)
            {
                UValue* value = mine->getValueAt(i);
                UValue* original = theirs->getValueAt(i);
                ASSERT_NE(value, nullptr);
                EXPECT_NE(value, original) << i;
                EXPECT_STREQ(mine->getNameAt(i), theirs->getNameAt(i));
                EXPECT_EQ(value->getTag(), original->getTag()) << i;
                EXPECT_EQ(value->getValue(), original->getValue()) << i;
                const bool ownValue = original->getController() == static_cast<CmObject*>(editor);
                EXPECT_EQ(value->getController() == static_cast<CmObject*>(copy.get()), ownValue) << i;
            }
        }
        EXPECT_GT(copy->getParameterValues().getCount(), 0);
        // The same pages in the same order, each held once more.
        ASSERT_EQ(copy->getSubControllers().getCount(), pages.getCount());
        for (int32_t i = 0; i < pages.getCount(); ++i)
        {
            EXPECT_EQ(copy->getSubControllers().getControllerAt(i), pages.getControllerAt(i)) << i;
            EXPECT_EQ(countOf(i), counts[size_t(i)] + 1) << i;
        }
        EXPECT_EQ(copy->getViewSettings().getCount(), editor->getViewSettings().getCount());
        // The window is shared, its views stay the original's.
        EXPECT_EQ(copy->getWindowView(), editor->getWindowView());
        EXPECT_NE(editor->getPageFrame(), nullptr);
        EXPECT_EQ(copy->getPageFrame(), nullptr);
        EXPECT_EQ(copy->getTrackBall(), nullptr);
        EXPECT_EQ(copy->getKeyboardView(), nullptr);

        if (!originalFirst)
        {
            copy = nullptr;
            for (int32_t i = 0; i < pages.getCount(); ++i)
                EXPECT_EQ(countOf(i), counts[size_t(i)]) << i;
            // The original's window, views and pages are untouched.
            ASSERT_NE(editor->getWindowView(), nullptr);
            EXPECT_NE(editor->getPageFrame(), nullptr);
            EXPECT_TRUE(editor->setPage(VexoraEditor::kLoopPage));
            EXPECT_TRUE(editor->setPage(VexoraEditor::kKeyzonesPage));
            continue;
        }
        sampler->editor = nullptr;
        editor->release();
        editor = nullptr;
        // The pages keep serving the copied editor, which the copy holds.
        EXPECT_NE(copy->findSubController("waveLoop", "VsWaveLoopEditorController"), nullptr);
        copy->update(IVsEditor::kSelectedZoneChanged);
        copy->close();
        EXPECT_EQ(copy->getWindowView(), nullptr);
    }
}

}  // namespace

namespace
{

// The engine renders blocks on its own thread while the full editor copies
// the playing zone's loops: the copies go through the zone edit gate, so the
// voices never read a loop halfway through one.
class FullEditorAudio : public EngineEditorFixture<samplertest::EngineSampler, VexoraFullEditor>
{
};

TEST_F(FullEditorAudio, LoopCopiesBesideRenderedBlocks)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("loop.wav"), 20000, 2);
    sampler.setBlockSize(256);
    VstSample* zone = sampler.addFileZone(program, folder.at("loop.wav"));
    ASSERT_NE(zone, nullptr);
    sampler.patchChanged(program, true);
    zone->setLoopMode(0, 1);
    zone->setLoopStart(0, 1000);
    zone->setLoopEnd(0, 9000);
    zone->setLoopStart(1, 2000);
    zone->setLoopEnd(1, 4000);
    sampler.setSelectedSample(zone);
    ASSERT_TRUE(editor->createSubControllers());
    editor->playEditorNote(60, 100, true);

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            std::vector<float> left(256), right(256);
            AudioBuffer buffers[2];
            buffers[0].data = left.data();
            buffers[1].data = right.data();
            for (AudioBuffer& buffer : buffers)
                buffer.dataByteSize = 256 * sizeof(float);
            AudioBufferList list;
            list.numberBuffers = 2;
            list.buffers = buffers;
            // Paced, as an audio device would call it: unpaced, a fast
            // render plays the held note past the 2^31 frames a voice's
            // stream position counts before the commands are done.
            while (!done.load())
            {
                sampler.processBufferLists(0, nullptr, &list, 256);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    for (int32_t i = 0; i < 200; ++i)
    {
        UController::get()->setKeyModifiers(i % 3 == 0 ? 4 : 0);
        EXPECT_TRUE(
            editor->zoneCommand(zone, "Loop", i % 2 ? "Copy Loop to Release Loop" : "Copy Release Loop to Loop"));
    }
    done.store(true);
    audio.join();
    UController::get()->setKeyModifiers(0);
    const VstSampleLoop& loop = *zone->getLoop(2 * zone->getLoopSet());
    const VstSampleLoop& release = *zone->getLoop(2 * zone->getLoopSet() + 1);
    EXPECT_EQ(loop.start, release.start);
    EXPECT_EQ(loop.end, release.end);
}

}  // namespace
