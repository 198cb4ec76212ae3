// The zone clipboard: Copy, Cut, Delete, Paste within one instance and
// between two, the one-level Undo, and zone edits while the audio side
// plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "platform/system/platformclipboard.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplertest::EngineSampler;

// Offers imported regions a key to start from. The value starts at -1, outside the keys 0 to 127,
// until a test sets one.
class PasteKeyEditor : public samplertest::RecordingEditor
{
public:
    int32_t getPasteKey() const override { return pasteKey; }
    int32_t pasteKey = -1;
};

// The system clipboard is process-wide: each test starts and ends with it
// empty. The sample file every zone names lives in the test's folder.
class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Text left by a program or test that ran before would count as something to paste, so it
        // goes before anything else happens.
        PlatformClipboard::clear();
        wave = folder.at("tone.wav");
        zonetest::writeWave(wave, 2000, 1);
    }
    void TearDown() override { PlatformClipboard::clear(); }

    // A zone on the test's sample file over keys low..high.
    VstSample* addZone(EngineSampler& sampler, VstSamplerPatch* patch, int32_t low, int32_t high, const char* name,
                       bool selected = true)
    {
        // The zone lands in the patch at once; range, name and selection are set on the zone
        // already in the table. Selection matters because Copy, Cut and Delete act on selected
        // zones.
        VstSample* zone = sampler.addFileZone(patch, wave);
        zone->setRange(KeyVelocityRange(low, high, 0, 127));
        zone->setName(name);
        if (selected)
            zone->zoneFlags |= VstSampleParameters::kSelected;
        return zone;
    }
    static std::string text()
    {
        std::string out;
        PlatformClipboard::getText(out);
        return out;
    }
    // Lists the patch's own zones in table order. Zones in child folders are left out, so tests
    // with folders count through getTotalSampleCount instead.
    static std::vector<std::string> names(const VstSamplerPatch* patch)
    {
        std::vector<std::string> out;
        for (int32_t k = 0; k < patch->getSampleCount(); ++k)
            out.emplace_back(patch->getSample(k)->name());
        return out;
    }

    orvtest::TempFolder folder;
    std::string wave;
};

TEST_F(Clipboard, CopyOfNothingWritesTheHeaderAndTheEndOnly)
{
    EngineSampler sampler;
    sampler.createEngine();
    VstSamplerClipboard* board = sampler.getClipboard();
    ASSERT_NE(board, nullptr);
    // The zone is left unselected on purpose: the program is not empty, but there is nothing to
    // copy.
    addZone(sampler, sampler.getProgramPatch(0), 60, 60, "quiet", false);
    board->copyToSystemClipboard(sampler.getProgramPatch(0));
    EXPECT_EQ(text(), "<?xml version=\"1.0\"?><vst-xml version=\"1.0\">" + board->getOriginatorLine() + "</vst-xml>");
    EXPECT_EQ(board->getClipboardPatch()->getTotalSampleCount(), 0);
    // Paste is offered for any text on the system clipboard, even though the clipboard patch is
    // empty. Once the text is cleared too, neither source is left and the answer turns false.
    EXPECT_TRUE(board->canPaste()) << "the system clipboard holds text";
    PlatformClipboard::clear();
    EXPECT_FALSE(board->canPaste());

    // Instances tell their texts apart; no heap address goes out.
    EngineSampler other;
    other.createEngine();
    EXPECT_NE(other.getClipboard()->getOriginatorLine(), board->getOriginatorLine());
    // The 16 characters after the product name are what sets one instance apart. The length is
    // fixed, so the line has the same size in every instance.
    EXPECT_EQ(board->getOriginatorLine().size(), std::string("<originator>Orvelune </originator>").size() + 16);
}

