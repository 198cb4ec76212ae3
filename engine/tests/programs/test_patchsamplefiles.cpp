// The sample files of a patch subtree: bulk opening and closing with the
// purged and muted rules, counting, importing files on following keys and
// routing by file kind, exporting with copies, and path edits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/programs/patchfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "io/progress/uprogresshook.h"
#include "plugin/memory/countedallocators.h"
#include "plugin/paths/vstpathmap.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/tempfolder.h"

namespace
{

using patchtest::ownZones;

// Records what the imports ask of the engine.
struct ImportSampler : patchtest::TestSampler
{
    std::vector<std::string> calls;
    // What the rex import returns. The routing cases expect to get this number back as their
    // status.
    int32_t rexSlices = 0;
    std::vector<VstSample*> selectedByEngine;

    // The program, bank and text readers all refuse the file, so an import goes on to the next one
    // and the recorded calls show the order of the attempts.
    bool loadProgramFile(const VstPath&, VstSamplerPatch*, bool) override
    {
        calls.push_back("program");
        return false;
    }
    bool loadBankFile(const VstPath&, VstSamplerPatch*) override
    {
        calls.push_back("bank");
        return false;
    }
    bool loadTextProgram(const VstPath&, VstSamplerPatch*, bool) override
    {
        calls.push_back("text");
        return false;
    }
    int32_t importRexFile(const VstPath&, VstSamplerPatch*, KeyVelocityRangeStore&, bool) override
    {
        calls.push_back("rex");
        return rexSlices;
    }
    // Sets the flag itself, since nothing else here does it for the engine. A request to deselect
    // is accepted but neither clears the flag nor gets recorded.
    bool setSampleSelected(VstSample* zone, bool selected, bool) override
    {
        if (selected)
        {
            zone->zoneFlags |= VstSampleParameters::kSelected;
            selectedByEngine.push_back(zone);
        }
        return true;
    }
};

// A pool whose n-th file open runs out of memory on the way (the open
// itself still succeeds).
struct ShortOfMemoryPool : VstSamplesPool
{
    ShortOfMemoryPool() : VstSamplesPool(nullptr, nullptr) {}
    AFileStream* createFileStream(const VstPath& path) override
    {
        // Opens are counted from 1, so the default failingOpen of 0 never matches and the pool
        // then behaves like its base class.
        if (++opens == failingOpen)
        {
            // The throwaway allocation uses up the one armed failure. Without it the failure would
            // hit the real open below, which is meant to succeed.
            countedmemory::failNextAllocations(1);
            countedDelete(countedNew(16));
        }
        return VstSamplesPool::createFileStream(path);
    }
    int32_t opens = 0;
    int32_t failingOpen = 0;
};

struct ShortOfMemorySampler : ImportSampler
{
    ShortOfMemorySampler()
    {
        // The order matters: the old root goes before its pool is replaced, and the new root is
        // built only once the new pool is in place, so no root patch spans the change of pools.
        root = nullptr;
        pool = CmRef<VstSamplesPool>::adopt(new ShortOfMemoryPool());
        root = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(this, nullptr, "ROOT PATCH"));
    }
    // The cast holds only because the constructor installed a ShortOfMemoryPool. Putting another
    // kind of pool in place would break it.
    ShortOfMemoryPool& shortPool() { return static_cast<ShortOfMemoryPool&>(*pool); }
};

class PatchSampleFiles : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test writes files without a
    // valid folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Creates the parent folders too, so a name may contain sub-folders, as in
    // "Library/New/moved.wav". Differing frame counts give files of differing size, which the
    // export tests use to tell copies apart.
    std::string wave(const std::string& name, int64_t frames = 100)
    {
        const std::string path = folder.at(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        zonetest::writeWave(path, frames, 1);
        return path;
    }
    VstSample* zoneOn(VstSamplerPatch* patch, const char* name, const std::string& path)
    {
        VstSample* zone = sampler.addZone(patch, name);
        VstPath file;
        file.setRawString(path.c_str());
        zone->setSampleFile(&file);
        return zone;
    }
    // A zone without a path, or with a path without text, gives an empty string, so a comparison
    // fails cleanly instead of reading through null.
    static std::string pathOf(const VstSample* zone)
    {
        return zone->getSamplePath() && zone->getSamplePath()->getString() ? zone->getSamplePath()->getString() : "";
    }

    // Members are destroyed in reverse order, so the sampler and its zones go before the folder
    // that holds their files.
    orvtest::TempFolder folder;
    ImportSampler sampler;
};

