// The product's top object as a host meets it: parameter names, units and
// typed values, output buses, capabilities and ids, and the shared preset
// and controller files that the first instance sets up and the last one
// saves, in scratch data and settings folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/settings/defaults/fdefaultpool.h"
#include "effects/base/vseffectregistry.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/programfileprobes.h"
#include "platform/audiounit/audiounittypes.h"
#include "platform/windows/platformscreens.h"
#include "plugin/shell/vstpluginapplication.h"
#include "plugin/streams/vstpath.h"
#include "product/instrument/vexora.h"
#include "product/instrument/vexorasamplerid.h"
#include "product/presets/presettable.h"
#include "testsupport/filesystem/fulldisk.h"
#include "testsupport/filebytes.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

// Hears of the instrument's initialisations.
class StartEditor : public IVsEditor
{
public:
    int32_t getEditorState() const override { return 0; }
    void setEditorState(int32_t) override {}
    // Each call adds one entry, so the vector holds both how often an initialisation was reported
    // and which ones were called the first, in call order across the instruments that share this
    // editor.
    void instrumentStarted(bool first) override { started.push_back(first); }
    std::vector<bool> started;
};

// The instrument as a host holds it: a bundle folder of the test's own (or
// none), an optional editor, scripted output counts, and a record of the
// parameters the instrument sets.
class HostedVexora : public Vexora
{
public:
    // The parameter hides the field of the same name: std::move takes from the argument, and the
    // field is what getDirectory reads later.
    explicit HostedVexora(std::string contents = {}) : Vexora(nullptr, 1, 0), contents(std::move(contents)) {}

    // The pointer leads into the contents field, so it holds only while this object lives and the
    // string is unchanged. An empty string is answered as null, which stands for an instrument
    // without a bundle.
    const char* getDirectory() override { return contents.empty() ? nullptr : contents.c_str(); }
    IVsEditor* getEditorInterface() override { return editorInterface; }
    // No default bank beside the test program.
    bool getPluginFolder(VstPath&) override { return false; }
    // The call is recorded with the value as it was passed, before the base class handles it, so a
    // test sees the request itself and not what the instrument makes of it.
    void setParameter(int32_t index, float value) override
    {
        set.push_back({index, value});
        Vexora::setParameter(index, value);
    }
    // Sets the inherited counts directly. Stereo and surround are counted in buses, not pins, so
    // the number of pins is larger than the sum of the arguments.
    void setOutputs(int32_t mono, int32_t stereo, int32_t surround)
    {
        monoOutputs = mono;
        stereoOutputs = stereo;
        surroundOutputs = surround;
    }
    using VstSampler::createEngine;

    struct Set
    {
        int32_t index;
        float value;
    };
    // The calls to setParameter in order; an empty vector proves that a text was parsed or refused
    // without touching a parameter.
    std::vector<Set> set;
    // Not owned. It has to be set before onInitialize, because that is the call that reports to
    // the editor.
    IVsEditor* editorInterface = nullptr;

private:
    std::string contents;
};

// The buffer starts with a marker text, so an index that getParameterName ignores can be told from
// one that it answers with an empty string.
std::string name(Vexora& vexora, int32_t index)
{
    char text[64] = "untouched";
    vexora.getParameterName(index, text);
    return text;
}

// The same marker as in name() matters more here: an unused parameter has the unit "", while an
// index out of range leaves "untouched".
std::string unit(Vexora& vexora, int32_t index)
{
    char text[64] = "untouched";
    vexora.getParameterLabel(index, text);
    return text;
}

// Every instance's last close saves the settings: scratch data and settings
// folders keep the user's own out of reach.
class VexoraTest : public testing::Test
{
protected:
    // The fields below are built before SetUp runs, so the environment already points into the
    // scratch folder. A count other than zero would mean that an instance leaked from an earlier
    // test, and the next one opened would then not be the first.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("data"));
        fs::create_directories(scratch.at("config"));
        ASSERT_EQ(Vexora::getInstanceCount(), 0);
    }
    void TearDown() override { EXPECT_EQ(Vexora::getInstanceCount(), 0); }

    // Has to be declared before the two variables, whose initialisers call scratch.at().
    // Destruction runs the other way round, so the folder is the last of the three to go.
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv data{"XDG_DATA_HOME", scratch.at("data").c_str()};
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
};