TEST_F(Clipboard, CutEmptiesTheSystemClipboardAndPasteTakesTheClipboardPatch)
{
    EngineSampler sampler;
    sampler.createEngine();
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    addZone(sampler, program, 60, 62, "cut");
    addZone(sampler, program, 70, 72, "keep", false);
    VstSamplerClipboard* board = sampler.getClipboard();
    board->cut(program, true);
    EXPECT_FALSE(PlatformClipboard::hasText());
    EXPECT_EQ(names(program), std::vector<std::string>{"keep"});
    // No text is left on the system clipboard, so this answer rests on the zone that Cut put into
    // the clipboard patch.
    EXPECT_TRUE(board->canPaste());

    // Foreign text that is no XML falls back to the clipboard patch.
    PlatformClipboard::putText("plain words", 11);
    // A given range moves the pasted zone: it was cut at 60 to 62 and now starts at 40. The later
    // paste passes no range, and its zone keeps key 70.
    KeyVelocityRangeStore range(40, 41, 0, 127);
    board->paste(program, &range, false, false);
    EXPECT_EQ(names(program), (std::vector<std::string>{"cut", "keep"}));
    EXPECT_EQ(program->getSample(0)->lowKey, 40);

    // Own text holds the originator: the clipboard patch is pasted, not the
    // text.
    program->deselectAll();
    program->getSample(1)->zoneFlags |= VstSampleParameters::kSelected;
    board->copyToSystemClipboard(program);
    ASSERT_NE(text().find("keep"), std::string::npos);
    // With true as the third argument the pasted zone takes the place of the selected one: there
    // are still two zones, the old keep is gone and the new one stands first.
    board->paste(program, nullptr, true, false);
    EXPECT_EQ(names(program), (std::vector<std::string>{"keep", "cut"}));
    EXPECT_EQ(program->getSample(0)->lowKey, 70);
}

TEST_F(Clipboard, PastedZonesKeepTheirOrder)
{
    for (const bool cut : {false, true})
    {
        SCOPED_TRACE(cut ? "cut" : "copy");
        EngineSampler sampler;
        sampler.createEngine();
        VstSamplerPatch* program = sampler.getProgramPatch(0);
        // Three selected zones with an unselected one among them, so the copied zones are not
        // simply neighbours in the table.
        addZone(sampler, program, 10, 10, "a");
        addZone(sampler, program, 20, 20, "b", false);
        addZone(sampler, program, 30, 30, "c");
        addZone(sampler, program, 40, 40, "d");
        std::vector<std::string> copied;
        std::vector<std::string> kept;
        // Both lists are read from the table before the command runs, so the expectation follows
        // the table's real order and not the order of the calls above. The condition picks which
        // list the name goes to.
        for (int32_t k = 0; k < program->getSampleCount(); ++k)
            (program->getSample(k)->zoneFlags & VstSampleParameters::kSelected ? copied : kept)
                .emplace_back(program->getSample(k)->name());
        ASSERT_EQ(copied.size(), 3u);
        VstSamplerClipboard* board = sampler.getClipboard();
        if (cut)
            board->cut(program, false);
        else
            board->copyToSystemClipboard(program);

        VstSamplerPatch* empty = sampler.getProgramPatch(1);
        board->paste(empty, nullptr, false, false);
        EXPECT_EQ(names(empty), copied);
        // Into zones already there: the pasted ones come first.
        const std::vector<std::string> before = names(program);
        // After Copy the program holds a b c d and becomes a c d a b c d; after Cut it holds b and
        // becomes a c d b. The names before have to be taken between the command and this paste.
        board->paste(program, nullptr, false, false);
        std::vector<std::string> expected = copied;
        expected.insert(expected.end(), before.begin(), before.end());
        EXPECT_EQ(names(program), expected);
        if (cut)
        {
            EXPECT_EQ(before, kept) << "Cut took the copied zones away";
        }
    }
}