TEST_F(PatchSampleFiles, OpeningSkipsPurgedOrMutedZonesAsAsked)
{
    struct Case
    {
        bool force, unmutedOnly;
        const char* loaded;  // own zones loaded afterwards, in table order
    };
    // The second row forces the purged zone open, while the third leaves it out along with the
    // muted one. By default a muted zone is still opened.
    const Case cases[] = {
        {false, false, "plain muted "},
        {true, false, "plain purged muted "},
        {false, true, "plain "},
    };
    const std::string file = wave("a.wav");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.force) + std::to_string(c.unmutedOnly));
        VstSamplerPatch* program = sampler.addProgram("P");
        zoneOn(program, "plain", file);
        // Closing with true marks the zone as purged, which is what makes an unforced open pass
        // over it.
        zoneOn(program, "purged", file)->closeSampleFile(true);
        zoneOn(program, "muted", file)->muteWord = 1;
        VstSamplerPatch* child = program->addChildFolder();
        // Neither purged nor muted, so every row must load it. It belongs to the child and is
        // therefore checked apart from the program's own zones.
        VstSample* deep = zoneOn(child, "deep", file);

        program->openSampleFiles(c.force, c.unmutedOnly);
        std::string loaded;
        for (int32_t k = 0; k < program->getSampleCount(); ++k)
            if (program->getSample(k)->isLoaded())
                loaded += std::string(program->getSample(k)->name()) + " ";
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(deep->isLoaded());
        // Zones skipped on purpose do not count against this: the patch reports its samples as
        // open in every row.
        EXPECT_TRUE(program->areSamplesOpen());
        // Each row builds its own program, so nothing loaded or purged carries over into the next.
        sampler.root->removeChild(program);
    }
}

TEST_F(PatchSampleFiles, OpeningStopsWhenMemoryRunsOut)
{
    const std::string file = wave("a.wav");
    ShortOfMemorySampler shortSampler;
    VstSamplerPatch* program = shortSampler.addProgram("P");
    std::vector<VstSample*> zones;
    for (const char* name : {"one", "two", "three"})
    {
        VstSample* zone = shortSampler.addZone(program, name);
        const VstPath path(file.c_str());
        zone->setSampleFile(&path);
        zones.push_back(zone);
    }
    // Zones open in table order, so the second open belongs to "two".
    shortSampler.shortPool().failingOpen = 2;

    program->openSampleFiles(false, false);

    EXPECT_TRUE(zones[0]->isLoaded());
    // The open that met the shortage still finishes. The loop stops after it, so "three" is never
    // reached and the patch does not count as open.
    EXPECT_TRUE(zones[1]->isLoaded());
    EXPECT_FALSE(zones[2]->isLoaded());
    EXPECT_FALSE(program->areSamplesOpen());
    // The flag is already down, because opening the files took it when it stopped. Left standing,
    // it could be blamed on a later operation.
    EXPECT_FALSE(takeOutOfMemoryFlag());
}

