// Quick-control records: defaults, names, paths bound to patches, the
// binary block and its reader, copies, the preset elements, dependents and
// the response curve.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/tests/presets/recordedelements.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

// Counts the calls and ignores which entry was bound, which is enough to show how often a listener
// hears from the set.
struct CountingListener : IVsUserParamListener
{
    int32_t calls = 0;
    void userParamRebound(VsUserParamSet*, int32_t) override { ++calls; }
};

TEST(VsUserParamSet, DefaultsNamesAndPaths)
{
    VsUserParamSet set;
    // A new set is blank: target -1 means that nothing is assigned, and slot 257 is 0x0101, a 1 in
    // each of its two bytes. The names and targets come only with resetToDefaults.
    EXPECT_EQ(set.getEntry(5)->target, -1);
    EXPECT_EQ(set.getEntry(5)->slot, 257);
    set.resetToDefaults();
    EXPECT_STREQ(set.getEntry(5)->name, "DCA Sustain");
    EXPECT_EQ(set.getEntry(5)->target, 239);
    EXPECT_EQ(set.getEntry(8), nullptr);

    // Longer names are cut to 128 characters, not refused.
    set.setName(0, std::string(200, 'n').c_str());
    EXPECT_EQ(std::string(set.getEntry(0)->name), std::string(128, 'n'));

    const struct
    {
        const char* path;
        const char* want;
    } paths[] = {{"A/B/C", "P/B/C"}, {"Plain", "Plain"}, {"", ""}, {"/Lead", "P/Lead"}};
    for (const auto& p : paths)
    {
        // Rebasing replaces what stands before the first slash. "A/B/C" becomes "P/B/C", and
        // "/Lead", whose first part is empty, becomes "P/Lead". Without a slash there is no
        // program part to swap, so "Plain" and the empty path stay as they are.
        set.setPath(1, p.path);
        set.rebasePaths("P");
        EXPECT_STREQ(set.getEntry(1)->path, p.want) << p.path;
    }
}

TEST(VsUserParamSet, BindsPatchesByPath)
{
    CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(nullptr, nullptr, "Piano"));
    VstSamplerPatch* layer = program->addChildFolder();
    VsUserParamSet set;
    CountingListener listener;
    set.addListener(&listener);
    set.setPath(0, "Piano/Folder 1");
    set.setPath(1, "Piano/Gone");
    set.resolvePatches(program.get());
    // The listener is called once for each of the eight entries, including the six without a path.
    EXPECT_EQ(listener.calls, 8);
    EXPECT_EQ(set.getEntry(0)->patch, layer);
    // A path that leads nowhere is cleared along with the binding, so the lost name cannot be
    // resolved later.
    EXPECT_EQ(set.getEntry(1)->patch, nullptr);
    EXPECT_STREQ(set.getEntry(1)->path, "");

    layer->setName("Soft");
    // The path is rebuilt from the bound patch, so it follows the rename, and it is stored
    // relative to the program: "Soft", not "Piano/Soft".
    set.storePatchPaths(program.get());
    EXPECT_STREQ(set.getEntry(0)->path, "Soft");
    // Resolving against no program drops the bindings, which lets a caller release the patches
    // without leaving pointers to them in the set.
    set.resolvePatches(nullptr);
    EXPECT_EQ(set.getEntry(0)->patch, nullptr);
    // The listener is declared after the set and so is destroyed first; removing it leaves the set
    // no pointer to a dead object.
    set.removeListener(&listener);
}

TEST(VsUserParamSet, WritesTheBlock)
{
    VsUserParamSet set;
    set.resetToDefaults();
    set.getCurve(2, true);
    VstMemoryStream stream;
    // Swapping makes the stream big-endian, the order that the offsets and byte values below rely
    // on.
    stream.setSwapBytes(1);
    ASSERT_TRUE(set.write(&stream));
    const uint8_t* b = stream.getBuffer();
    // Each byte is widened to unsigned before the shift. A plain byte becomes a signed int, and
    // shifting one of 0x80 or more by 24 would run into the sign bit.
    const auto be32 = [&](int64_t at)
    { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    EXPECT_EQ(be32(0), 0x56735143u);  // 'VsQC'
    // The length leaves out the tag and itself, hence the 8. After it come the version, the record
    // count and the first record: a four-byte target at 16, the two slot bytes at 20 and the name
    // at 22, ended by a zero byte.
    EXPECT_EQ(be32(4), uint32_t(stream.getDataSize() - 8));
    EXPECT_EQ(be32(8), 1u);
    EXPECT_EQ(be32(12), 8u);
    EXPECT_EQ(be32(16), 7u);  // first target
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 22)), "Cutoff");
}

