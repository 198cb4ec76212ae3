// Import items: the rounds of an import, the key mapping of the imported
// zones, the drag tool tip, zone packs (region XML, copy and move), path
// items on a folder, the drop converters and the posted import.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeselection.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "base/text/fstring.h"
#include "browser/contentnodes/audiofilenode.h"
#include "browser/import/iimportitem.h"
#include "browser/import/importconverters.h"
#include "browser/import/importitems.h"
#include "browser/import/importoptions.h"
#include "browser/import/pathimportitem.h"
#include "browser/import/vstsamplespack.h"
#include "browser/nodes/foldernode.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "engine/tests/programs/patchfixtures.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/zones/zonefixtures.h"
#include "gui/dataexchange/uconverter.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/dataexchange/udatapackage.h"
#include "base/filetypes/ffiletype.h"
#include "gui/tests/startup/startuptables.h"
#include "plugin/util/notenames.h"
#include "testsupport/tempfolder.h"

using browsertest::nativePath;
using patchtest::ownZones;

namespace
{

// An item of a named kind: imports every remaining item of its kind (one
// zone each, named after the item) unless it is made to fail, and passes
// the others on. Counts how often it was asked.
class KindImportItem : public ImportItemObject
{
    CM_DECLARE_CLASS(KindImportItem, ImportItemObject)
public:
    KindImportItem() = default;
    KindImportItem(const char* kind, const char* name, bool fails) : kind(kind), name(name), fails(fails) {}
    KindImportItem(const KindImportItem& other) = default;

    // Walks the remaining items and sorts them: those of the same kind are dealt with here, and
    // all others go to passedOn for a later round. The result is true when at least one zone was
    // added.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override
    {
        ++rounds;
        bool imported = false;
        for (int32_t k = 0; k < remaining.getCount(); ++k)
        {
            // The cast gives null for an item of another class, such as a zone pack, which is then
            // passed on like an item of another kind.
            auto* item = cmCast<KindImportItem>(remaining.at(k));
            if (!item || item->kind != kind)
            {
                passedOn.add(remaining.at(k));
                continue;
            }
            // A failing item is neither imported nor passed on, so it drops out and is not tried
            // again in the next round.
            if (fails)
                continue;
            VstSamplerPatch* target = options.getTargetProgram();
            // The cast holds only because the tests using this item run on a TestSampler. The
            // options must also yield a target program, as it is used without a check.
            auto* sampler = static_cast<patchtest::TestSampler*>(target->getSampler());
            VstSample* zone = sampler->addZone(target, item->name.c_str());
            // The new zone is selected, just as a pack leaves the zones it imported selected.
            sampler->setSampleSelected(zone, true, false);
            imported = true;
        }
        return imported;
    }

    // The kind groups the items that one call imports together; the name becomes the name of the
    // zone.
    std::string kind;
    std::string name;
    bool fails = false;
    int32_t rounds = 0;
};
CM_DEFINE_CLASS(KindImportItem, ImportItemObject)

// A "wav" node that records the files it is asked to import.
std::vector<std::string> importRecordedFiles;

// A file node that is an import item as well. Registered for "wav" files, it stands where the real
// audio node would and shows which files a path item hands on, without loading them.
class RecordingWaveNode : public FileNode, public IImportItem
{
    CM_DECLARE_CLASS(RecordingWaveNode, FileNode)
public:
    RecordingWaveNode() = default;
    RecordingWaveNode(BrowserNode* parent, FPath* path) : FileNode(parent, path, nullptr) {}
    // Only the FileNode part is copied; the interface part is set up afresh.
    RecordingWaveNode(const RecordingWaveNode& other) : FileNode(other), IImportItem() {}

    // A match returns the interface with a count added, which the caller has to release. Any other
    // identifier, or a null object pointer, is left to FileNode.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (object && iid == IImportItem::iid)
        {
            incrementRefCount();
            *object = static_cast<IImportItem*>(this);
            return kResultOk;
        }
        return FileNode::queryInterface(iid, object);
    }
    // Both calls go to the object's own count, so a reference held through the interface keeps the
    // whole node alive.
    int32_t addRef() override { return incrementRefCount(); }
    int32_t release() override { return decrementRefCount(); }

