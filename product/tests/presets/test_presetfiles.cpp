// The engine preset table and its XML files: the exact layout the writer
// produces, the safe replacement of the user's file, what the reader takes
// from good and bad files, the folder import with its question, and the
// effect menus reading the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectpresetiterator.h"
#include "effects/base/vseffectregistry.h"
#include "io/alerts/falerthook.h"
#include "plugin/streams/vstpath.h"
#include "product/presets/presetfiles.h"
#include "product/presets/presetparser.h"
#include "product/presets/presettable.h"
#include "product/presets/vsmegatriggpreset.h"
#include "product/presets/vsmodulationpreset.h"
#include "testsupport/filesystem/fulldisk.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

// Names are appended directly, so the slash at the end is needed. Starting from the source folder
// makes the tests independent of the directory they run in.
const std::string kPresetFixtures = std::string(ORV_SOURCE_DIR) + "/product/tests/data/presets/";

enum Row : int32_t
{
    kModulation = 1,
    kMegatrigg = 3,
    kEffects = 4,
};

// Gives VsEffectPreset's creator the signature the table expects; the name it is called with is
// ignored.
CPresetObject* createEffectPreset(const char*)
{
    return VsEffectPreset::create();
}

// Answers every caution alert with a scripted button and remembers what
// was asked.
class ScriptedAlerts : public FAlertHook
{
public:
    // Installs itself for its own lifetime and puts the earlier hook back at the end, so it must
    // exist before the call that asks, and nested ones must end in reverse order.
    explicit ScriptedAlerts(int32_t answer) : answer(answer) { previous = FAlertHook::setHook(this); }
    ~ScriptedAlerts() override { FAlertHook::setHook(previous); }

    int32_t showCautionAlert(const char* message, const char* first, const char* second, const char*, bool*) override
    {
        // Joins the message and two buttons with "|", so one comparison covers the wording, the
        // order of the buttons and how often the user was asked.
        asked.push_back(std::string(message) + "|" + first + "|" + second);
        return answer;
    }
    void showNoteAlert(const char*, const char*, const char*, const char*) override {}

    std::vector<std::string> asked;

private:
    int32_t answer;
    FAlertHook* previous;
};

class PresetFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        table.setRootName("Orvelune_Presets");
        table.setCategory(0, "Envelopes", nullptr);
        table.setCategory(kModulation, "Modulation", &VsModulationPreset::create);
        table.setCategory(kMegatrigg, "Megatrigg", &VsMegatriggPreset::create);
        table.setCategory(kEffects, "Effects", &createEffectPreset);
    }

    VstPath at(const std::string& name) const { return VstPath(scratch.at(name).c_str()); }
    bool read(const std::string& fixture)
    {
        return readPresetFile(table, VstPath((kPresetFixtures + fixture).c_str()));
    }
    std::vector<std::string> names(int32_t row) const
    {
        std::vector<std::string> found;
        for (int32_t i = 0; i < table.getPresetCount(row); ++i)
            found.push_back(table.getPreset(row, i)->getName());
        return found;
    }

    orvtest::TempFolder scratch;
    PresetTable table;
};