TEST_F(PatchSampleFiles, PreloadAndRamOptionsReachEveryZone)
{
    const std::string file = wave("a.wav");
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* own = zoneOn(program, "own", file);
    VstSample* purged = zoneOn(program, "purged", file);
    purged->closeSampleFile(true);
    VstSamplerPatch* child = program->addChildFolder();
    VstSample* deep = zoneOn(child, "deep", file);

    program->setAlwaysInRam(true);
    EXPECT_TRUE(child->isAlwaysInRam());
    // The RAM option is only a flag on the zone, so the purged zone gets it as well without being
    // loaded.
    for (const VstSample* zone : {own, purged, deep})
        EXPECT_NE(zone->flags2 & VstSample::kAlwaysInRam, 0u) << zone->name();
    // A zone added after the call still gets the flag, because the folder remembers the option and
    // hands it to newcomers.
    EXPECT_NE(zoneOn(child, "later", file)->flags2 & VstSample::kAlwaysInRam, 0u);

    // Preloading acts at once and loads the zones that are not yet open, but it respects the purge
    // and leaves that zone closed.
    program->setAlwaysPreload(true);
    EXPECT_TRUE(program->isAlwaysPreload() && child->isAlwaysPreload());
    EXPECT_TRUE(own->isLoaded() && deep->isLoaded());
    EXPECT_FALSE(purged->isLoaded());
}

TEST_F(PatchSampleFiles, RefreshRereadsOnlySelectedZonesFromTheirFiles)
{
    const std::string path = folder.at("inst.wav");
    // The file carries root key 72 and the key range 60 to 84, values that differ from the 5
    // written into both zones below. A zone still at 5 was therefore not reread.
    const zonetest::Instrument instrument{72, 0, 60, 84, 10, 100};
    zonetest::writeWave(path, 100, 1, &instrument);
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* chosen = zoneOn(program, "chosen", path);
    VstSample* other = zoneOn(program, "other", path);
    for (VstSample* zone : {chosen, other})
    {
        zone->lowKey = zone->highKey = 5;
        zone->rootKey = 5;
        zone->openSampleFile(false);
    }
    chosen->zoneFlags |= VstSampleParameters::kSelected;
    // Cleared explicitly, so the result does not hang on the selection state that addZone leaves
    // behind.
    other->zoneFlags &= ~VstSampleParameters::kSelected;

    program->refreshSelectedSamples(true, true);

    EXPECT_TRUE(chosen->isLoaded());
    EXPECT_EQ(chosen->rootKey, 72);
    EXPECT_EQ(chosen->lowKey, 60);
    EXPECT_EQ(chosen->highKey, 84);
    EXPECT_EQ(other->rootKey, 5);
    EXPECT_EQ(other->lowKey, 5);
}

TEST_F(PatchSampleFiles, CountsPurgedAndMissingZonesOfTheSubtree)
{
    const std::string file = wave("a.wav");
    VstSamplerPatch* program = sampler.addProgram("P");
    zoneOn(program, "one", file);
    zoneOn(program, "two", file)->muteWord = 1;
    zoneOn(program->addChildFolder(), "three", file);
    program->openSampleFiles(false, false);
    EXPECT_EQ(program->countUnloadedSamples(true, false), 0);

    // Closing with true as the second argument purges the zones, so all three are counted below,
    // the one in the child folder included. The count drops to 2 when the muted zone is left out.
    program->closeSampleFiles(false, true);
    EXPECT_EQ(program->countUnloadedSamples(true, false), 3);
    EXPECT_EQ(program->countUnloadedSamples(true, true), 2);
    EXPECT_FALSE(program->areSamplesOpen());

    // A file that is not there: the open was attempted, so it is missing.
    zoneOn(program, "gone", folder.at("gone.wav"));
    // The forced open brings the three purged zones back and fails on "gone". With false the count
    // then covers the missing zone, and with true it covers purged zones, of which none remain.
    program->openSampleFiles(true, false);
    EXPECT_EQ(program->countUnloadedSamples(false, false), 1);
    EXPECT_EQ(program->countUnloadedSamples(true, false), 0);
    // Sizes add up per zone even though the three loaded zones share one file: 3 zones of 100
    // frames at 2 bytes make 600. With false one of them drops out, leaving 400, and the missing
    // file adds nothing.
    EXPECT_EQ(program->getSampleDataSize(true), 3 * 100 * 2);
    EXPECT_EQ(program->getSampleDataSize(false), 2 * 100 * 2);
}