    // One call records all the nodes of this class that remain and passes everything else on, so
    // each file is recorded once. It returns true even when it recorded nothing.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions&) override
    {
        for (int32_t k = 0; k < remaining.getCount(); ++k)
        {
            if (auto* node = cmCast<RecordingWaveNode>(remaining.at(k)))
                importRecordedFiles.push_back(browsertest::nameOf(node));
            else
                passedOn.add(remaining.at(k));
        }
        return true;
    }
};
CM_DEFINE_CLASS(RecordingWaveNode, FileNode)

BrowserNode* makeRecordingWaveNode(BrowserNode* parent, FPath* path)
{
    // Has the form that registerNodeType expects for making a node of a file type.
    return new RecordingWaveNode(parent, path);
}

// One test registers this type with the real audio node, another with the recording node, so the
// same "wav" files take either path.
const FFileType importTestWave("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");

// Builds one region for each wave, with lines ending in a carriage return. The names go in
// unescaped, so a path must not contain characters that have a meaning in XML. An empty list gives
// a document without regions.
std::string importTestRegionDocument(const std::vector<std::string>& waves)
{
    std::string text = "<?xml version=\"1.0\"?>\r<vst-xml>\r";
    for (const std::string& wave : waves)
        text += "<region>\r<filename>" + wave + "</filename>\r</region>\r";
    return text + "</vst-xml>\r";
}

struct ImportItemsTest : ::testing::Test
{
    // Must stay the first member: the two programs and the options are initialised from it in the
    // order of declaration.
    patchtest::TestSampler sampler;
    VstSamplerPatch* target = sampler.addProgram("Target");
    VstSamplerPatch* source = sampler.addProgram("Source");
    ImportOptions options{&sampler};
    orvtest::TempFolder folder;

    // With the target set, the import doesn't have to look for a program of its own. Tests of the
    // case without one clear it again.
    ImportItemsTest() { options.target = target; }

    // A pack of count zones of the source program.
    VstSamplesPack* sourcePack(int32_t count)
    {
        // The zones z0, z1 and so on also belong to the source program, which is how a test can
        // tell a move from a copy. The caller gets the pack with its creation count and normally
        // hands that on to run.
        auto* pack = new VstSamplesPack;
        for (int32_t k = 0; k < count; ++k)
            pack->addZone(sampler.addZone(source, ("z" + std::to_string(k)).c_str()));
        return pack;
    }
    // Runs items (handed over) as one plain list.
    bool run(std::vector<CmObject*> items)
    {
        // Gives up one count of each item after the import. A test that looks at an item
        // afterwards must therefore take a count of its own before the call.
        auto* list = new ImportItems;
        for (CmObject* item : items)
            list->add(item);
        const bool imported = list->performImport(options);
        for (CmObject* item : items)
            item->decrementRefCount();
        list->decrementRefCount();
        return imported;
    }
};

}  // namespace

TEST_F(ImportItemsTest, RoundsImportEachItemOnceInListOrder)
{
    // A pack and another kind: the pack imports first, the other next round.
    auto* other = new KindImportItem("program", "p", false);
    // A second count, since run gives up the first and the rounds are read afterwards.
    other->incrementRefCount();
    EXPECT_TRUE(run({sourcePack(1), other}));
    // The pack's round imports z0 and passes the other item on, which is then asked once and adds
    // p.
    EXPECT_EQ(ownZones(target), "z0 p ");
    EXPECT_EQ(other->rounds, 1);
    other->decrementRefCount();

    // A kind that fails does not stop the others, and none imports twice.
    target->removeAllSamples(false);
    auto* c = new KindImportItem("c", "C", false);
    c->incrementRefCount();
    // Traced: a fails and passes b and c on, b imports B and passes c on, c imports C. Each item
    // is asked once, and the zones keep the order of the list.
    EXPECT_TRUE(run({new KindImportItem("a", "A", true), new KindImportItem("b", "B", false), c}));
    EXPECT_EQ(ownZones(target), "B C ");
    EXPECT_EQ(c->rounds, 1);
    c->decrementRefCount();

    // Only failures: nothing imported, no mapping, no crash.
    EXPECT_FALSE(run({new KindImportItem("a", "A", true)}));
}