TEST(PresetTableTest, KeepsRowsEntriesAndFlags)
{
    PresetTable table;
    EXPECT_STREQ(table.getRootName(), "PresetRoot");
    // Row 20 lies past the table's end. It is refused here, and addPreset() on it returns null
    // without marking the table modified.
    EXPECT_FALSE(table.setCategory(20, "Late", &VsMegatriggPreset::create));
    EXPECT_TRUE(table.setCategory(2, "Megatrigg", &VsMegatriggPreset::create));
    EXPECT_EQ(table.findFreeCategory(), 0);
    EXPECT_EQ(table.findCategory("Megatrigg"), 2);
    EXPECT_EQ(table.findCategory("megatrigg"), -1) << "names compare exactly";

    EXPECT_EQ(table.addPreset(20, "x", nullptr), nullptr);
    EXPECT_FALSE(table.isModified());
    for (const char* name : {"one", "two", "three"})
        ASSERT_NE(table.addPreset(2, name, table.createPresetObject(2, "any")), nullptr);
    EXPECT_TRUE(table.isModified());
    table.setReadingFactory(true);
    // A null name is stored as an empty string and a null object is allowed. The entry is a
    // factory one only because it is added while the flag is on; the earlier three stay user
    // presets.
    PresetEntry* factory = table.addPreset(2, nullptr, nullptr);
    table.setReadingFactory(false);
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(factory->isFactory());
    EXPECT_STREQ(factory->getName(), "");
    EXPECT_FALSE(table.getPreset(2, 0)->isFactory());
    EXPECT_EQ(table.findPreset(2, "three"), 2);

    table.setModified(false);
    // Of one, two, three and the nameless entry, index 1 goes and the rest move down, so three
    // entries remain with "three" at 1. Index 9 has no entry and removes nothing.
    table.removePreset(2, 1);
    table.removePreset(2, 9);
    EXPECT_TRUE(table.isModified());
    ASSERT_EQ(table.getPresetCount(2), 3);
    EXPECT_STREQ(table.getPreset(2, 1)->getName(), "three");
    EXPECT_EQ(table.getPreset(2, 3), nullptr);

    // Takes the category names as well as the entries, so the rows of a cleared table have to be
    // named again with setCategory().
    table.clear();
    EXPECT_EQ(table.getPresetCount(2), 0);
    EXPECT_EQ(table.findCategory("Megatrigg"), -1);
    EXPECT_EQ(table.findFreeCategory(), 0);
    EXPECT_STREQ(table.getRootName(), "PresetRoot");

    // Has to be a writable array, as the name is changed in place. Quotes and angle brackets each
    // become one underscore, which keeps the length; the ampersand stays and is left to the writer
    // to escape.
    char typed[] = "say \"<hi>\" & go";
    sanitizePresetName(typed);
    EXPECT_STREQ(typed, "say __hi__ & go");
}

TEST_F(PresetFilesTest, WritesTheTabIndentedLayout)
{
    struct Case
    {
        const char* what;
        void (*fill)(PresetTable&);
        const char* rows;  // between the root's lines
    };
    // addPreset() takes a name as it is, so markup characters can reach the writer. They come out
    // as entities, and the reader turns them back.
    const Case cases[] = {
        {"an empty row", [](PresetTable&) {}, "\t<PresetList category=\"Envelopes\">\n\t</PresetList>\n"},
        {"an entry without object", [](PresetTable& t) { t.addPreset(0, "Bare", nullptr); },
         "\t<PresetList category=\"Envelopes\">\n\t\t<Preset name=\"Bare\">\n\t\t</Preset>\n\t</PresetList>\n"},
        {"factory entries are left out",
         [](PresetTable& t)
         {
             t.setReadingFactory(true);
             t.addPreset(0, "Factory", nullptr);
             t.setReadingFactory(false);
         },
         "\t<PresetList category=\"Envelopes\">\n\t</PresetList>\n"},
        {"markup characters in a name", [](PresetTable& t) { t.addPreset(0, "a&b <\"c\">", nullptr); },
         "\t<PresetList category=\"Envelopes\">\n\t\t<Preset name=\"a&amp;b &lt;&quot;c&quot;&gt;\">\n"
         "\t\t</Preset>\n\t</PresetList>\n"},
    };
    for (const Case& c : cases)
    {
        PresetTable only;
        only.setRootName("Orvelune_Presets");
        only.setCategory(0, "Envelopes", nullptr);
        only.setCategory(1, "", &VsMegatriggPreset::create);  // a row without name is not written
        c.fill(only);
        ASSERT_TRUE(writePresetFile(only, at("out.xml"))) << c.what;
        EXPECT_EQ(testsupport::readFileBytes(scratch.at("out.xml")),
                  std::string("<Orvelune_Presets>\n") + c.rows + "</Orvelune_Presets>\n")
            << c.what;
    }
}

