// MIDI controller assignment: the receiver's targets and names, the map's
// assignment rules, controllers.ini and the preset form.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/controllers/vsmidicontrollerpreset.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/sampler/vstsampler.h"
#include "engine/tests/presets/recordedelements.h"
#include "engine/tests/zones/zonefixtures.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/tempfolder.h"

namespace
{

// A sampler whose channel parameters have the zone parameter names and
// that records what the receiver sets.
class NamedSampler : public VstSampler
{
public:
    // The body runs once pool and zone have been built, so defaultZone is set to a zone that
    // already exists.
    NamedSampler() : VstSampler(nullptr, 1, 0) { defaultZone = zone.get(); }
    // Appends one entry per call, such as "P0:7=0.5 "; a trailing "!" marks a call made with
    // notify set.
    void setChannelSampleParameter(int32_t channel, int32_t id, float value, bool notify) override
    {
        log << "P" << channel << ":" << id << "=" << value << (notify ? "!" : "") << " ";
    }
    void setQuickControl(int32_t channel, int32_t id, float value, bool notify) override
    {
        log << "Q" << channel << ":" << id << "=" << value << (notify ? "!" : "") << " ";
    }
    // Must stay declared before zone, because members are initialised in declaration order and
    // zone is created from the pool.
    CmRef<VstSamplesPool> pool = zonetest::makePool();
    CmRef<VstSample> zone = CmRef<VstSample>::adopt(pool->createSample(nullptr));
    std::ostringstream log;
};

// Binary mode keeps the '\r' line ends as they are. A file that can't be opened also reads as "",
// so an empty result doesn't prove that the file exists.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ControllerMapTest : public ::testing::Test
{
protected:
    // Declaration order matters here too: receiver is built from the sampler's address, and file
    // from folder. Each test gets a fresh set of all of these.
    NamedSampler sampler;
    VsMidiControllerReceiver receiver{&sampler};
    VsMidiControllerMap map;
    orvtest::TempFolder folder;
    std::string file = folder.at("controllers.ini");
};

TEST_F(ControllerMapTest, ReceiverNamesFindsAndSetsTargets)
{
    // A target of -1 marks a name that must not be found. Matching is case-sensitive, and the
    // quick controls end at 8.
    const struct
    {
        const char* name;
        int32_t target;
    } names[] = {
        {"Cutoff", 7},  {"Volume", 0}, {"Quick Control 3", 10002}, {"Quick Control 1", 10000}, {"Quick Control 9", -1},
        {"cutoff", -1}, {"", -1}};
    for (const auto& c : names)
    {
        EXPECT_EQ(receiver.findTarget(c.name), c.target) << c.name;
        if (c.target >= 0)
        {
            EXPECT_STREQ(receiver.getTargetName(c.target), c.name);
        }
    }
    EXPECT_EQ(receiver.getTargetName(237), nullptr);
    // 21 parameter targets at indexes 0 to 20 plus 8 quick controls at 21 to 28 make 29. An index
    // outside that range on either side answers -1.
    EXPECT_EQ(receiver.getTargetCount(), 29);
    EXPECT_EQ(receiver.getTarget(0), 17);
    EXPECT_EQ(receiver.getTarget(20), 156);
    EXPECT_EQ(receiver.getTarget(21), 10000);
    EXPECT_EQ(receiver.getTarget(28), 10007);
    EXPECT_EQ(receiver.getTarget(29), -1);
    EXPECT_EQ(receiver.getTarget(-1), -1);

    // Parameter targets reach the sampler without notify, quick controls with it, and the quick
    // control's id is passed on whole as 10002. The two refused targets leave no trace in the log.
    EXPECT_TRUE(receiver.setTargetValue(0, 7, 0.5f));
    EXPECT_TRUE(receiver.setTargetValue(0, 10002, 1.0f));
    EXPECT_FALSE(receiver.setTargetValue(0, 237, 1.0f));
    EXPECT_FALSE(receiver.setTargetValue(0, 9999, 1.0f));
    EXPECT_EQ(sampler.log.str(), "P0:7=0.5 Q0:10002=1! ");
}

TEST_F(ControllerMapTest, AssigningMovesATargetToOneController)
{
    map.applyDefaults();
    EXPECT_EQ(map.getTarget(20), 0);
    EXPECT_EQ(map.getTarget(74), 7);
    EXPECT_FALSE(map.isModified());
    // The arguments are target, then controller. Controller 74 loses target 7, and controller 20
    // has its old target 0 overwritten, which leaves target 0 without a controller.
    map.assignController(7, 20);
    EXPECT_EQ(map.getTarget(74), -1);
    EXPECT_EQ(map.getTarget(20), 7);
    EXPECT_TRUE(map.isModified());
    EXPECT_EQ(map.findControllerForTarget(7), 20);
    EXPECT_EQ(map.findControllerForTarget(0), -1);

    map.reset();
    map.assignController(7, 20);
    map.setModified(false);
    // Controller 200 is out of range, yet the removal alone counts as a modification.
    map.assignController(7, 200);  // only removes
    EXPECT_EQ(map.findControllerForTarget(7), -1);
    EXPECT_TRUE(map.isModified());
    map.setModified(false);
    map.assignController(7, -1);  // nothing to remove, nothing set
    EXPECT_FALSE(map.isModified());
}

TEST_F(ControllerMapTest, SavesAndLoadsControllersIni)
{
    const VstPath path(file.c_str());
    EXPECT_FALSE(map.load(path, &receiver));  // no file yet
    EXPECT_TRUE(map.save(path, &receiver));
    EXPECT_EQ(readFile(file), "");

    map.assignController(7, 74);
    map.assignController(10002, 3);
    // Assigned in the order 74, 3, 5 but written by ascending controller number, padded to three
    // digits and ended by '\r'.
    map.assignController(9000, 5);  // no name: written "???"
    EXPECT_TRUE(map.save(path, &receiver));
    EXPECT_FALSE(map.isModified());
    EXPECT_EQ(readFile(file), "003:Quick Control 3\r005:???\r074:Cutoff\r");

    // The loads accept '\n', "\r\n" and '\r' as line ends. In the fourth file no line is usable: a
    // controller out of range, no colon, no number, an unknown name. Nothing is applied, so load
    // answers false.
    const struct
    {
        const char* content;
        bool applied;
        int32_t controller, target;
        // A second controller and the target it holds after the load.
        int32_t alsoController = 99, alsoTarget = 1;
    } files[] = {
        {"074:Cutoff\n", true, 74, 7},
        {"074:Cutoff\r\n020:Volume\r\n", true, 20, 0},
        {"003:Quick Control 3\r", true, 3, 10002},
        {"200:Cutoff\rxx\r:Pan\r010:Nothing\r", false, 74, -1},
        // A target the file names twice keeps both controllers, and one
        // already assigned to a target the file names keeps it.
        {"001:Cutoff\r074:Cutoff\r", true, 1, 7, 74, 7},
        {"010:Pan\r", true, 10, 1, 99, 1},
    };
    for (const auto& c : files)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before load opens it.
        std::ofstream(file, std::ios::binary) << c.content;
        VsMidiControllerMap loaded;
        loaded.assignController(1, 99);  // kept: the file does not name it
        loaded.setModified(false);
        EXPECT_EQ(loaded.load(path, &receiver), c.applied) << c.content;
        EXPECT_EQ(loaded.getTarget(c.controller), c.target) << c.content;
        EXPECT_EQ(loaded.getTarget(c.alsoController), c.alsoTarget) << c.content;
        EXPECT_EQ(loaded.getTarget(99), 1);
        // Loading leaves the flag clear, whether or not anything was applied.
        EXPECT_FALSE(loaded.isModified());
    }
}