TEST_F(PatchSampleFiles, CloseExceptKeepsTheListedZonesAndUsesUpTheirNodes)
{
    const std::string file = wave("a.wav");
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* kept = zoneOn(program, "kept", file);
    VstSample* closed = zoneOn(program, "closed", file);
    program->openSampleFiles(false, false);
    // The call takes the list by reference and uses up the node of the zone it keeps. The pointer
    // comes back null, so the caller has nothing left to free or reuse.
    auto* list = new VstSamplerPatch::KeepNode{kept, nullptr};

    EXPECT_EQ(program->closeSampleFilesExcept(list, false, false), 1);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(kept->isLoaded());
    EXPECT_FALSE(closed->isLoaded());
}

TEST_F(PatchSampleFiles, ImportsFilesOnFollowingKeysAndSelectsThem)
{
    const char* paths[] = {nullptr, nullptr, nullptr};
    // The paths array points into these strings, so the vector must stay unchanged until the
    // import is done. The names are out of alphabetical order to show that keys follow the list.
    std::vector<std::string> files = {wave("c.wav"), wave("a.wav"), wave("b.wav")};
    for (size_t k = 0; k < files.size(); ++k)
        paths[k] = files[k].c_str();
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* old = zoneOn(program, "old", files[0]);
    old->zoneFlags |= VstSampleParameters::kSelected;
    old->lowKey = old->highKey = 20;
    KeyVelocityRangeStore range(60, 60, 1, 127);
    const int32_t changesBefore = sampler.changes;

    VstSample* last = program->loadSampleFiles(paths, 3, range, false, false);

    ASSERT_NE(last, nullptr);
    // The files take keys 60, 61 and 62 in list order, and the old zone on key 20 sorts ahead of
    // them.
    EXPECT_EQ(ownZones(program), "old c a b ");  // sorted by key
    for (int32_t k = 1; k < 4; ++k)
    {
        const VstSample* zone = program->getSample(k);
        EXPECT_EQ(zone->lowKey, 60 + (k - 1) * VstSamplerPatch::kOneItem);
        EXPECT_EQ(zone->highKey, zone->lowKey);
        EXPECT_NE(zone->zoneFlags & VstSampleParameters::kSelected, 0u);
    }
    // The import replaces the selection instead of adding to it.
    EXPECT_EQ(old->zoneFlags & VstSampleParameters::kSelected, 0u);
    // The engine's current zone is the first one imported, while the return value is the last.
    EXPECT_EQ(sampler.selected, program->getSample(1));
    EXPECT_EQ(sampler.selectedByEngine.size(), 3u);
    EXPECT_EQ(last, program->getSample(3));
    // The caller's range is moved on by one key per file, from 60 to 63, so a following import
    // would continue there.
    EXPECT_EQ(range.lowKey(), 63);
    // The whole batch reports a single change, not one per file.
    EXPECT_EQ(sampler.changes, changesBefore + 1);
}

TEST_F(PatchSampleFiles, RoutesEachFileByItsExtensionAndContent)
{
    struct Case
    {
        const char* name;
        bool audio;
        int32_t status;
        const char* calls;
    };
    // The extension is compared without regard to case, and only the last one counts:
    // "loop.rx2.wav" is read as a wave file. A file that is neither kind goes through the program,
    // bank and text readers in that order.
    const Case cases[] = {
        {"Loop.REX", false, 4, "rex "},
        {"drums.Rx2", false, 4, "rex "},
        {"loop.rx2.wav", true, VstSamplerPatch::kOneItem, ""},
        {"notes.txt", false, VstSamplerPatch::kNothingLoaded, "program bank text "},
    };
    sampler.rexSlices = 4;
    VstSamplerPatch* program = sampler.addProgram("P");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.audio ? wave(c.name) : folder.at(c.name);
        // The rex files hold the same plain text as "notes.txt", so it is the extension alone that
        // sends them to the rex import.
        if (!c.audio)
            samplefiletest::writeFile(path, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
        sampler.calls.clear();
        // Counting in the pool, not in the patch, also catches a zone that was created for a
        // failed attempt and left behind.
        const int32_t zonesBefore = sampler.pool->getZoneCount();
        KeyVelocityRangeStore range(60, 60, 1, 127);
        // Starts at a value no row expects, so a path that forgets to set the status is noticed.
        int32_t status = -1;

        VstSample* zone = program->loadSampleFile(VstPath(path.c_str()), range, false, status, false);

        EXPECT_EQ(zone != nullptr, c.audio);
        EXPECT_EQ(status, c.status);
        std::string calls;
        for (const std::string& call : sampler.calls)
            calls += call + " ";
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(sampler.pool->getZoneCount(), zonesBefore + (c.audio ? 1 : 0));
    }
}