TEST_F(Clipboard, ForeignTextIsImportedAtThePasteKey)
{
    // Regions of another program that name no keys: the reader offers them
    // the paste key and the keys after it.
    const std::string foreign = "<?xml version=\"1.0\"?><vst-xml version=\"1.0\"><region id=\"0\" name=\"one\">"
                                "<filename>" +
                                wave +
                                "</filename></region><region id=\"1\" name=\"two\">"
                                "<filename>" +
                                wave + "</filename></region></vst-xml>";
    // The text has no originator line, so no instance takes it for its own, and it is read as an
    // import.
    PlatformClipboard::putText(foreign.data(), foreign.size());
    EngineSampler target;
    PasteKeyEditor editor;
    editor.pasteKey = 60;
    // Must be in place before the paste, which asks the editor for the key.
    target.editorInterface = &editor;
    target.createEngine();
    VstSamplerPatch* into = target.getProgramPatch(0);
    target.getClipboard()->paste(into, nullptr, false, false);
    ASSERT_EQ(into->getSampleCount(), 2);
    std::vector<int32_t> keys;
    for (int32_t k = 0; k < into->getSampleCount(); ++k)
        keys.push_back(into->getSample(k)->lowKey);
    // Sorted because only the keys matter here: one region gets 60 and the next 61, in whichever
    // order the table holds them.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int32_t>{60, 61}));
    // Locals are destroyed in reverse order, so the editor goes before the sampler. Without this
    // line the sampler would be left with a pointer to a destroyed editor.
    target.editorInterface = nullptr;

    // Copy then Paste in another instance imports the text (the regions
    // keep their own keys); the same text in its own instance is not
    // imported but taken from the clipboard patch.
    EngineSampler source;
    source.createEngine();
    VstSamplerPatch* from = source.getProgramPatch(0);
    addZone(source, from, 10, 12, "first");
    VstSamplerClipboard* board = source.getClipboard();
    board->copyToSystemClipboard(from);
    // Renames the zone in the clipboard patch after the text was written. The two sources now
    // differ, and the pasted name tells which was used: "patch copy" from the patch, "first" from
    // the text.
    board->getClipboardPatch()->getSample(0)->setName("patch copy");
    board->paste(source.getProgramPatch(1), nullptr, false, false);
    EXPECT_EQ(names(source.getProgramPatch(1)), std::vector<std::string>{"patch copy"});
    target.getClipboard()->paste(target.getProgramPatch(1), nullptr, false, false);
    ASSERT_EQ(names(target.getProgramPatch(1)), std::vector<std::string>{"first"});
    // This region names its keys, so it keeps 10, unlike the regions above that had none.
    EXPECT_EQ(target.getProgramPatch(1)->getSample(0)->lowKey, 10);
}

TEST_F(Clipboard, NamesWithMarkupCharactersSurviveTheTextBetweenInstances)
{
    // Holds a quote, angle brackets and an ampersand, which would end an attribute or open a tag
    // if they went into the text unescaped.
    const char* odd = "a\"<b>&c";
    EngineSampler source;
    source.createEngine();
    VstSamplerPatch* program = source.getProgramPatch(0);
    VstSamplerPatch* box = program->addChildFolder();
    box->setName(odd);
    // Folder and zone are both selected, so both names go through the text.
    box->setFolderSelected(true);
    addZone(source, box, 30, 31, odd);
    source.getClipboard()->copyToSystemClipboard(program);
    const std::string copied = text();

    const std::string file = folder.at("copied.xml");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before xmllint opens it.
    std::ofstream(file, std::ios::binary) << copied;
    // Asks an independent parser whether the text is well-formed, since the sampler's own reader
    // could accept its own mistakes. The test needs xmllint on the path; a missing tool also gives
    // a result other than 0.
    const std::string command = "xmllint --noout '" + file + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << copied;

    EngineSampler target;
    target.createEngine();
    VstSamplerPatch* into = target.getProgramPatch(0);
    target.getClipboard()->paste(into, nullptr, false, false);
    ASSERT_EQ(into->getTotalSampleCount(), 1);
    // The zone may arrive directly in the program or inside a folder; the test accepts both and
    // insists only on the names.
    VstSample* zone = into->getSampleCount() ? into->getSample(0) : into->getChild(0)->getSample(0);
    EXPECT_STREQ(zone->name(), odd);
    const VstSamplerPatch* named = into->getChildCount() ? into->getChild(0) : into;
    EXPECT_STREQ(named->getNameText(), odd);
}

TEST_F(Clipboard, UndoTogglesBetweenTheSnapshotAndTheEditedProgram)
{
    EngineSampler sampler;
    sampler.createEngine();
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    addZone(sampler, program, 60, 62, "gone");
    addZone(sampler, program, 40, 42, "kept", false);
    VstSamplerClipboard* board = sampler.getClipboard();
    // The true makes the command keep a snapshot of the program as it was, and the slot number
    // says which program Undo will act on.
    board->deleteSelection(program, true);
    EXPECT_EQ(board->getSnapshotSlot(), 0);
    EXPECT_EQ(names(sampler.getProgramPatch(0)), std::vector<std::string>{"kept"});

    board->undo();
    VstSamplerPatch* restored = sampler.getProgramPatch(0);
    // Undo puts another patch object into the slot and does not refill the edited one. Pointers to
    // a program have to be fetched again after each undo.
    EXPECT_NE(restored, program);
    // The swapped-in patch must be tied into the tree and become the current one, or later
    // commands would still work on the patch that was taken out.
    EXPECT_EQ(restored->getParent(), sampler.getRootPatch());
    EXPECT_EQ(names(restored), (std::vector<std::string>{"kept", "gone"})) << "ordered by pitch";
    EXPECT_EQ(sampler.getCurrentPatch(), restored);

    board->undo();
    // The edited program was kept aside and not freed, so the second undo brings back the very
    // same object, again without the deleted zone.
    EXPECT_EQ(sampler.getProgramPatch(0), program);
    EXPECT_EQ(names(program), std::vector<std::string>{"kept"});
}