TEST_F(VexoraTest, NamesAndUnits)
{
    HostedVexora vexora;
    vexora.createEngine();
    struct Case
    {
        int32_t index;
        const char* name;
        const char* unit;
    };
    // The channel parameters start at 128 with 237 for each of 16 channels: 128 + 237 * 15 = 3683
    // is the last channel's volume, and 128 + 237 * 16 = 3920 is the first index past the end.
    // Indexes 3 and 127 lie in the global range but have no use.
    const Case cases[] = {
        {0, "M. Volume", "dB"},
        {1, "M. Tune", "Cent"},
        {2, "Volume Sensitivity", "%"},
        {3, "not Used", ""},
        {127, "not Used", ""},
        {128, "Volume", "Amount"},
        {128 + 237 * 15, "Volume", "Amount"},
        {3920, "untouched", "untouched"},
        {-1, "untouched", "untouched"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(name(vexora, c.index), c.name) << c.index;
        EXPECT_EQ(unit(vexora, c.index), c.unit) << c.index;
    }
    // A reference pitch turns the master tune from an offset in cents into a frequency, so the
    // same parameter changes its unit.
    vexora.referencePitch = 440.0f;
    EXPECT_EQ(unit(vexora, 1), "Hz");
}

TEST_F(VexoraTest, TypedValues)
{
    struct Case
    {
        // The reference pitch: 0 has the tune text read as cents, 440 as a frequency in Hz.
        float centre;
        int32_t index;
        const char* text;
        bool accepted;
        float value;  // the value set; < 0: nothing set
    };
    // Values beyond the range are clamped: 250 % ends at 1.0, as 300 cents does. With a reference
    // of 440 Hz, the text "440" is the middle, 0.5, and 466.1638 = 440 * 2^(1/12), a semitone
    // higher, is the top. Zero and negative frequencies are refused, as are texts that are no
    // number, "nan" included. A null text is accepted but sets nothing.
    const Case cases[] = {
        {0, 2, "50", true, 0.5f},         {0, 2, "250", true, 1.0f},  {0, 0, "0", true, 0.5f},
        {0, 0, "-400", true, 0.0f},       {0, 1, "-200", true, 0.0f}, {0, 1, "200", true, 1.0f},
        {0, 1, "300", true, 1.0f},        {0, 1, "0", true, 0.5f},    {440, 1, "440", true, 0.5f},
        {440, 1, "466.1638", true, 1.0f}, {440, 1, "0", false, -1},   {440, 1, "-3", false, -1},
        {440, 1, "abc", false, -1},       {0, 2, "", false, -1},      {0, 0, "nan", false, -1},
        {0, 0, nullptr, true, -1},        {0, 1, nullptr, true, -1},  {0, 2, nullptr, true, -1},
        {0, 5, "1", false, -1},           {0, 127, "1", false, -1},   {0, 3920, "1", false, -1},
    };
    for (const Case& c : cases)
    {
        // A new instrument for each row keeps the record empty at the start, so the size checked
        // below counts this row's calls alone.
        HostedVexora vexora;
        vexora.referencePitch = c.centre;
        EXPECT_EQ(vexora.textToParameter(c.index, c.text), c.accepted) << c.index << " " << (c.text ? c.text : "null");
        if (c.value < 0)
        {
            EXPECT_TRUE(vexora.set.empty()) << c.index << " " << (c.text ? c.text : "null");
            continue;
        }
        // Stops the test before set[0] is read from an empty vector. The text can be streamed
        // without a null check here, since the rows with a null text have a negative value and
        // have already left through continue.
        ASSERT_EQ(vexora.set.size(), 1u) << c.text;
        EXPECT_EQ(vexora.set[0].index, c.index);
        // The tolerance covers float rounding, as in 466.1638, which is itself a rounded
        // frequency.
        EXPECT_NEAR(vexora.set[0].value, c.value, 1e-5f) << c.index << " " << c.text;
    }
}

TEST_F(VexoraTest, ChannelParametersParseThroughTheReferenceZone)
{
    HostedVexora vexora;
    // The order matters: this check has to come before createEngine, which supplies the zone that
    // channel texts are parsed through.
    EXPECT_FALSE(vexora.textToParameter(128, "0")) << "no reference zone without an engine";
    vexora.createEngine();
    // 128 + 237 + 7 = 372 is parameter 7 of the second channel, so the lookup is tried beyond the
    // first channel's block.
    EXPECT_TRUE(vexora.textToParameter(128 + 237 + 7, nullptr)) << "a null text changes nothing";
    EXPECT_FALSE(vexora.textToParameter(3920, "0"));
}

TEST_F(VexoraTest, NamesStereoMonoAndSurroundBuses)
{
    HostedVexora vexora;
    // Two mono, one stereo and one surround bus give 2 * 1 + 1 * 2 + 1 * 6 = 10 pins, so the valid
    // indexes are 0 to 9.
    vexora.setOutputs(2, 1, 1);
    struct Case
    {
        int32_t index;
        const char* label;
        const char* shortLabel;
        int32_t flags;
        int32_t arrangement;
    };
    constexpr int32_t kActive = VstPinProperties::kIsActive;
    constexpr int32_t kStereo = VstPinProperties::kIsStereo;
    constexpr int32_t kSpeaker = VstPinProperties::kUseSpeaker;
    // The stereo bus comes first (pins 0 and 1), then the mono ones (2 and 3), then surround (4 to
    // 9), whatever the order of the arguments to setOutputs. Labels count pins from 1, so index 2
    // is "Orvelune 3". Both stereo pins carry the number of their bus, and a surround pin names
    // itself and the last pin of its bus, as in "5-10". In the surround bus the middle pair, 6 and
    // 7, lacks the stereo flag.
    const Case cases[] = {
        {0, "Orvelune Stereo 1", "Orvelun", kActive | kStereo, 1},
        {1, "Orvelune Stereo 1", "Orvelun", kActive | kStereo, 1},
        {2, "Orvelune 3", "", kActive, 0},
        {3, "Orvelune 4", "", kActive, 0},
        {4, "Orvelune 5-10", "", kActive | kStereo | kSpeaker, 15},
        {5, "Orvelune 6-10", "", kActive | kStereo | kSpeaker, 15},
        {6, "Orvelune 7-10", "", kActive | kSpeaker, 15},
        {7, "Orvelune 8-10", "", kActive | kSpeaker, 15},
        {8, "Orvelune 9-10", "", kActive | kStereo | kSpeaker, 15},
        {9, "Orvelune 10-10", "", kActive | kStereo | kSpeaker, 15},
    };
    for (const Case& c : cases)
    {
        VstPinProperties pin;
        ASSERT_TRUE(vexora.getOutputProperties(c.index, &pin)) << c.index;
        EXPECT_STREQ(pin.label, c.label) << c.index;
        EXPECT_STREQ(pin.shortLabel, c.shortLabel) << c.index << ": the short label keeps what fits its 8 bytes";
        EXPECT_EQ(pin.flags, c.flags) << c.index;
        EXPECT_EQ(pin.arrangementType, c.arrangement) << c.index;
    }
    VstPinProperties pin;
    // Index 10 is the first one past the pins counted above.
    EXPECT_FALSE(vexora.getOutputProperties(10, &pin));
    EXPECT_FALSE(vexora.getOutputProperties(-1, &pin));
    EXPECT_FALSE(vexora.getOutputProperties(0, nullptr));
}

TEST_F(VexoraTest, CapabilitiesProductAndIds)
{
    HostedVexora vexora;
    struct Capability
    {
        const char* text;
        int32_t answer;
    };
    // The comparison is exact: a trailing space or a different capital is enough for -1, the
    // answer that the empty and the null text get too.
    const Capability capabilities[] = {
        {"receiveVstEvents", 1},
        {"receiveVstMidiEvent", 1},
        {"midiProgramNames", 1},
        {"receiveVstEvents ", -1},
        {"MidiProgramNames", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const Capability& c : capabilities)
        EXPECT_EQ(vexora.supportsCapability(c.text), c.answer) << (c.text ? c.text : "null");
    char text[64] = {};
    ASSERT_TRUE(vexora.getProductName(text));
    EXPECT_STREQ(text, "Orvelune 2");
    ASSERT_TRUE(vexora.getProductText(text));
    EXPECT_STREQ(text, "Orvelune 2");

    struct Id
    {
        uint32_t id;
        bool own;
        bool owner;
    };
    // Two separate questions: whether an id is the product's own, and whether it is accepted as an
    // owner. Any last byte after "QtN" counts as own, which 0x51744EFF tests with the byte FF,
    // while "QtMi" differs in its third letter and fails. "VsSS" is own but no owner, "Vexo" is an
    // owner but not own, and "RZ92" is both.
    const Id ids[] = {
        {fourCharCode("QtNi"), true, false},  {fourCharCode("QtN\x01"), true, false},
        {0x51744EFFu, true, false},           {fourCharCode("RZ92"), true, true},
        {fourCharCode("VsSS"), true, false},  {fourCharCode("Vexo"), false, true},
        {fourCharCode("QtMi"), false, false},
    };
    // The static check, the id object and the instrument have to agree on each id, so a change to
    // one of them alone shows up here.
    for (const Id& c : ids)
    {
        EXPECT_EQ(VexoraSamplerID::isAcceptedID(c.id), c.own) << std::hex << c.id;
        EXPECT_EQ(VexoraSamplerID().isOwnPluginID(c.id), c.own) << std::hex << c.id;
        EXPECT_EQ(vexora.isOwnPluginID(c.id), c.own) << std::hex << c.id;
        EXPECT_EQ(VexoraSamplerID::isAcceptedOwner(c.id), c.owner) << std::hex << c.id;
        EXPECT_EQ(vexora.isAcceptedOwnerID(c.id), c.owner) << std::hex << c.id;
    }
}

TEST_F(VexoraTest, TheFileProbesAcceptTheProductsIds)
{
    // Builds the start of a preset file: the chunk magic, a size, the kind of file, a version and
    // the plug-in id, four bytes each, then zeros so that the header does not end right after the
    // id.
    auto head = [](const char* fx, const char* id)
    {
        std::string bytes = "CcnK";
        // The explicit length is needed: built from the bare literal, the string would end at its
        // first zero byte and the later fields would move forward.
        bytes += std::string("\0\0\0\x40", 4);
        bytes += fx;
        bytes += std::string("\0\0\0\x01", 4);
        bytes += id;
        return bytes + std::string(32, '\0');
    };
    testsupport::writeFileBytes(scratch.at("drums.fxp"), head("FPCh", "RZ92"));
    // This id is accepted as an owner but is not an own id, so the program probe has to refuse the
    // file.
    testsupport::writeFileBytes(scratch.at("other.fxp"), head("FPCh", "Vexo"));
    testsupport::writeFileBytes(scratch.at("bank.fxb"), head("FBCh", "QtN2"));
    HostedVexora vexora;  // registers the product's check
    EXPECT_TRUE(isProgramFile(VstPath(scratch.at("drums.fxp").c_str())));
    EXPECT_FALSE(isProgramFile(VstPath(scratch.at("other.fxp").c_str())));
    EXPECT_TRUE(isBankFile(VstPath(scratch.at("bank.fxb").c_str())));
}

TEST_F(VexoraTest, InstancesRegisterWithTheApplication)
{
    // The scripted screen is set before the application is created.
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    // Noted before the application exists, because its release closes the pool for the whole
    // process and later tests have to find it as it was.
    const bool poolWasOpen = !FDefaultPool::get()->isClosed();
    // Held by a plain pointer and given back with release(), after both instruments are gone.
    auto* application = new VSTPluginApplication("Orvelune");
    {
        // The inner scope destroys the instruments while the application still lives, so that its
        // list can be checked for being empty afterwards. The list follows the order of
        // construction.
        HostedVexora first;
        HostedVexora second;
        EXPECT_EQ(Vexora::getInstanceCount(), 2);
        EXPECT_EQ(application->getPlugIns(), (std::vector<CPlugIn*>{&first, &second}));
    }
    EXPECT_TRUE(application->getPlugIns().empty());
    application->release();
    // The application's end closed the settings pool, started or not.
    if (poolWasOpen)
        FDefaultPool::get()->reopen();
}

// Instances with a bundle folder of their own and an editor.
class VexoraSharedStateTest : public VexoraTest
{
protected:
    void SetUp() override
    {
        VexoraTest::SetUp();
        fs::create_directories(scratch.at("Contents/Resources"));
    }

    // Returns an initialised instrument. Resetting the pointer is the close: it lowers the
    // instance count, and at zero the shared files are saved.
    std::unique_ptr<HostedVexora> open()
    {
        // The trailing slash is part of the folder that getDirectory hands out; the factory
        // presets are found under it in Resources.
        auto vexora = std::make_unique<HostedVexora>(scratch.at("Contents") + "/");
        vexora->editorInterface = &editor;
        vexora->onInitialize();
        return vexora;
    }
    // The folder under XDG_DATA_HOME carries the product name that getProductName answers,
    // "Orvelune 2".
    std::string support(const std::string& name) const { return scratch.at("data/Orvelune 2/" + name); }
    std::string presetFile() const { return support("Orvelune Presets/Orvelune Presets.xml"); }

    // One editor serves all instruments of a test. As a field of the fixture it outlives the
    // instruments held in the test body, which keep only a pointer to it.
    StartEditor editor;
};

TEST_F(VexoraSharedStateTest, TheFirstInstanceSetsUpAndTheLastSaves)
{
    // The factory file has to be in place before open(), since only the first instance reads the
    // presets.
    testsupport::writeFileBytes(
        scratch.at("Contents/Resources/Orvelune Presets.xml"),
        "<Vexora_Presets>\n\t<PresetList category=\"Megatrigg\">\n\t\t<Preset name=\"Factory\">\n"
        "\t\t</Preset>\n\t</PresetList>\n</Vexora_Presets>\n");
    std::unique_ptr<HostedVexora> first = open();
    EXPECT_EQ(editor.started, std::vector<bool>{true});
    PresetTable& table = PresetTable::instance();
    EXPECT_STREQ(table.getRootName(), "Vexora_Presets");
    const char* const rows[] = {"Envelopes", "Modulation",     "StepEnvelopes", "Megatrigg",
                                "Effects",   "MidiController", "QuickControls", "QuickControlCurves"};
    // A row's position is the category number used everywhere else: 3 is "Megatrigg", and the
    // effect registry's category 4 is "Effects". Reordering the rows would change what those
    // numbers mean.
    for (int32_t row = 0; row < 8; ++row)
        EXPECT_STREQ(table.getCategoryName(row), rows[row]);
    ASSERT_EQ(table.getPresetCount(3), 1);
    EXPECT_TRUE(table.getPreset(3, 0)->isFactory());
    // Loading factory presets does not count as a change; otherwise closing the last instance
    // would write a file that nobody asked for.
    EXPECT_FALSE(table.isModified());
    EXPECT_EQ(VsEffectRegistry::instance().getPresetTable(), &table);
    EXPECT_EQ(VsEffectRegistry::instance().getPresetCategory(), 4);
    EXPECT_GT(VsEffectRegistry::instance().getCount(), 0);
    ASSERT_NE(Vexora::getUserPresetPath(), nullptr);
    EXPECT_STREQ(Vexora::getUserPresetPath()->getString(), presetFile().c_str());

    // No controllers.ini: the defaults, written at once.
    const std::string controllers = testsupport::readFileBytes(support("controllers.ini"));
    size_t lines = 0;
    // A carriage return ends each entry, so counting them counts the assignments. An entry is the
    // controller number in three digits, a colon and the target's name, as in "074:Cutoff".
    for (char c : controllers)
        lines += c == '\r' ? 1 : 0;
    EXPECT_EQ(lines, 21u);
    EXPECT_NE(controllers.find("074:Cutoff\r"), std::string::npos) << controllers;
    EXPECT_NE(controllers.find("019:Pan\r"), std::string::npos) << controllers;

    // The second instance reads nothing.
    testsupport::writeFileBytes(support("controllers.ini"), "001:Pan\r");
    // Both files are replaced behind the running instrument's back with content that differs from
    // memory, so reading either of them again would change the checks that follow.
    testsupport::writeFileBytes(support("Orvelune Presets/Orvelune Presets.xml"),
                                "<Vexora_Presets>\n\t<PresetList category=\"Megatrigg\">\n\t\t<Preset name=\"User\">\n"
                                "\t\t</Preset>\n\t</PresetList>\n</Vexora_Presets>\n");
    const std::string userFile = testsupport::readFileBytes(presetFile());
    std::unique_ptr<HostedVexora> second = open();
    EXPECT_EQ(editor.started, (std::vector<bool>{true, true}));
    EXPECT_EQ(table.getPresetCount(3), 1);
    // Memory still has the defaults: controller 74 drives target 7, the cutoff, and controller 1
    // is free (-1), although the file on disk now gives it to Pan.
    EXPECT_EQ(VstSampler::getControllerMap()->getTarget(74), 7);
    EXPECT_EQ(VstSampler::getControllerMap()->getTarget(1), -1);

    // The flag belongs to the instance, not to the process: the second instrument's own first call
    // reported true, and only the repeated call reports false.
    second->onInitialize();
    EXPECT_EQ(editor.started, (std::vector<bool>{true, true, false})) << "a later initialisation is no first";

    // Closing the first saves nothing, even with changes.
    table.addPreset(3, "Mine", nullptr);
    // The target comes first, then the controller: target 7 goes to controller 75, which the saved
    // file later shows as "075:Cutoff".
    VstSampler::getControllerMap()->assignController(7, 75);
    first.reset();
    EXPECT_EQ(testsupport::readFileBytes(support("controllers.ini")), "001:Pan\r");
    EXPECT_EQ(testsupport::readFileBytes(presetFile()), userFile);

    // Closing the last saves both, the factory preset left out.
    second.reset();
    const std::string saved = testsupport::readFileBytes(presetFile());
    EXPECT_NE(saved.find("<Preset name=\"Mine\">"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Factory"), std::string::npos) << saved;
    EXPECT_NE(testsupport::readFileBytes(support("controllers.ini")).find("075:Cutoff\r"), std::string::npos);
    EXPECT_FALSE(table.isModified());
    // The last close also empties the shared table after saving it, so even "Mine" is gone from
    // memory and the next first instance starts afresh. The reference stays usable, as the table
    // object itself is not destroyed.
    EXPECT_EQ(table.getPresetCount(3), 0);
    EXPECT_EQ(Vexora::getUserPresetPath(), nullptr);
    EXPECT_EQ(Vexora::getControllerMapPath(), nullptr);
}

TEST_F(VexoraSharedStateTest, TheControllerFileReplacesTheDefaults)
{
    // An empty name gives the support folder itself. It has to be made by hand because the file is
    // written before any instrument has been opened.
    fs::create_directories(support(""));
    testsupport::writeFileBytes(support("controllers.ini"), "001:Pan\r");
    std::unique_ptr<HostedVexora> only = open();
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    ASSERT_NE(map, nullptr);
    // Controller 1 now drives target 1, which is Pan. The file replaces the whole default set and
    // is not merged into it, as the two checks below show.
    EXPECT_EQ(map->getTarget(1), 1);
    EXPECT_EQ(map->getTarget(74), -1) << "a default the file leaves out stays unassigned";
    EXPECT_EQ(map->getTarget(19), -1);
    only.reset();
    EXPECT_EQ(testsupport::readFileBytes(support("controllers.ini")), "001:Pan\r")
        << "nothing changed, nothing written";
    EXPECT_FALSE(fs::exists(presetFile())) << "an unmodified table is not written";

    // A file without a valid line gives the defaults, written at once.
    testsupport::writeFileBytes(support("controllers.ini"), "garbage\r999:Pan\r");
    only = open();
    EXPECT_EQ(VstSampler::getControllerMap()->getTarget(74), 7);
    EXPECT_NE(testsupport::readFileBytes(support("controllers.ini")).find("074:Cutoff\r"), std::string::npos);
    only.reset();
}

TEST_F(VexoraSharedStateTest, AFailedPresetSaveKeepsTheFlagAndTheOldFile)
{
    ASSERT_TRUE(orvtest::FullDisk::isAvailable());
    fs::create_directories(support("Orvelune Presets"));
    const std::string old = "<Vexora_Presets>\n</Vexora_Presets>\n";
    testsupport::writeFileBytes(presetFile(), old);
    // Loads the old file, which holds no presets. The table is changed only after this, so the
    // close has something to save.
    std::unique_ptr<HostedVexora> only = open();
    PresetTable& table = PresetTable::instance();
    table.addPreset(1, "Lost?", nullptr);
    {
        // The fault covers just the close, which saves because this is the last instance. It has
        // ended before the file is read back below.
        orvtest::FullDisk fullDisk;
        only.reset();
    }
    EXPECT_TRUE(table.isModified());
    EXPECT_EQ(testsupport::readFileBytes(presetFile()), old);
    // The table is shared by the whole process. A flag left set would carry over into later tests,
    // whose last close could then write a preset file they expect not to exist.
    table.setModified(false);
}

}  // namespace