TEST_F(ControllerMapTest, PresetElementsRoundTripAndHoldInvalidValues)
{
    map.assignController(7, 74);
    map.assignController(10007, 1);
    VsMidiControllerPreset preset;
    map.copyToPreset(preset);
    orvtest::RecordingStore store;
    EXPECT_TRUE(preset.store(&store));
    // Only assigned controllers become elements, in controller order. The assertion stops the test
    // before the indexing below could run past the end.
    ASSERT_EQ(store.elements.size(), 2u);
    EXPECT_EQ(*store.elements[0].find("cc"), "001");
    EXPECT_EQ(*store.elements[0].find("param"), "10007");
    EXPECT_EQ(*store.elements[1].find("cc"), "074");
    EXPECT_STREQ(preset.getTypeName(), "VsMidiControllerPreset");

    // A controller number out of range is clamped, so 300 becomes 127 and -5 becomes 0, whereas an
    // unusable param such as 500 or 70000 leaves its controller at -1.
    const struct
    {
        const char* cc;
        const char* param;
        int32_t controller, target;
    } cases[] = {
        {"300", "8", 127, 8},   {"-5", "7", 0, 7},           {"010", "70000", 10, -1},
        {"011", "500", 11, -1}, {"012", "10003", 12, 10003},
    };
    for (const auto& c : cases)
    {
        std::vector<orvtest::RecordedElement> elements = store.elements;
        // Appended last, so the case is read after the two stored elements and must leave
        // controller 74 with its target 7.
        elements.push_back({"Controller", {{"cc", c.cc}, {"param", c.param}}});
        std::unique_ptr<VsMidiControllerPreset> read(VsMidiControllerPreset::create());
        read->setTarget(50, 3);  // cleared by the first element
        EXPECT_TRUE(orvtest::restoreAll(*read, elements));
        EXPECT_EQ(read->getTarget(c.controller), c.target) << c.cc << " " << c.param;
        EXPECT_EQ(read->getTarget(74), c.controller == 74 ? c.target : 7);
        EXPECT_EQ(read->getTarget(50), -1);
        VsMidiControllerMap copy;
        copy.copyFromPreset(*read);
        // Unlike loading the ini file, copying from a preset marks the map as modified.
        EXPECT_TRUE(copy.isModified());
        EXPECT_EQ(copy.getTarget(c.controller), c.target);
    }
}

}  // namespace