TEST_F(Clipboard, DeleteWithoutAPatchRenamesEveryProgramByItsNumber)
{
    EngineSampler sampler;
    sampler.createEngine();
    sampler.getProgramPatch(3)->setName("Strings");
    addZone(sampler, sampler.getProgramPatch(3), 1, 2, "x");
    addZone(sampler, sampler.getProgramPatch(5), 1, 2, "y", false);
    // Null stands for all programs: selected zones go everywhere, and every program gets its
    // default name, so Strings in slot 3 becomes "Program 4". The unselected zone in slot 5 stays.
    sampler.getClipboard()->deleteSelection(nullptr, false);
    // An assertion, so a wrong name stops at the first program and does not fail 128 times over.
    for (int32_t k = 0; k < VstSampler::kProgramCount; ++k)
        ASSERT_EQ(std::string(sampler.getProgramPatch(k)->getNameText()), "Program " + std::to_string(k + 1));
    EXPECT_EQ(sampler.getProgramPatch(3)->getSampleCount(), 0);
    EXPECT_EQ(sampler.getProgramPatch(5)->getSampleCount(), 1);
}

TEST_F(Clipboard, ALargeTreeStopsTheTextAtItsLimitButCopiesEveryZone)
{
    EngineSampler sampler;
    sampler.createEngine();
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSamplerPatch* box = program->addChildFolder();
    // A long file name makes regions of about 700 bytes: the text passes
    // its limit before the last zones.
    const VstPath longPath(folder.at(std::string(250, 'w') + ".wav").c_str());
    const std::string longName(55, 'n');
    for (int32_t k = 0; k < 2000; ++k)
    {
        // 55 letters and four digits make 59 characters, which fit with the terminator. The digits
        // keep every name distinct, so one zone can be looked for in the text.
        char name[64];
        std::snprintf(name, sizeof name, "%s%04d", longName.c_str(), int(k));
        // The file named here is never written; the long path is wanted for its length in the
        // text. The first 1000 zones go to the program and the rest to its folder.
        addZone(sampler, k < 1000 ? program : box, k % 128, k % 128, name)->setSampleFile(&longPath);
    }
    box->setFolderSelected(true);
    VstSamplerClipboard* board = sampler.getClipboard();
    board->copyToSystemClipboard(program);
    const std::string copied = text();
    EXPECT_EQ(board->getClipboardPatch()->getTotalSampleCount(), 2000);
    // The limit is where zones stop being added, not the size of the result: what is already begun
    // and the closing tags still follow. The text therefore ends up above the limit, and the
    // buffer must have room for that excess.
    EXPECT_LE(copied.size(), VstSamplerClipboard::kLargeBuffer);
    EXPECT_GT(copied.size(), VstSamplerClipboard::kTextLimit);
    // The last 10 characters are exactly the closing tag, so the text is ended properly although
    // it was cut short.
    EXPECT_EQ(copied.substr(copied.size() - 10), "</vst-xml>");
    // Zones go out in table order, the folder's after the program's.
    EXPECT_NE(copied.find(std::string(program->getSample(0)->name()) + "\""), std::string::npos);
    // The quote after the name makes sure a whole name attribute is matched. The last zone of the
    // folder is the last to be written, so it is the first to fall out.
    EXPECT_EQ(copied.find(std::string(box->getSample(999)->name()) + "\""), std::string::npos)
        << "zones past the limit stay out of the text";
    EXPECT_NE(copied.find("</folder>\r</vst-xml>"), std::string::npos) << "the folder is closed";

    // Pasted in this instance, every zone comes back.
    board->paste(sampler.getProgramPatch(1), nullptr, false, false);
    EXPECT_EQ(sampler.getProgramPatch(1)->getTotalSampleCount(), 2000);
}

