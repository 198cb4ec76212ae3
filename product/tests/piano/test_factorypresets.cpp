// The factory presets that ship in the bundle's resources: a fresh user's
// first start reads them through the bundle, the options page lists the
// seven built-in velocity curves and the ambience page the factory rooms;
// the file is well-formed XML and reads and writes back byte for byte; and
// the rooms' measured reverb decay grows from the smallest to the largest.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "effects/base/vseffect.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/vellor.h"
#include "product/piano/vlambienceeditor.h"
#include "product/piano/vlambiencepreset.h"
#include "product/piano/vloptionseditor.h"
#include "product/piano/vlvelocitycurve.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presetfiles.h"
#include "product/presets/presettable.h"
#include "product/tests/piano/hostedvellor.h"
#include "product/tests/piano/pianopageeditor.h"

namespace
{

const std::string kBundleContents = std::string(ORV_PLUGIN_BUNDLE) + "/Contents/";
const std::string kFactoryFile = kBundleContents + "Resources/Orvelune Presets.xml";

// The factory rooms from small to large, as the file lists them.
constexpr const char* kRooms[] = {"Small Room", "Studio", "Concert Hall", "Cathedral"};
constexpr const char* kCurves[] = {"Full Velocity", "Very Light", "Light", "Linear", "Firm", "Heavy", "S-Curve"};

// The piano as the bundle holds it: its folder is the built bundle's.
class BundledVellor : public pianotest::HostedVellor
{
public:
    const char* getDirectory() override { return kBundleContents.c_str(); }
};

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

CPresetObject* makeCurve(const char*)
{
    return new VlVelocityCurve;
}

CPresetObject* makeRoom(const char*)
{
    return new VlAmbiencePreset;
}

class FactoryPresetsTest : public pianotest::PianoPageTest
{
protected:
    void SetUp() override
    {
        PianoPageTest::SetUp();
        // The fixture's own piano goes: the bundled one is the first and
        // only instance, which reads the factory file.
        editor.reset();
        piano.reset();
        piano = pianotest::openHostedVellor<BundledVellor>(48000.0f, kPageBlock);
        editor = std::make_unique<pianotest::PianoPageEditor>(piano.get());
    }

    // The reverb's decay after an impulse, in seconds to fall by 60 dB,
    // from the energy falling between -5 and -35 dB (backward-integrated).
    double measureDecay()
    {
        VsEffect* reverb = piano->getAmbience();
        if (!reverb || !reverb->isActive())
            return -1.0;
        const float rate = piano->getSampleRate();
        std::vector<float> left(kPageBlock), right(kPageBlock), spare(2 * kPageBlock);
        float* channels[4] = {left.data(), right.data(), spare.data(), spare.data() + kPageBlock};
        // The room's gains rise for a while after a change: the impulse
        // comes a second later.
        const int32_t warmUp = int32_t(rate) / kPageBlock;
        std::vector<double> energy;
        for (int32_t block = 0; block < warmUp + int32_t(12.0f * rate) / kPageBlock; ++block)
        {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            std::fill(spare.begin(), spare.end(), 0.0f);
            if (block == warmUp)
                left[0] = right[0] = 1.0f;
            reverb->process(channels, kPageBlock, 0.0, 0.0);
            if (block < warmUp)
                continue;
            for (int32_t i = 0; i < kPageBlock; ++i)
                energy.push_back(double(left[size_t(i)]) * left[size_t(i)] +
                                 double(right[size_t(i)]) * right[size_t(i)]);
        }
        // The direct sound is left out: the decay of the room alone.
        const size_t skip = size_t(0.005 * rate);
        std::vector<double> remaining(energy.size() + 1, 0.0);
        for (size_t i = energy.size(); i-- > skip;)
            remaining[i] = remaining[i + 1] + energy[i];
        const double total = remaining[skip];
        if (!(total > 0.0))
            return 0.0;
        double from = -1, to = -1;
        for (size_t i = skip; i < energy.size(); ++i)
        {
            const double level = 10.0 * std::log10(remaining[i] / total + 1e-300);
            if (from < 0 && level <= -5.0)
                from = double(i) / rate;
            if (to < 0 && level <= -35.0)
                to = double(i) / rate;
        }
        return from < 0 || to < 0 ? 99.0 : 2.0 * (to - from);
    }
};

}  // namespace