TEST_F(PatchSampleFiles, ImportInContentModeReadsTheFileOnlyAsContent)
{
    struct Case
    {
        const char* name;
        bool audio;
        int32_t mode;
        bool zone;
        int32_t status;
        const char* calls;
    };
    // In content mode neither the audio reader nor the rex import is tried: "c.wav" is a valid
    // wave file and still gives no zone. Modes 0 and 4 both import a wave file in the ordinary
    // way.
    const Case cases[] = {
        {"a.wav", true, 0, true, VstSamplerPatch::kOneItem, ""},
        {"b.wav", true, 4, true, VstSamplerPatch::kOneItem, ""},
        {"c.wav", true, VstSamplerPatch::kImportContent, false, VstSamplerPatch::kNothingLoaded, "program bank text "},
        {"Loop.rex", false, VstSamplerPatch::kImportContent, false, VstSamplerPatch::kNothingLoaded,
         "program bank text "},
        {"Loop.rex", false, 0, false, 4, "rex "},
    };
    sampler.rexSlices = 4;
    VstSamplerPatch* program = sampler.addProgram("P");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
        const std::string path = c.audio ? wave(c.name) : folder.at(c.name);
        if (!c.audio)
            samplefiletest::writeFile(path, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
        sampler.calls.clear();
        const int32_t zonesBefore = program->getSampleCount();
        // A fresh range for each row, because an import may move it on to the next key.
        KeyVelocityRangeStore range(60, 60, 1, 127);
        int32_t status = -1;

        VstSample* zone = program->importFile(VstPath(path.c_str()), c.mode, range, false, true, status);

        EXPECT_EQ(zone != nullptr, c.zone);
        EXPECT_EQ(status, c.status);
        std::string calls;
        for (const std::string& call : sampler.calls)
            calls += call + " ";
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(program->getSampleCount(), zonesBefore + (c.zone ? 1 : 0));
    }
}

TEST_F(PatchSampleFiles, RepairFindsSamplesMovedBesideTheirFolderAndConvertsWindowsPaths)
{
    const std::string moved = wave("Library/New/moved.wav");
    const std::string stays = wave("Library/Here/stays.wav");
    // A sibling folder without a matching file, which the search has to pass over.
    wave("Library/Other/unrelated.wav");
    struct Case
    {
        std::string stored;
        std::string repaired;
    };
    // The folder "Old" does not exist, so the file is looked for by name in the folders beside it
    // and found in "New". A file found nowhere keeps its stored path, and so does a URL, even
    // though a "moved.wav" exists on disk. The Windows path loses its drive, its backslashes and
    // the space after the last separator.
    const Case cases[] = {
        {folder.at("Library/Old/moved.wav"), moved},
        {stays, stays},
        {folder.at("Library/Old/lost.wav"), folder.at("Library/Old/lost.wav")},
        {"archive://content/Piano/moved.wav", "archive://content/Piano/moved.wav"},
        {"C:\\Samples\\ x.wav", "/Samples/x.wav"},
    };
    VstSamplerPatch* program = sampler.addProgram(" Lead ");
    VstSamplerPatch* layer = program->addChildFolder();
    std::vector<VstSample*> zones;
    for (size_t k = 0; k < std::size(cases); ++k)
        zones.push_back(zoneOn(k % 2 ? layer : program, "z", cases[k].stored));

    program->repairNamesAndPaths();

    for (size_t k = 0; k < zones.size(); ++k)
        EXPECT_EQ(pathOf(zones[k]), cases[k].repaired) << cases[k].stored;
    EXPECT_STREQ(program->getNameText(), "Lead");
}