TEST_F(ImportItemsTest, MappingOfTheImportedZones)
{
    struct Case
    {
        int32_t mode;
        uint32_t keysPerSample;
        int32_t lowKey;
        bool keepRootKeys;
        // The low and high key expected for each of the three zones, in the target's order.
        std::vector<std::pair<int32_t, int32_t>> keys;
    };
    // With 2 keys per sample from 60, zone k starts at 60 + 2k and ends one key higher: 60-61,
    // 62-63, 64-65. A width of 0 counts as 1. From 126 the second zone would start at 128, so both
    // ends are held at 127. Overlapping gives every zone the whole range of 60 to 72.
    const Case cases[] = {
        {ImportOptions::kMapChromatic, 2, 60, true, {{60, 61}, {62, 63}, {64, 65}}},
        {ImportOptions::kMapChromatic, 0, 60, true, {{60, 60}, {61, 61}, {62, 62}}},
        {ImportOptions::kMapChromatic, 2, 126, true, {{126, 127}, {127, 127}, {127, 127}}},
        {ImportOptions::kMapOverlapping, 1, 60, false, {{60, 72}, {60, 72}, {60, 72}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << test.mode << " width " << test.keysPerSample << " from "
                                        << test.lowKey);
        // The fixture's target serves all the cases, so the zones of the previous one have to go
        // before they are counted again.
        target->removeAllSamples(false);
        options.mappingMode = test.mode;
        options.keysPerSample = test.keysPerSample;
        options.keepRootKeys = test.keepRootKeys;
        // For chromatic mapping the range is a single key and the width alone spreads the zones
        // upwards; only overlapping mapping needs the upper key 72.
        options.range =
            KeyVelocityRangeStore(test.lowKey, test.mode == ImportOptions::kMapOverlapping ? 72 : test.lowKey, 10, 100);
        ASSERT_TRUE(run({sourcePack(3)}));
        // A fatal check, because the loop below reads zones 0 to 2.
        ASSERT_EQ(target->getSampleCount(), 3);
        for (int32_t k = 0; k < 3; ++k)
        {
            const VstSample* zone = target->getSample(k);
            EXPECT_EQ(zone->lowKey, test.keys[size_t(k)].first) << k;
            EXPECT_EQ(zone->highKey, test.keys[size_t(k)].second) << k;
            if (!test.keepRootKeys)
            {
                // When root keys are not kept, each zone's root moves to its low key, which is 60
                // in the overlapping case.
                EXPECT_EQ(zone->rootKey, zone->lowKey) << k;
            }
            if (test.mode == ImportOptions::kMapOverlapping)
            {
                EXPECT_EQ(zone->lowVelocity, 10) << k;
            }
        }
    }
}

TEST(ImportOptions, DefaultsAndDescription)
{
    ImportOptions options;
    EXPECT_EQ(options.target, nullptr);
    EXPECT_EQ(options.mappingMode, -1);
    EXPECT_EQ(options.keysPerSample, 1u);
    EXPECT_TRUE(options.merge && options.copyZones && options.keepRootKeys);
    EXPECT_FALSE(options.dropped || options.insertAtTarget);
    // The default range is the single key 36 with the full velocity range.
    EXPECT_EQ(options.range.lowKey(), 36);
    EXPECT_EQ(options.range.highKey(), 36);
    EXPECT_EQ(options.range.lowVelocity(), 0);
    EXPECT_EQ(options.range.highVelocity(), 127);
    // With neither a target nor a sampler there is no program to fall back on.
    EXPECT_EQ(options.getTargetProgram(), nullptr);

    char note[16] = {};
    // The expected text takes its note name from the same function, so the test doesn't depend on
    // how octaves are numbered.
    formatNoteName(60, note);
    options.range = KeyVelocityRangeStore(60, 60, 0, 127);
    options.mappingMode = ImportOptions::kMapChromatic;
    FString text;
    options.describe(text);
    EXPECT_STREQ(text.text(), ("Key: " + std::string(note) + " (60)\nMap chromatic").c_str());
    // The key count is mentioned only when it isn't 1. The whole text is compared again, which
    // also shows that describe replaces the old contents instead of adding to them.
    options.keysPerSample = 3;
    options.describe(text);
    EXPECT_STREQ(text.text(), ("Key: " + std::string(note) + " (60)\nMap chromatic, 3 keys per sample").c_str());
    // This mode adds no text of its own, so the description ends right after the line break.
    options.mappingMode = 2;
    options.keysPerSample = 1;
    options.describe(text);
    EXPECT_STREQ(text.text(), ("Key: " + std::string(note) + " (60)\n").c_str());
    EXPECT_STREQ(ImportOptions::getModeName(6), "Map velocity");
}

// Without a target an import goes into the current program when it takes
// zones, else into the first folder below it that does, else into the
// current program itself; only a full current program is no target.
TEST(ImportOptions, WithoutATargetTheCurrentProgramIsTheLastChoice)
{
    contentnodetest::ContentSampler sampler;
    VstSamplerPatch* current = sampler.getCurrentPatch();
    ASSERT_NE(current, nullptr);
    ImportOptions options(&sampler);
    // A fresh program without folders takes zones itself.
    EXPECT_EQ(options.getTargetProgram(), current);
    VstSamplerPatch* folder = current->addChildFolder();
    ASSERT_NE(folder, nullptr);
    // Once it has a folder, the current program no longer takes zones directly, and the choice
    // moves down to that folder.
    EXPECT_EQ(options.getTargetProgram(), folder);
    VstSamplerPatch* inner = folder->addChildFolder();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(options.getTargetProgram(), inner) << "depth first";
    // A full folder takes no zones, and the folders above it hold folders:
    // the current program takes them.
    while (inner->getSampleCount() < VstSamplerPatch::kMaxSamples)
        inner->addSample(sampler.getSamplesPool()->createSample(nullptr));
    // The inner folder is full and the outer one holds a folder, so the search finds no taker and
    // ends at the current program.
    EXPECT_EQ(options.getTargetProgram(), current);
    options.target = folder;
    // The set target is returned although it holds a folder and would not have been chosen by the
    // search.
    EXPECT_EQ(options.getTargetProgram(), folder) << "a target set is kept";
}

// A drop without a target onto a program whose folder is full: the zones go
// into the program itself. A full program without folders refuses them and
// says so once, also when the drop is a folder whose files are imported by
// an import of their own.
TEST(ImportOptions, ADropOntoAFullProgramImportsIntoItOrSaysWhyNot)
{
    browsertest::NodeTypeScope scope;
    // The real audio node is registered here, so that the dropped folder's file really goes
    // through an import of its own.
    FileNode::registerNodeType(&importTestWave, &AudioFileNode::create, nullptr);
    orvtest::TempFolder dropped;
    zonetest::writeWave(dropped.at("one.wav"), 10, 1);
    const struct
    {
        const char* what;
        bool programFull;
        bool folder;  // else a pack of one zone
    } cases[] = {
        {"a pack, the folder full", false, false},
        {"a pack, the program full", true, false},
        {"a folder of one wave, the program full", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the alerts counted below come from this import alone.
        filedialogtest::ScriptedDialogs user;
        contentnodetest::ContentSampler sampler;
        VstSamplerPatch* current = sampler.getCurrentPatch();
        ASSERT_NE(current, nullptr);
        // The program that gets filled is either the current one itself or a new folder below it.
        VstSamplerPatch* full = c.programFull ? current : current->addChildFolder();
        ASSERT_NE(full, nullptr);
        while (full->getSampleCount() < VstSamplerPatch::kMaxSamples)
            full->addSample(sampler.getSamplesPool()->createSample(nullptr));
        // Counted after the filling, so that the difference shows only what the import added.
        const int32_t before = current->getSampleCount();

        // Held as a list holds its items: through the object's own count.
        using ItemRef = CmRef<CmObject, CmObjectCount>;
        ItemRef item;
        if (c.folder)
            item = ItemRef::adopt(new PathImportItem(nativePath(dropped.path().string(), FPath::kFolder)));
        else
        {
            VstSamplerPatch* source = sampler.getProgramPatch(5);
            ASSERT_NE(source, nullptr);
            // The zone must come from another program, or the pack would merely select a zone that
            // the target already holds.
            ASSERT_NE(source, current);
            VstSample* zone = sampler.getSamplesPool()->createSample(nullptr);
            source->addSample(zone);
            auto* pack = new VstSamplesPack;
            pack->addZone(zone);
            item = ItemRef::adopt(pack);
        }
        // Declared after the item, so the list is destroyed first, while the item is still alive.
        CmRef<ImportItems> list = CmRef<ImportItems>::adopt(new ImportItems);
        list->add(item.get());
        // No target is set, which makes the import choose its program.
        ImportOptions options(&sampler);
        // With only the folder full, the import succeeds, adds one zone and shows no alert. With
        // the program full, it fails, adds nothing and shows exactly one alert, even when the
        // folder's file is refused inside a nested import.
        EXPECT_EQ(list->performImport(options), !c.programFull);
        EXPECT_EQ(current->getSampleCount(), before + (c.programFull ? 0 : 1));
        EXPECT_EQ(user.alerts.size(), c.programFull ? 1u : 0u);
    }
}

TEST_F(ImportItemsTest, PackCopiesMovesOrSelectsZones)
{
    // This zone is in the target already; the pack gets it in addition to z0 from the source
    // program.
    VstSample* own = sampler.addZone(target, "own");
    VstSamplesPack* pack = sourcePack(1);
    pack->addZone(own);
    // Without copying, zones from another program are moved.
    options.copyZones = false;
    // The flag is set beforehand so that the loop below can show that the import clears it.
    source->getSample(0)->flags2 |= VstSample::kUnloadedOnRequest;
    ASSERT_TRUE(run({pack}));
    // The source zone moved; the zone the target held is only selected.
    EXPECT_EQ(source->getSampleCount(), 0);
    ASSERT_EQ(target->getSampleCount(), 2);
    EXPECT_EQ(target->countSelectedSamples(), 2);
    for (int32_t k = 0; k < 2; ++k)
        EXPECT_EQ(target->getSample(k)->flags2 & VstSample::kUnloadedOnRequest, 0u);
    // The moved zone is placed after the one that the target had.
    EXPECT_EQ(ownZones(target), "own z0 ");

    // Without a target the pack imports nothing.
    options.target = nullptr;
    // The sampler is still known here, yet a pack does not fall back on its current program in
    // this fixture.
    EXPECT_FALSE(run({sourcePack(1)}));
}

TEST_F(ImportItemsTest, RegionXmlBecomesAnOwningPack)
{
    const std::string a = folder.at("a.wav");
    const std::string b = folder.at("b.wav");
    zonetest::writeWave(a, 100, 1);
    zonetest::writeWave(b, 100, 1);
    // Runs the initializer for the conversion to import items, which has to be in place before a
    // package or a selection is converted.
    startuptables::runInitializer("PSelectionToImportItems");

    UDataPackage package;
    auto* text = new CmString(importTestRegionDocument({a, b}).c_str());
    package.add(text);
    // The package keeps the text alive, so the creation count can be given up at once.
    text->decrementRefCount();
    ImportItems* list = ImportItems::fromDataPackage(&package, &sampler);
    ASSERT_NE(list, nullptr);
    // Both regions end up in a single pack: one item, but two samples.
    EXPECT_EQ(list->getItems().getCount(), 1);
    EXPECT_EQ(list->getSampleCount(), 2);
    EXPECT_TRUE(list->performImport(options));
    EXPECT_EQ(target->getSampleCount(), 2);
    // The caller owns the list that fromDataPackage returns and has to give up its count.
    list->decrementRefCount();

    // Upper case, or no sampler: nothing.
    UDataPackage upper;
    // substr(5) drops the five characters of "<?xml", so the document differs from a valid one
    // only in the case of its opening.
    auto* shouted = new CmString(("<?XML" + importTestRegionDocument({a}).substr(5)).c_str());
    upper.add(shouted);
    shouted->decrementRefCount();
    EXPECT_EQ(ImportItems::fromDataPackage(&upper, &sampler), nullptr);
    EXPECT_EQ(VstSamplesPack::createFromXml(importTestRegionDocument({a}).c_str(), nullptr), nullptr);
    // A well-formed document without any region gives no pack, not an empty one.
    EXPECT_EQ(VstSamplesPack::createFromXml("<?xml version=\"1.0\"?><vst-xml></vst-xml>", &sampler), nullptr);
}

TEST_F(ImportItemsTest, PathItemHandsTheFolderFilesToTheirNodes)
{
    browsertest::NodeTypeScope scope;
    FileNode::registerNodeType(&importTestWave, &makeRecordingWaveNode, nullptr);
    zonetest::writeWave(folder.at("one.wav"), 10, 1);
    zonetest::writeWave(folder.at("two.wav"), 10, 1);
    // The wave in the inner folder must not appear in the result: only the files directly in the
    // chosen folder are imported.
    std::filesystem::create_directory(folder.at("inner"));
    zonetest::writeWave(folder.at("inner/three.wav"), 10, 1);
    // The list is global and may still hold names from an earlier run in the same process.
    importRecordedFiles.clear();

    // A selection of a folder node and an object that is no item.
    startuptables::runInitializer("PSelectionToImportItems");
    auto* node = new FolderNode(nullptr, nativePath(folder.path().string(), FPath::kFolder), nullptr);
    auto* stranger = new CmString("stranger");
    GTreeSelection selection;
    auto* folderEntry = new GTreeEntry(nullptr, "folder", nullptr, node);
    auto* strangerEntry = new GTreeEntry(nullptr, "stranger", nullptr, stranger);
    selection.add(folderEntry);
    selection.add(strangerEntry);
    // The conversion turns the folder node into a path item and leaves the plain string out, so
    // one item remains of the two entries.
    auto* list = cmCast<ImportItems>(UConverter::convert(&selection, "ImportItems"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().getCount(), 1);
    EXPECT_NE(cmCast<PathImportItem>(list->getItems().at(0)), nullptr);

    EXPECT_TRUE(list->performImport(options));
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    std::sort(importRecordedFiles.begin(), importRecordedFiles.end());
    EXPECT_EQ(importRecordedFiles, (std::vector<std::string>{"one.wav", "two.wav"}));
    list->decrementRefCount();
    // Taken apart from the outside in: the selection lets go of the entries, then the entries and
    // last their data give up the test's counts.
    selection.clear();
    folderEntry->decrementRefCount();
    strangerEntry->decrementRefCount();
    node->decrementRefCount();
    stranger->decrementRefCount();
}

TEST_F(ImportItemsTest, PostedImportRunsOneDispatchLater)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    VstSamplesPack* pack = sourcePack(1);
    CmLinkedList one;
    one.append(pack);
    ImportItems* list = ImportItems::ImportItemsFromObjects(one);
    // The list holds the pack itself, so the test can give up its own count before the import has
    // run.
    pack->decrementRefCount();
    // Without a global messenger there is nothing to post to: postImport reports false, and the
    // list can still be posted once the messenger is back.
    FMessenger::releaseGlobal();
    EXPECT_FALSE(list->postImport(options));
    FMessenger::restoreGlobal();

    ASSERT_TRUE(list->postImport(options));
    list->decrementRefCount();  // the posted import keeps the list
    messenger->dispatchPosted();
    // The first dispatch imports nothing yet; the zone arrives only with the second.
    EXPECT_EQ(target->getSampleCount(), 0);
    messenger->dispatchPosted();
    EXPECT_EQ(target->getSampleCount(), 1);
}

TEST(ImportItemFace, QueriesAreBalanced)
{
    auto* item = new KindImportItem("a", "A", false);
    // The cast picks the object base, from which the query asks for the interface.
    CmRef<IImportItem> face = cmQuery<IImportItem>(static_cast<CmObject*>(item));
    ASSERT_NE(face.get(), nullptr);
    // One count is the creation count, the other belongs to the interface reference.
    EXPECT_EQ(item->getFaceCount(), 2);
    item->decrementRefCount();  // the face keeps the object alive
    EXPECT_EQ(face->getSampleCount(), 1);
    face = nullptr;  // and the last face reference frees it (checked under ASan)
    // Querying a null object gives an empty reference.
    EXPECT_EQ(cmQuery<IImportItem>(static_cast<CmObject*>(nullptr)).get(), nullptr);
}

TEST(ImportItemsList, RemovesItemsWithoutTheInterfaceAndCountsSamples)
{
    CmLinkedList objects;
    auto* item = new KindImportItem("a", "A", false);
    auto* text = new CmString("no item");
    objects.append(item);
    objects.append(text);
    ImportItems* owning = ImportItems::ImportItemsFromObjects(objects);
    // The string is left out when the list is built, because it doesn't offer the interface.
    EXPECT_EQ(owning->getItems().getCount(), 1);

    // A plain list keeps what it is given until removeItemsWithout drops it.
    ImportItems plain;
    // Unlike the list above, this one accepts both objects, and the string goes only when asked
    // to.
    plain.add(item);
    plain.add(text);
    plain.removeItemsWithout(IImportItem::iid);
    EXPECT_EQ(plain.getItems().getCount(), 1);
    EXPECT_EQ(plain.getSampleCount(), 1);

    // Appending an owning list takes counts of its own.
    ImportItems* copy = ImportItems::ImportItemsFromObjects(CmLinkedList());
    copy->appendAll(*owning);
    // The first list and the test give up their counts, so the sample counted below shows that the
    // copy keeps the item alive by itself.
    owning->decrementRefCount();
    item->decrementRefCount();
    text->decrementRefCount();
    EXPECT_EQ(copy->getSampleCount(), 1);
    // The plain list is emptied before the copy gives up the item, so it doesn't refer to an
    // object that is gone when its own end comes.
    plain.getItems().removeAll();
    copy->decrementRefCount();
}