TEST_F(FactoryPresetsTest, AFreshUsersFirstStartListsTheFactoryCurvesAndRooms)
{
    PresetTable& table = PresetTable::instance();
    ASSERT_EQ(table.getPresetCount(Vellor::kVelocityCurvesCategory), int32_t(std::size(kCurves)));
    ASSERT_EQ(table.getPresetCount(Vellor::kAmbiencePresetsCategory), int32_t(std::size(kRooms)));
    // The curves are the built-in ones, in their order.
    for (int32_t index = 0; index < int32_t(std::size(kCurves)); ++index)
    {
        SCOPED_TRACE(kCurves[index]);
        PresetEntry* entry = table.getPreset(Vellor::kVelocityCurvesCategory, index);
        EXPECT_STREQ(entry->getName(), kCurves[index]);
        EXPECT_TRUE(entry->isFactory());
        auto* curve = dynamic_cast<VlVelocityCurve*>(entry->getObject());
        ASSERT_NE(curve, nullptr);
        VlVelocityCurve builtIn;
        builtIn.setPreset(index);
        float held[VlVelocityCurve::kParameterCount], wanted[VlVelocityCurve::kParameterCount];
        curve->getParameters(held);
        builtIn.getParameters(wanted);
        for (int32_t k = 0; k < VlVelocityCurve::kParameterCount; ++k)
            EXPECT_NEAR(held[k], wanted[k], 1e-5f) << k;
    }
    for (int32_t index = 0; index < int32_t(std::size(kRooms)); ++index)
    {
        PresetEntry* entry = table.getPreset(Vellor::kAmbiencePresetsCategory, index);
        EXPECT_STREQ(entry->getName(), kRooms[index]);
        EXPECT_TRUE(entry->isFactory());
        EXPECT_NE(dynamic_cast<VlAmbiencePreset*>(entry->getObject()), nullptr);
    }

    // The pages list them.
    VlOptionsEditor* options = editor->add("options", new VlOptionsEditor(editor.get()));
    VlAmbienceEditor* ambience = editor->add("ambience", new VlAmbienceEditor(editor.get()));
    ASSERT_NE(options->getCurvePresets(), nullptr);
    ASSERT_NE(ambience->getPresetController(), nullptr);
    EXPECT_EQ(options->getCurvePresets()->getPresetCount(), int32_t(std::size(kCurves)));
    EXPECT_EQ(ambience->getPresetController()->getPresetCount(), int32_t(std::size(kRooms)));
    // A factory curve applies to the piano.
    ASSERT_TRUE(options->getCurvePresets()->applyPreset(5));
    VlVelocityCurve heavy;
    heavy.setPreset(5);
    float held[VlVelocityCurve::kParameterCount], wanted[VlVelocityCurve::kParameterCount];
    piano->getVelocityCurve().getParameters(held);
    heavy.getParameters(wanted);
    EXPECT_NEAR(held[1], wanted[1], 1e-5f);

    // The last close writes no factory preset into the user's file.
    editor.reset();
    piano.reset();
    const std::string user = scratch.at("data") + "/Orvelune 2/Orvelune Presets/Orvelune Presets.xml";
    const std::string written = readBytes(user);
    for (const char* name : kCurves)
        EXPECT_EQ(written.find(std::string("\"") + name + "\""), std::string::npos) << name;
}

TEST_F(FactoryPresetsTest, TheFactoryFileIsWellFormedAndWritesBackByteForByte)
{
    const std::string check = "xmllint --noout '" + kFactoryFile + "'";
    const int status = std::system(check.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << check;

    PresetTable table;
    table.setRootName(Vellor::kPresetRoot);
    table.setCategory(Vellor::kVelocityCurvesCategory, "VelocityCurves", &makeCurve);
    table.setCategory(Vellor::kAmbiencePresetsCategory, "AmbiencePresets", &makeRoom);
    ASSERT_TRUE(readPresetFile(table, VstPath(kFactoryFile.c_str())));
    EXPECT_EQ(table.getPresetCount(Vellor::kVelocityCurvesCategory), int32_t(std::size(kCurves)));
    const std::string again = scratch.at("again.xml");
    ASSERT_TRUE(writePresetFile(table, VstPath(again.c_str())));
    const std::string shipped = readBytes(kFactoryFile);
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(readBytes(again) == shipped) << readBytes(again);
}

TEST_F(FactoryPresetsTest, TheRoomsDecayLongerFromTheSmallestToTheLargest)
{
    VlAmbienceEditor* page = editor->add("ambience", new VlAmbienceEditor(editor.get()));
    PresetTable& table = PresetTable::instance();
    // The decay each room was chosen for (seconds to fall by 60 dB).
    const double expected[] = {0.44, 0.83, 1.74, 3.65};
    double previous = 0.0;
    for (int32_t index = 0; index < int32_t(std::size(kRooms)); ++index)
    {
        SCOPED_TRACE(kRooms[index]);
        auto* room =
            dynamic_cast<VlAmbiencePreset*>(table.getPreset(Vellor::kAmbiencePresetsCategory, index)->getObject());
        ASSERT_NE(room, nullptr);
        page->applyPreset(*room);
        const double decay = measureDecay();
        EXPECT_NEAR(decay, expected[index], 0.15 * expected[index]);
        EXPECT_GT(decay, previous * 1.3);
        previous = decay;
    }
}