// Records the index of each notification in order, so a test can see both how often and for which
// control it was told.
struct CountingDependent : VsUserParamSet::Dependent
{
    std::vector<int32_t> changed;
    void quickControlChanged(int32_t index) override { changed.push_back(index); }
};

orvtest::RecordedElement element(const char* name, std::vector<std::pair<std::string, std::string>> attributes)
{
    return orvtest::RecordedElement{name, std::move(attributes)};
}

// The elements are restored one after another into the same set, so a case also shows what an
// earlier one left behind: the third goes to entry 0 again and still finds the path set at the
// start.
TEST(VsUserParamSet, RestoresParamElements)
{
    VsUserParamSet set;
    set.setName(0, "Keep");
    set.setPath(0, "Piano/Layer");
    const std::string longName(200, 'n');
    const std::string longPath(1100, 'p');
    // Numbers are clamped: idx 12 becomes 7 and -3 becomes 0, target 70000 becomes 65535 and -9
    // becomes -1. "4x" reads as 4 and " 12" as 12, while "abc" gives -1, as a missing target does.
    // A missing type gives 0, not the 257 of a new entry. A missing name or patch keeps the old
    // text, but an empty patch clears it.
    const struct
    {
        orvtest::RecordedElement element;
        int32_t index, target, type;
        const char* name;
        const char* path;
    } cases[] = {
        {element("Param", {}), 0, -1, 0, "Keep", "Piano/Layer"},
        {element("Param", {{"idx", "12"}, {"target", "70000"}, {"type", "2"}}), 7, 65535, 2, "", ""},
        {element("Param", {{"idx", "-3"}, {"target", "-9"}, {"type", "70000"}, {"name", "Tone"}}), 0, -1, 65535, "Tone",
         "Piano/Layer"},
        {element("Param", {{"idx", "4x"}, {"target", "abc"}, {"type", "513"}, {"name", longName}, {"patch", longPath}}),
         4, -1, 513, "", ""},
        {element("Param", {{"idx", "3"}, {"target", " 12"}, {"patch", ""}}), 3, 12, 0, "", ""},
    };
    for (const auto& c : cases)
    {
        orvtest::PlaybackRestore reader(c.element, 0);
        EXPECT_TRUE(set.restore(&reader));
        const VsUserParam* entry = set.getEntry(c.index);
        EXPECT_EQ(entry->target, c.target) << c.index;
        // The slot is compared as 16 unsigned bits, so a type of 65535 matches however the field
        // treats its sign.
        EXPECT_EQ(uint16_t(entry->slot), c.type) << c.index;
        // This case has over-long texts, so the table leaves them empty and the cuts are checked
        // here: 128 characters for the name, 1024 for the path.
        if (c.index == 4)
        {
            EXPECT_EQ(std::string(entry->name), longName.substr(0, 128));
            EXPECT_EQ(std::string(entry->path), longPath.substr(0, 1024));
            continue;
        }
        EXPECT_STREQ(entry->name, c.name) << c.index;
        EXPECT_STREQ(entry->path, c.path) << c.index;
    }

    // Index 9 is clamped to 7 as for the other elements, and the curve is made on the way, since
    // entry 7 had none.
    const orvtest::RecordedElement curveElement =
        element("ParamCurve", {{"idx", "9"}, {"x1", "100"}, {"curveIn", "0.25"}});
    orvtest::PlaybackRestore curve(curveElement, 1);
    EXPECT_TRUE(set.restore(&curve));
    ASSERT_NE(set.getCurve(7, false), nullptr);
    EXPECT_EQ(set.getCurve(7, false)->x[1], 100);
    EXPECT_FLOAT_EQ(set.getCurve(7, false)->curveIn, 0.25f);
    // An element of another name is accepted but changes nothing: entry 1 keeps target -1 instead
    // of taking 5.
    const orvtest::RecordedElement otherElement = element("Knob", {{"idx", "1"}, {"target", "5"}});
    orvtest::PlaybackRestore other(otherElement, 2);
    EXPECT_TRUE(set.restore(&other));
    EXPECT_EQ(set.getEntry(1)->target, -1);
    EXPECT_STREQ(set.getTypeName(), "VsUserParamSet");
}

