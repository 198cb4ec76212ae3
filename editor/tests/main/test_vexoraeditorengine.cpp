// The main editor over a real engine: a zone parameter written through its
// proxy reaches each zone selected in turn, the page travels with a bank,
// and the disk status counts the streams that wait for data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/main/engineeditorfixture.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/streaming/streamfixtures.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/tests/shell/scriptedalerts.h"
#include "gui/values/uvalue.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/tempfolder.h"

namespace
{

// Works on the sampler, editor and program of the base fixture and adds caught alerts and a folder
// for files. With the option bit cleared, a write must reach the selected zone alone, which lets
// the tests tell zones apart.
class EditorEngineTest : public EngineEditorSettingsFixture<samplertest::EngineSampler, VexoraEditor>
{
protected:
    void SetUp() override
    {
        EngineEditorSettingsFixture::SetUp();
        // Writes go to the zone selected for editing only.
        sampler.setOptionBits(uint8_t(sampler.getOptionBits() & ~VstSampler::kOptionEditor));
    }

    // Collects the alerts raised during a test, so a failed save or load shows up as a message.
    alerttest::ScriptedAlerts alerts;
    orvtest::TempFolder folder{"orv_editorengine_"};
};

}  // namespace

TEST_F(EditorEngineTest, TheSameValueReachesEachZoneSelectedInTurn)
{
    // The two values differ in each case, so a write that gets lost leaves the zone at other and
    // fails the check.
    const struct
    {
        const char* what;
        uint32_t id;
        float written;
        float other;
    } cases[] = {
        {"switch", zoneparam::kDcaBypass, 1.0f, 0.0f},
        {"knob", zoneparam::kCutoff, 0.75f, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        program->removeAll(false);
        VstSample* first = sampler.addZone(program, 0, 63);
        VstSample* second = sampler.addZone(program, 64, 127);
        // Both zones get the other value before either is selected, so the proxy has to pick it up
        // from the zone on selection.
        second->setParameter(c.id, c.other);
        first->setParameter(c.id, c.other);

        sampler.setSelectedSample(first);
        // The proxies of zone parameters sit in the editor's values at an offset from the zone's
        // own parameter ids.
        UValue* proxy = editor->getParameterValue(zoneparam::kHostIndexOffset + int32_t(c.id));
        ASSERT_NE(proxy, nullptr);
        proxy->setNormalized(c.written);
        EXPECT_FLOAT_EQ(first->getParameter(c.id), c.written);

        // The next zone holds another value; the same click writes it.
        sampler.setSelectedSample(second);
        ASSERT_EQ(sampler.getSelectedSample(), second);
        // The proxy was last set to this same value for the first zone. If it compared with that
        // instead of the second zone's value, it would see no change and write nothing.
        proxy->setNormalized(c.written);
        EXPECT_FLOAT_EQ(second->getParameter(c.id), c.written);
        EXPECT_FLOAT_EQ(proxy->getNormalized(), c.written);
        // The selection is dropped before the next case removes the zones it points to.
        sampler.setSelectedSample(nullptr);
    }
}

TEST_F(EditorEngineTest, ThePageIsStoredWithABankAndShownWhenItIsRead)
{
    const VstPath bank(folder.at("pages.fxb").c_str());
    for (int32_t page = 0; page < VexoraEditor::kPageCount; ++page)
    {
        SCOPED_TRACE(page);
        ASSERT_TRUE(editor->setPage(page));
        EXPECT_EQ(editor->getViewState(), page);
        ASSERT_TRUE(sampler.saveBankFile(bank, nullptr));
        // Leaves the saved page, so the load has to bring it back; the modulo keeps the other page
        // in range.
        editor->setPage((page + 3) % VexoraEditor::kPageCount);
        ASSERT_TRUE(sampler.loadBankFile(bank, nullptr));
        EXPECT_EQ(editor->getCurrentPage(), page);
    }
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(EditorEngineTest, TheDiskStatusShowsHowManyStreamsWaitForData)
{
    editor->setUpEditor();
    AFileStreamer* streamer = sampler.getSamplesPool()->getStreamer();
    ASSERT_NE(streamer, nullptr);
    // No thread fills the streams: they keep waiting.
    streamer->stopThread();
    const std::string file = folder.at("long.wav");
    // The file has to be there before the streams below open it.
    streamtest::writeRampWave(file, 200000, 2);
    std::vector<CmRef<AFileStream>> streams;
    std::vector<AFsStream*> nodes;
    for (int32_t i = 0; i < 3; ++i)
    {
        streams.push_back(CmRef<AFileStream>::adopt(new AFileStream(streamer, VstPath(file.c_str()))));
        ASSERT_TRUE(streams.back()->setRange(0, 150000, 0, true));
        // An open accessor is what makes a stream count as a voice, so three of them are opened
        // and kept.
        nodes.push_back(streams.back()->openAccessor());
        ASSERT_NE(nodes.back(), nullptr);
    }
    streamer->takeDiskRead();
    editor->updateDiskStatus();
    // Three accessors are open and the stopped thread has filled none, so all three are counted.
    EXPECT_EQ(editor->getEditorValues().getValueByName("VoicesAllocated"), 3);
    EXPECT_EQ(editor->getEditorValues().getValueByName("diskStatus"), 2);
    // Each accessor goes back to the stream that opened it, while the streams are still held.
    for (size_t i = 0; i < nodes.size(); ++i)
        streams[i]->closeAccessor(nodes[i]);
}