TEST_F(PatchSampleFiles, ExportCopiesASharedSampleOnceAndKeepsUrls)
{
    const std::string shared = wave("src/one/piano.wav");
    const std::string sameName = wave("src/two/piano.wav", 50);
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* first = zoneOn(program, "first", shared);
    VstSample* second = zoneOn(program, "second", shared);
    VstSample* url = zoneOn(program, "url", "archive://token/Samples/x.wav");
    VstSamplerPatch* child = program->addChildFolder();
    // The slash in the name must not create two folder levels, so it is replaced by an underscore
    // in the export.
    child->setName("Sub/Folder");
    VstSample* inChild = zoneOn(child, "inChild", shared);
    VstSample* other = zoneOn(program, "other", sameName);
    std::filesystem::create_directories(folder.at("out"));
    // The trailing slash marks the path as a folder to export into.
    VstPath target((folder.at("out") + "/").c_str());
    VstPathMap map;

    ASSERT_TRUE(program->saveWithSamples(target, &map, nullptr));

    // The child folder copied first, into its own sub-folder with a safe
    // name; every later zone of that source takes that copy.
    const std::string copy = folder.at("out/Sub_Folder/piano.wav");
    EXPECT_EQ(pathOf(inChild), copy);
    EXPECT_EQ(pathOf(first), copy);
    EXPECT_EQ(pathOf(second), copy);
    // A different file of the same name gets its own name.
    EXPECT_EQ(pathOf(other), folder.at("out/piano.wav"));
    // The two sources have 100 and 50 frames, so the size tells which of them this copy was made
    // from.
    EXPECT_EQ(std::filesystem::file_size(pathOf(other)), std::filesystem::file_size(sameName));
    EXPECT_EQ(pathOf(url), "archive://token/Samples/x.wav");
    // One entry for each source file copied: the shared one counts once for its three zones, and
    // the URL is not copied at all.
    EXPECT_EQ(map.getCount(), 2);
    EXPECT_NE(first->flags2 & VstSample::kFileOpened, 0u);
}

TEST_F(PatchSampleFiles, ExportWithoutAMapNamesCollidingCopiesApart)
{
    const std::string a = wave("one/piano.wav", 10);
    const std::string b = wave("two/piano.wav", 20);
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* first = zoneOn(program, "first", a);
    VstSample* second = zoneOn(program, "second", b);
    VstPath target((folder.path().string() + "/").c_str());

    ASSERT_TRUE(program->saveWithSamples(target, nullptr, nullptr));

    // Both sources are called "piano.wav" and go into the same folder. With no map to consult, the
    // second copy must still not overwrite the first, which the sizes of 10 and 20 frames confirm.
    EXPECT_NE(pathOf(first), pathOf(second));
    EXPECT_EQ(std::filesystem::file_size(pathOf(first)), std::filesystem::file_size(a));
    EXPECT_EQ(std::filesystem::file_size(pathOf(second)), std::filesystem::file_size(b));
}

TEST_F(PatchSampleFiles, AFailedOrCancelledExportReportsFalse)
{
    VstSamplerPatch* program = sampler.addProgram("P");
    const std::string missing = folder.at("nowhere/x.wav");
    VstSample* zone = zoneOn(program, "x", missing);
    VstPath target((folder.path().string() + "/").c_str());

    EXPECT_FALSE(program->saveWithSamples(target, nullptr, nullptr));
    // The zone keeps its old path when its file cannot be copied, so a failed export does not
    // point it at a copy that was never made.
    EXPECT_EQ(pathOf(zone), missing);

    // Without its path this zone can no longer make the export fail, which leaves the cancel flag
    // as the only cause of the second false.
    zone->setSampleFile(nullptr);
    UProgressHook progress;
    // Raised before the export starts. The hook is given its address, so the variable has to live
    // until the export returns.
    bool cancel = true;
    progress.setCancelFlag(&cancel);
    zoneOn(program, "y", wave("y.wav"));
    EXPECT_FALSE(program->saveWithSamples(target, nullptr, &progress));
}