TEST_F(PresetFilesTest, WritesTheMegatriggerElements)
{
    table.addPreset(kMegatrigg, "Rules", new VsMegatriggPreset);
    ASSERT_TRUE(writePresetFile(table, at("out.xml")));
    const std::string text = testsupport::readFileBytes(scratch.at("out.xml"));
    // Searched for as a block, because the file also holds the fixture's other rows. A new object
    // writes three conditions covering 0 to 127, with only playif0 set.
    const std::string expected = "\t\t<Preset name=\"Rules\">\n"
                                 "\t\t\t<VsMegatriggPreset>\n"
                                 "\t\t\t\t<Condition cond=\"0\" min=\"0\" max=\"127\"/>\n"
                                 "\t\t\t\t<Condition cond=\"0\" min=\"0\" max=\"127\"/>\n"
                                 "\t\t\t\t<Condition cond=\"0\" min=\"0\" max=\"127\"/>\n"
                                 "\t\t\t\t<PlayIf playif0=\"1\" playif1=\"0\" playif2=\"0\" playif3=\"0\"/>\n"
                                 "\t\t\t\t<Bool bool0=\"0\" bool1=\"0\" bool2=\"0\"/>\n"
                                 "\t\t\t\t<Logic value=\"0\"/>\n"
                                 "\t\t\t</VsMegatriggPreset>\n"
                                 "\t\t</Preset>\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(PresetFilesTest, ReplacesTheOldFileWholeOrNotAtAll)
{
    const std::string path = scratch.at("user/Presets.xml");
    fs::create_directories(scratch.at("user"));
    // Longer than the new file on purpose: writing over it without cutting it off would leave a
    // tail of "o".
    const std::string old(5000, 'o');
    testsupport::writeFileBytes(path, old);
    table.addPreset(0, "Short", nullptr);
    ASSERT_TRUE(writePresetFile(table, VstPath(path.c_str())));
    const std::string written = testsupport::readFileBytes(path);
    EXPECT_EQ(written.substr(0, 19), "<Orvelune_Presets>\n");
    EXPECT_LT(written.size(), old.size()) << "nothing of the longer old file is left";
    EXPECT_EQ(written.substr(written.size() - 20), "</Orvelune_Presets>\n");

    testsupport::writeFileBytes(path, old);
    ASSERT_TRUE(orvtest::FullDisk::isAvailable());
    {
        // The inner scope ends the full disk before the folder is checked. The write must report
        // failure while the old 5000 bytes are still in place, which rules out emptying the target
        // file first.
        orvtest::FullDisk fullDisk;
        EXPECT_FALSE(writePresetFile(table, VstPath(path.c_str())));
    }
    EXPECT_EQ(testsupport::readFileBytes(path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.at("user")), fs::directory_iterator()), 1)
        << "no temporary file is left";

    EXPECT_FALSE(writePresetFile(table, VstPath("archive://token/Presets.xml")));
}