TEST_F(Clipboard, ParameterCommandsCarrySettingsButKeepFileAndName)
{
    EngineSampler sampler;
    sampler.createEngine();
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSample* from = addZone(sampler, program, 1, 2, "from", false);
    VstSample* to = addZone(sampler, program, 3, 4, "to");
    VstSamplerClipboard* board = sampler.getClipboard();
    // Nothing has been copied yet, so there are no settings to paste, and a null zone cannot be
    // copied from. Both are refused with false.
    EXPECT_FALSE(board->pasteParameters(to));
    EXPECT_FALSE(board->copyParameters(nullptr));
    from->cutoff = 0.25f;
    ASSERT_TRUE(board->copyParameters(from));
    // The source was added unselected, so only the other zone receives the settings. Its name and
    // its low key 3 stay its own; the cutoff comes across.
    ASSERT_TRUE(board->pasteParametersToSelected(program));
    EXPECT_FLOAT_EQ(to->cutoff, 0.25f);
    EXPECT_STREQ(to->name(), "to");
    EXPECT_EQ(to->lowKey, 3);
    ASSERT_TRUE(board->resetParameters(to));
    EXPECT_FLOAT_EQ(to->cutoff, 1.0f);
    // Parameter commands take a snapshot as well, so they can be undone like a Delete.
    EXPECT_EQ(board->getSnapshotSlot(), 0);
}

TEST_F(Clipboard, ZoneCommandsWhileTheAudioSidePlays)
{
    EngineSampler sampler;
    sampler.open();
    sampler.setBlockSize(64);
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    // Eight zones of four keys each, side by side from 40 to 71.
    for (int32_t k = 0; k < 8; ++k)
        addZone(sampler, program, 40 + 4 * k, 43 + 4 * k, "z");
    sampler.patchChanged(program, true);
    VstSamplerClipboard* board = sampler.getClipboard();

    std::atomic<bool> stop{false};
    // The thread works on the sampler and the stop flag by reference, so it has to be joined
    // before either of them goes away.
    std::thread audio(
        [&]
        {
            // The buffers match the block size of 64 set above; processing a larger block would
            // write past them.
            std::vector<float> left(64), right(64);
            float* outputs[2] = {left.data(), right.data()};
            samplertest::OneEvent note(0x90, 40, 100);
            // Even rounds send note on and odd rounds note off, on keys 40 to 79, so voices keep
            // starting on zones while the other thread changes the table.
            for (int32_t i = 0; !stop.load(); ++i)
            {
                note.event.midiData[0] = (i & 1) ? 0x80 : 0x90;
                note.event.midiData[1] = uint8_t(40 + (i * 7) % 40);
                sampler.processEvents(&note.list);
                sampler.clearAndProcess(outputs, 64);
            }
        });
    const int32_t keys[2] = {30, 90};
    for (int32_t round = 0; round < 10; ++round)
    {
        program->selectAll();
        // The split key moves from 50 to 59 over the ten rounds, so each round cuts the zones
        // somewhere else.
        program->splitSamples(50 + round % 10, 0, 0, true);
        program->mapChromatic(30, 3, true);
        program->mapVelocity(keys, true);
        program->fillGaps(round % 4, true);
        program->sortSamplesByName();
        program->reorderZones();
        // Copied before the delete, while the zones are still selected, so the paste at the end of
        // the round has something to insert.
        board->copyToSystemClipboard(program);
        board->deleteSelection(program, true);
        board->undo();
        // Undo has swapped the patch in the slot, so the old pointer now names the edited program
        // outside the tree.
        program = sampler.getProgramPatch(0);
        // Each paste doubles the program: it stops at a few hundred zones.
        if (program->getTotalSampleCount() < 200)
            board->paste(program, nullptr, false, false);
    }
    program->selectAll();
    // The last delete runs with the audio thread still busy, so zones that may be sounding are
    // taken out from under it.
    board->deleteSelection(program, true);
    EXPECT_EQ(program->getTotalSampleCount(), 0);
    // Stopped and joined before the final undo. The loop looks at the flag once per block, so the
    // thread ends after finishing the block it is in.
    stop.store(true);
    audio.join();
    // The delete took its snapshot: Undo brings the zones back.
    board->undo();
    // Starting from 8 zones, five doublings pass 200, so ten rounds leave plenty. The figure is a
    // lower bound because splitting and gap filling change the exact count.
    EXPECT_GT(sampler.getProgramPatch(0)->getTotalSampleCount(), 100);
}

}  // namespace