TEST(VsUserParamSet, StoreRestoreAndCopies)
{
    VsUserParamSet set;
    set.resetToDefaults();
    set.setPath(1, "Piano/Soft");
    // 0x0202 is 2 * 256 + 2 = 514, the number expected below as the "type" attribute.
    set.getEntry(1)->slot = 0x0202;
    set.getCurve(1, true)->setPoint(1, 90, 40000, false);
    set.getCurve(4, true)->curveIn = -0.5f;
    set.getCurve(6, true);
    // Entry 6 now has a curve but no target. Storing leaves such a curve out, while copying keeps
    // it.
    set.getEntry(6)->target = -1;

    orvtest::RecordingStore store;
    ASSERT_TRUE(set.store(&store));
    std::vector<std::string> names;
    for (const auto& e : store.elements)
        names.push_back(e.name + *e.find("idx"));
    // Each curve directly follows the parameter it belongs to. Param6 is written without a
    // ParamCurve6, because its target is -1.
    EXPECT_EQ(names, (std::vector<std::string>{"Param0", "Param1", "ParamCurve1", "Param2", "Param3", "Param4",
                                               "ParamCurve4", "Param5", "Param6", "Param7"}));
    EXPECT_EQ(*store.elements[1].find("type"), "514");
    EXPECT_EQ(*store.elements[1].find("patch"), "Piano/Soft");

    VsUserParamSet restored;
    orvtest::restoreAll(restored, store.elements);
    VsUserParamSet copied(set);
    for (int32_t k = 0; k < VsUserParamSet::kCount; ++k)
    {
        const VsUserParam* want = set.getEntry(k);
        for (VsUserParamSet* got : {&restored, &copied})
        {
            const VsUserParam* entry = got->getEntry(k);
            EXPECT_EQ(entry->target, want->target) << k;
            EXPECT_EQ(entry->slot, want->slot) << k;
            EXPECT_STREQ(entry->name, want->name) << k;
            EXPECT_STREQ(entry->path, want->path) << k;
        }
        // Only curves of assigned entries survive the trip through elements, so restored lacks the
        // one at 6, while the copy must match the source curve for curve.
        const bool stored = want->curve && want->target != -1;
        EXPECT_EQ(restored.getCurve(k, false) != nullptr, stored) << k;
        if (stored)
        {
            EXPECT_TRUE(restored.getCurve(k, false)->isEqual(*want->curve)) << k;
        }
        EXPECT_EQ(copied.getCurve(k, false) != nullptr, want->curve != nullptr) << k;
    }

    // assign drops curves the source lacks and keeps the own binding.
    CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(nullptr, nullptr, "Piano"));
    VsUserParamSet target;
    target.getCurve(3, true);
    target.getEntry(3)->patch = program.get();
    // The limit is changed after the copies were compared, so the value 1000 checked below can
    // only have come through assign.
    set.getCurve(4, false)->rangeMaximum = 1000;
    target.assign(set);
    EXPECT_EQ(target.getCurve(3, false), nullptr);
    // The binding stays with the set that owns it: assign brings over the settings, not the
    // source's patch pointers.
    EXPECT_EQ(target.getEntry(3)->patch, program.get());
    ASSERT_NE(target.getCurve(4, false), nullptr);
    EXPECT_EQ(target.getCurve(4, false)->rangeMaximum, 1000);
    EXPECT_FLOAT_EQ(target.getCurve(4, false)->curveIn, -0.5f);
}

std::vector<uint8_t> bytesOf(VstMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.getDataSize());
}

TEST(VsUserParamSet, ReadsTheBlock)
{
    VsUserParamSet set;
    set.resetToDefaults();
    set.setPath(3, "Piano/Soft");
    set.getCurve(2, true)->setPoint(1, 64, 30000, false);
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(set.write(&stream));
    std::vector<uint8_t> block = bytesOf(stream);

    // Two more records, a count of 10, and a marker after the block.
    const uint8_t extra[] = {0, 0, 0, 9, 1, 1, 'X', 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 2, 'Y', 0, 'Z', 0, 0, 0};
    block.insert(block.end(), std::begin(extra), std::end(extra));
    // The count is four big-endian bytes at 12, so its low byte is at 15. The eight records become
    // ten.
    block[15] = 10;
    // The length has to cover the added records, or the reader would stop before them. It is taken
    // before the marker is appended, so the marker lies outside the block.
    const uint32_t length = uint32_t(block.size() - 8);
    for (int i = 0; i < 4; ++i)
        block[4 + size_t(i)] = uint8_t(length >> (24 - 8 * i));
    const size_t end = block.size();
    block.insert(block.end(), {0xAB, 0xCD});

    VstMemoryStream in(block.data(), int64_t(block.size()));
    in.setSwapBytes(1);
    VsUserParamSet read;
    ASSERT_TRUE(read.readChunk(&in));
    // The reader stops exactly at the block's end: the two surplus records are passed over and the
    // marker is left for whoever reads next.
    EXPECT_EQ(in.tell(), int64_t(end));
    for (int32_t k = 0; k < VsUserParamSet::kCount; ++k)
    {
        EXPECT_EQ(read.getEntry(k)->target, set.getEntry(k)->target) << k;
        EXPECT_STREQ(read.getEntry(k)->name, set.getEntry(k)->name) << k;
    }
    EXPECT_STREQ(read.getEntry(3)->path, "Piano/Soft");
    ASSERT_NE(read.getCurve(2, false), nullptr);
    EXPECT_TRUE(read.getCurve(2, false)->isEqual(*set.getCurve(2, false)));
    EXPECT_EQ(read.getCurve(0, false), nullptr);

    // Only a wrong tag is refused. A length of 256 in a stream of 21 bytes, or a name without its
    // closing zero, still counts as read, and the reader then stops at the end of the data.
    struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } bad[] = {
        {"wrong tag", {'V', 's', 'Q', 'D', 0, 0, 0, 0}, false},
        {"claims more than the stream", {'V', 's', 'Q', 'C', 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 5, 0}, true},
        {"text without end",
         {'V', 's', 'Q', 'C', 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 1, 1, 'N', 'N'},
         true},
    };
    for (auto& b : bad)
    {
        VstMemoryStream damaged(b.bytes.data(), int64_t(b.bytes.size()));
        damaged.setSwapBytes(1);
        VsUserParamSet target;
        EXPECT_EQ(target.readChunk(&damaged), b.ok) << b.what;
        // After a wrong tag the position is 4, not 0: the tag itself has been read, so a caller
        // who wants to try something else must seek back.
        EXPECT_EQ(damaged.tell(), b.ok ? int64_t(b.bytes.size()) : 4) << b.what;
    }
}