TEST_F(PresetFilesTest, WriteReadWriteIsByteIdentical)
{
    auto* modulation = new VsModulationPreset;
    table.addPreset(kModulation, "Default", modulation);
    auto* changed = new VsModulationPreset;
    // The fractions are sums of powers of two with at most three decimals, so six printed digits
    // hold them exactly and reading gives back the same floats.
    changed->rows[2] = {23, 0.25f, 24, 0.5f, 7, 0.125f, 0.875f};
    changed->controllers[3] = 74;
    changed->curves[5] = {0.125f, 0.75f, 3};
    table.addPreset(kModulation, "a&b", changed);
    auto* effect = new VsEffectPreset("Chorus", 2);
    effect->values[1] = 0.5f;
    table.addPreset(kEffects, "Wide", effect);
    table.addPreset(kMegatrigg, "Rules", new VsMegatriggPreset);
    ASSERT_TRUE(writePresetFile(table, at("first.xml")));
    const std::string first = testsupport::readFileBytes(scratch.at("first.xml"));

    size_t entries = 0, wide = 0;
    for (size_t at = first.find("<Entry "); at != std::string::npos; at = first.find("<Entry ", at + 1))
        ++entries;
    // Two modulation presets with twelve entries each: rows still at their defaults are written
    // too.
    EXPECT_EQ(entries, 24u);
    // The blank after a name keeps "<Controller " from also matching "<ControllerROF ". The four
    // kinds are counted together, 13 for each of the two modulation presets.
    for (const char* element : {"<Controller ", "<ControllerROF ", "<ROF ", "<XFade"})
        for (size_t at = first.find(element); at != std::string::npos; at = first.find(element, at + 1))
            ++wide;
    EXPECT_EQ(wide, 2u * (1 + 4 + 8));
    EXPECT_NE(first.find("rangeHi=\"1.000000\"/>"), std::string::npos);
    EXPECT_NE(first.find("<ROF idx=\"7\" range=\"1.000000\" offset=\"0.500000\" func=\"0\"/>"), std::string::npos);
    EXPECT_NE(first.find("<Entry src=\"23\" srcVal=\"0.250000\" mod=\"24\" modVal=\"0.500000\" dst=\"7\" "
                         "rangeLo=\"0.125000\" rangeHi=\"0.875000\"/>"),
              std::string::npos);

    // Needs the same names in the same rows: the reader finds a row by its category name, and the
    // second file can match the first only if the rows come out in the same order.
    PresetTable again;
    again.setRootName("Orvelune_Presets");
    again.setCategory(0, "Envelopes", nullptr);
    again.setCategory(kModulation, "Modulation", &VsModulationPreset::create);
    again.setCategory(kMegatrigg, "Megatrigg", &VsMegatriggPreset::create);
    again.setCategory(kEffects, "Effects", &createEffectPreset);
    ASSERT_TRUE(readPresetFile(again, at("first.xml")));
    EXPECT_FALSE(again.isModified()) << "reading never marks the table modified";
    EXPECT_STREQ(again.getPreset(kModulation, 1)->getName(), "a&b");
    ASSERT_TRUE(writePresetFile(again, at("second.xml")));
    EXPECT_EQ(testsupport::readFileBytes(scratch.at("second.xml")), first);

    const std::string lint = "xmllint --noout '" + scratch.at("first.xml") + "' 2>/dev/null";
    if (std::system("xmllint --version >/dev/null 2>&1") == 0)
    {
        EXPECT_EQ(std::system(lint.c_str()), 0);
    }
}

TEST_F(PresetFilesTest, ReadsWhatAGoodFileHolds)
{
    table.setModified(false);
    ASSERT_TRUE(read("reader.xml"));
    EXPECT_FALSE(table.isModified());
    const std::string longName(255, 'n');
    EXPECT_EQ(names(kModulation), (std::vector<std::string>{"", "a&b <\">", "curves", longName}))
        << "lists without or with an unknown category add nothing; a name without attribute is empty; "
           "entity references are decoded; a long name keeps its first 255 bytes";
    for (int32_t row : {0, int32_t(kMegatrigg), int32_t(kEffects)})
        EXPECT_EQ(table.getPresetCount(row), 0);

    // An entry whose file element holds no object is still added, with a null object, so callers
    // have to check getObject().
    EXPECT_EQ(table.getPreset(kModulation, 0)->getObject(), nullptr);
    auto* curves = dynamic_cast<VsModulationPreset*>(table.getPreset(kModulation, 2)->getObject());
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(curves->rows[0].source, 22);
    EXPECT_EQ(curves->rows[0].destination, 3);
    // Indexes outside the array are moved to the nearest end, so a bad idx changes an existing
    // curve instead of writing past the four.
    EXPECT_EQ(curves->controllerCurves[3].range, 0.25f) << "idx 7 lands on the last controller curve";
    EXPECT_EQ(curves->controllerCurves[0].range, 0.75f) << "idx -2 lands on the first";
    EXPECT_EQ(curves->curves[7].function, 5);
}