TEST_F(PatchSampleFiles, ReplacesTheFirstOccurrenceInFileNamesOfSharedPaths)
{
    const std::string file = wave("PianoPiano.wav");
    // The first replacement turns "PianoPiano.wav" into this name, so the file must exist for the
    // zone to be loaded again afterwards.
    wave("KeysPiano.wav");
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* one = zoneOn(program, "Piano one", file);
    // Shares its path with the zone above. The replacement must be applied once per path: a second
    // pass over the result would give "KeysKeys.wav".
    VstSample* two = zoneOn(program, "Piano two", file);
    VstSample* other = zoneOn(program, "Piano other", wave("Other.wav"));

    program->replaceInSamplePaths("Piano", "Keys", false, false);

    EXPECT_EQ(pathOf(one), folder.at("KeysPiano.wav"));
    EXPECT_EQ(pathOf(two), folder.at("KeysPiano.wav"));
    EXPECT_EQ(pathOf(other), folder.at("Other.wav"));
    EXPECT_STREQ(one->name(), "Piano one");
    EXPECT_TRUE(one->isLoaded());

    // With names: only zones whose file name matched are renamed.
    program->replaceInSamplePaths("Piano", "Organ", true, false);
    // No file of this name exists. The path is edited all the same, so a replacement does not
    // depend on finding its target.
    EXPECT_EQ(pathOf(two), folder.at("KeysOrgan.wav"));
    EXPECT_STREQ(two->name(), "Organ two");
    // The zone's name contains the word but its file name does not, so the name is left alone.
    EXPECT_STREQ(other->name(), "Piano other");
}

TEST_F(PatchSampleFiles, TrimsNamesAndBackslashSpacesInPaths)
{
    struct Case
    {
        const char* stored;
        const char* trimmed;
    };
    // Spaces after a separator and at the end are removed for both kinds of slash. Drive and
    // backslashes stay, unlike in repairNamesAndPaths, which converts them.
    const Case cases[] = {
        {"C:\\ Samples\\ x.wav", "C:\\Samples\\x.wav"},
        {"/a/b/ x.wav ", "/a/b/x.wav"},
        {"/a/b/x.wav", "/a/b/x.wav"},
    };
    VstSamplerPatch* program = sampler.addProgram(" Lead ");
    std::vector<VstSample*> zones;
    for (const Case& c : cases)
        zones.push_back(zoneOn(program, "z", c.stored));
    VstSamplerPatch* child = program->addChildFolder();
    // Tabs count as blanks too, and the child's name shows that trimming goes down the subtree.
    child->setName("\tInner  ");

    program->trimNamesAndPaths();

    for (size_t k = 0; k < zones.size(); ++k)
        EXPECT_EQ(pathOf(zones[k]), cases[k].trimmed);
    EXPECT_STREQ(program->getNameText(), "Lead");
    EXPECT_STREQ(child->getNameText(), "Inner");
}

TEST_F(PatchSampleFiles, RegionXmlNeedsTheXmlDeclaration)
{
    VstSamplerPatch* program = sampler.addProgram("P");
    KeyVelocityRangeStore range;
    EXPECT_FALSE(program->importRegionXml("<regions/>", 0, range, false));
    // The text is cut off inside the declaration, one letter short of "<?xml", and is refused like
    // text that has none.
    EXPECT_FALSE(program->importRegionXml("<?xm", 4, range, false));
    // A length of 0 does not mean empty text, since the declaration is still found. True says only
    // that the text was accepted: the region list here is empty.
    EXPECT_TRUE(program->importRegionXml("<?xml version=\"1.0\"?><regions/>", 0, range, false));
}

}  // namespace