TEST(VsUserParamSet, DependentsAndRenamedPatches)
{
    VsUserParamSet set;
    CountingDependent first, second;
    EXPECT_FALSE(set.hasDependents());
    set.addDependency(&first);
    // The second registration has no effect: first is told about control 3 once, and a single
    // removal is enough to silence it.
    set.addDependency(&first);
    set.addDependency(&second);
    set.quickControlChanged(3);
    EXPECT_EQ(first.changed, std::vector<int32_t>{3});
    set.removeDependency(&first);
    EXPECT_TRUE(set.hasDependents());
    set.quickControlChanged(5);
    EXPECT_EQ(first.changed.size(), 1u);
    EXPECT_EQ(second.changed, (std::vector<int32_t>{3, 5}));
    set.removeDependency(&second);
    EXPECT_FALSE(set.hasDependents());

    // Renaming a bound folder stores the new path in the program's set.
    CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(nullptr, nullptr, "Piano"));
    VstSamplerPatch* layer = program->addChildFolder();
    VstSamplerPatch* inner = layer->addChildFolder();
    VsUserParamSet* own = program->getUserParamSet(false);
    ASSERT_NE(own, nullptr);
    own->setPath(0, "Piano/Folder 1/Folder 1");
    own->setPath(1, "Piano/Folder 1");
    own->resolvePatches(program.get());
    ASSERT_EQ(own->getEntry(0)->patch, inner);
    // Only layer is renamed, yet both stored paths change, because inner's path runs through it.
    // The new paths leave out the program's name, and entry 2, which is not bound, stays empty.
    layer->setName("Soft");
    EXPECT_STREQ(own->getEntry(0)->path, "Soft/Folder 1");
    EXPECT_STREQ(own->getEntry(1)->path, "Soft");
    EXPECT_EQ(own->getEntry(2)->path[0], 0);
}

TEST(VsParamCurve, RespondsWithinItsRange)
{
    VsParamCurve curve;
    // The limits are fractions of 65535: 0.2 * 65535 = 13107 and 0.8 * 65535 = 52428.
    curve.rangeMinimum = 13107;  // 0.2
    curve.rangeMaximum = 52428;  // 0.8
    // The input is first placed within the range: (0.35 - 0.2) / 0.6 = 0.25, the result at
    // curvature 0. Curvature 0.5 lifts it to the cube root, 0.63, and -0.5 bends it the other way,
    // to 1 - 0.75^(1/3) = 0.0914. Inputs below or above the range give 0 or 1.
    const struct
    {
        float curvature;
        double x, want;
    } cases[] = {{0, 0.5, 0.5},   {0, 0.0, 0.0},           {0, 1.0, 1.0},
                 {0, 0.35, 0.25}, {0.5f, 0.35, 0.6299605}, {-0.5f, 0.35, 0.0914397}};
    for (const auto& c : cases)
    {
        curve.curvature = c.curvature;
        EXPECT_NEAR(VsParamCurve::evaluate(curve, c.x), c.want, 1e-5) << c.curvature << " " << c.x;
    }
    // A new curve rises straight over the full scale; resetting brings that
    // back.
    VsParamCurve fresh;
    EXPECT_NEAR(VsParamCurve::evaluateEnvelope(fresh, 0.25), 0.25, 1e-4);
    // By now the curve differs from a new one in its range, in the curvature of -0.5 left by the
    // last case, and in point 1.
    curve.setPoint(1, 60, 100, false);
    curve.resetToDefaults();
    EXPECT_TRUE(curve.isEqual(fresh));
    EXPECT_EQ(curve.rangeMinimum, 0);
}

}  // namespace