TEST_F(PresetFilesTest, ABadFileFailsKeepingWhatCameBefore)
{
    struct Case
    {
        const char* fixture;
        std::vector<std::string> kept;
    };
    // Reading adds entries as it goes and takes nothing back on failure. In mismatch.xml even
    // "broken" stays, so its entry was already in the row when the error came up.
    const Case cases[] = {
        {"wrongroot.xml", {}},         {"mismatch.xml", {"before", "broken"}},
        {"longtoken.xml", {"before"}}, {"unexpected.xml", {"before"}},
        {"missing.xml", {}},
    };
    for (const Case& c : cases)
    {
        while (table.getPresetCount(kModulation))
            table.removePreset(kModulation, 0);
        // removePreset() marks the table modified, so the flag is cleared after emptying the row
        // and not before.
        table.setModified(false);
        EXPECT_FALSE(read(c.fixture)) << c.fixture;
        EXPECT_EQ(names(kModulation), c.kept) << c.fixture;
        EXPECT_FALSE(table.isModified()) << c.fixture;
    }

    testsupport::writeFileBytes(scratch.at("empty.xml"), "");
    EXPECT_FALSE(readPresetFile(table, at("empty.xml")));
    std::string deep = "<Orvelune_Presets><PresetList category=\"Modulation\"><Preset><VsModulationPreset>";
    for (int i = 0; i < 100; ++i)
        deep += "<n>";
    testsupport::writeFileBytes(scratch.at("deep.xml"), deep);
    EXPECT_FALSE(readPresetFile(table, at("deep.xml"))) << "nesting is bounded";
}

TEST_F(PresetFilesTest, ReadsFactoryPresetsAsFactory)
{
    // Reading as factory turns the flag on only for the length of the call. Were it left on,
    // "mine" would become a factory preset and be left out when the table is written.
    ASSERT_TRUE(readFactoryPresetFile(table, VstPath((kPresetFixtures + "extra.XML").c_str())));
    ASSERT_EQ(table.getPresetCount(kMegatrigg), 1);
    EXPECT_TRUE(table.getPreset(kMegatrigg, 0)->isFactory());
    EXPECT_FALSE(table.isReadingFactory());
    table.addPreset(kMegatrigg, "mine", nullptr);
    EXPECT_FALSE(table.getPreset(kMegatrigg, 1)->isFactory());
}

TEST_F(PresetFilesTest, ImportsAdditionalFilesOnlyWhenTheUserAgrees)
{
    const std::string question = std::string(kImportPresetsQuestion) + "|OK|Cancel";
    EXPECT_NE(question.find("Additional preset files found, do you want to import presets?\n\n(Please note"),
              std::string::npos);
    struct Case
    {
        int32_t answer;
        bool imported;
    };
    for (const Case c : {Case{1, true}, Case{2, false}})
    {
        orvtest::TempFolder folder;
        PresetTable main;
        main.setRootName("Orvelune_Presets");
        main.setCategory(kMegatrigg, "Megatrigg", &VsMegatriggPreset::create);
        main.addPreset(kMegatrigg, "kept", nullptr);
        ASSERT_TRUE(writePresetFile(main, VstPath(folder.at("Orvelune Presets.xml").c_str())));
        fs::copy_file(kPresetFixtures + "extra.XML", folder.at("extra.XML"));
        testsupport::writeFileBytes(folder.at("notes.txt"), "not a preset file");

        ScriptedAlerts alerts(c.answer);
        table.setModified(false);
        // The name differs in case from the file on disk, yet that file is taken as the main one:
        // its "kept" arrives whatever the answer, and it is not deleted. Matching case exactly
        // would make it one of the additional files.
        EXPECT_TRUE(importPresetFolder(table, VstPath((folder.path().string() + "/").c_str()), "orvelune presets.XML"));
        EXPECT_EQ(alerts.asked, std::vector<std::string>{question});
        // After an import the source file is gone, so until the table is saved it alone holds
        // "imported", and the flag marks that. The main file's own entries do not set it.
        EXPECT_EQ(table.isModified(), c.imported);
        std::vector<std::string> read = names(kMegatrigg);
        std::sort(read.begin(), read.end());  // in the folder's order
        EXPECT_EQ(read, c.imported ? (std::vector<std::string>{"imported", "kept"}) : std::vector<std::string>{"kept"})
            << c.answer;
        EXPECT_EQ(fs::exists(folder.at("extra.XML")), !c.imported);
        EXPECT_TRUE(fs::exists(folder.at("notes.txt")));
        EXPECT_TRUE(fs::exists(folder.at("Orvelune Presets.xml")));
        main.clear();
        while (table.getPresetCount(kMegatrigg))
            table.removePreset(kMegatrigg, 0);
    }
}

TEST_F(PresetFilesTest, AFileThatFailsIsNotDeleted)
{
    orvtest::TempFolder folder;
    fs::copy_file(kPresetFixtures + "mismatch.xml", folder.at("broken.xml"));
    ScriptedAlerts alerts(1);
    // The user agrees, but the file fails partway. What was read stays in the table, while the
    // file is kept and the table is not marked modified, so nothing that the reader missed is
    // lost.
    EXPECT_FALSE(importPresetFolder(table, VstPath((folder.path().string() + "/").c_str()), "Orvelune Presets.xml"))
        << "no main file";
    EXPECT_TRUE(fs::exists(folder.at("broken.xml")));
    EXPECT_EQ(names(kModulation), (std::vector<std::string>{"before", "broken"}));
    EXPECT_FALSE(table.isModified());
}

TEST_F(PresetFilesTest, TheEffectMenusListTheEffectRow)
{
    auto add = [this](const char* name, const char* effect)
    { table.addPreset(kEffects, name, effect ? new VsEffectPreset(effect, 1) : nullptr); };
    add("Warm", "Chorus");
    add("Loud", "Distortion");
    // Has no object and therefore names no effect; the menu for "Chorus" lists it all the same.
    add("Any", nullptr);
    add("Wide", "Chorus");
    table.addPreset(kMegatrigg, "Not an effect", new VsMegatriggPreset);

    VsEffectRegistry registry;
    registry.setPresetPool(&table, kEffects);
    VsEffectPresetIterator presets("Chorus", registry);
    std::vector<std::string> listed;
    while (const IVsPresetEntry* entry = presets.next())
        listed.push_back(entry->getDisplayName());
    EXPECT_EQ(listed, (std::vector<std::string>{"Warm", "Any", "Wide"}));
    // Counts within the filtered list, whose third preset is "Wide". In the table row, index 2
    // would be "Any", which has no object.
    EXPECT_STREQ(presets.presetAt(2)->name, "Chorus");
    EXPECT_EQ(table.getEntry(kMegatrigg, 0)->getEffectPreset(), nullptr);
}

TEST(PresetAttributeTest, ReadsClampedIntegers)
{
    struct Case
    {
        const char* value;
        int32_t expected;
    };
    // The lower bound doubles as the answer for a missing, empty or unreadable value. " +7x" gives
    // 7: the leading blank and plus are accepted and reading stops at the x. Numbers too big for
    // 32 bits end at the bound on their side instead of wrapping round.
    const Case cases[] = {
        {nullptr, -3},        {"", -3}, {"abc", -3}, {"5", 5}, {" +7x", 7}, {"-9", -3}, {"42", 12}, {"99999999999", 12},
        {"-99999999999", -3},
    };
    for (const Case& c : cases)
    {
        const char* names[] = {"other", "idx"};
        const char* values[] = {"1", c.value};
        // A count of 1 hides "idx" for the missing case, so its null value is out of reach.
        // "other" comes first to show that the search goes by name.
        XmlAttributes element(0, "ROF", c.value ? 2 : 1, names, values);
        EXPECT_EQ(readIntAttribute(&element, "idx", -3, 12), c.expected) << (c.value ? c.value : "missing");
    }
}

TEST(PresetAlertTest, AsksWithOkAndCancel)
{
    // Just the first button, 1, means yes. 0 and 2 both count as a refusal, so an answer other
    // than OK never passes for consent.
    for (int32_t answer : {0, 1, 2})
    {
        ScriptedAlerts alerts(answer);
        EXPECT_EQ(askUserToConfirm("Go?"), answer == 1);
        EXPECT_EQ(alerts.asked, std::vector<std::string>{"Go?|OK|Cancel"});
    }
}

}  // namespace
