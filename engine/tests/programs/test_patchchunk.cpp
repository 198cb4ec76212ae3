// The patch chunk 'VxPa': the written layout, write/read/write cycles of a
// tree, the reader's versions and byte orders, damaged and forged chunks,
// failing streams, duplicates and merging.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/alternate.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/programs/patchfixtures.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/zonestreamvalues.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstsizedblock.h"

namespace
{

using patchtest::ownZones;
using patchtest::TestSampler;

// The tag that writeBuilt puts at the start of a chunk made by hand. It comes from the class under
// test, while the layout test compares the written bytes with the literal "VxPa".
constexpr uint32_t kTag = VstSamplerPatch::kChunkTag;
// Written directly behind a chunk, so that the next readInt32 shows where readChunk left the
// stream. Its four bytes all differ, so a read in the wrong byte order cannot give the same value.
constexpr int32_t kSentinel = 0x12345678;

// Does not check bounds, so the caller must know that at + 3 lies inside b. The bytes are widened
// to uint32_t before the shift, because a byte of 0x80 or more moved up by 24 does not fit an int.
int32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return int32_t(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]);
}

// The cast to int16_t keeps the sign: the bytes FF FF give -1, not 65535. Bounds are left to the
// caller, as in be32.
int32_t be16(const std::vector<uint8_t>& b, size_t at)
{
    return int16_t(uint16_t(b[at] << 8 | b[at + 1]));
}

std::vector<uint8_t> bytesOf(VstMemoryStream& stream)
{
    // Copies the bytes, because written returns them after its local stream has gone.
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.getDataSize());
}

// The chunk of patch, big-endian.
std::vector<uint8_t> written(VstSamplerPatch* patch, bool* ok = nullptr)
{
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    // The bytes are returned even when the write fails. A test that relies on them being complete
    // has to pass ok and check it.
    const bool result = patch->writeChunk(&stream);
    if (ok)
        *ok = result;
    return bytesOf(stream);
}

// Blanks the pseudo-random part of every header ('VxPa' at the start of a
// chunk; zone records hold no such tag).
std::vector<uint8_t> masked(std::vector<uint8_t> b)
{
    // Nested folder chunks can start at any offset, so each byte position is tried. The loop bound
    // keeps the memset inside b: a tag at offset at clears at + 437 up to at + 2047. Name and
    // flags lie before 437 and are still compared.
    for (size_t at = 0; at + 2048 <= b.size(); ++at)
        if (std::memcmp(&b[at], "VxPa", 4) == 0)
            std::memset(&b[at + 437], 0, 2048 - 437);
    return b;
}

// A chunk built field by field, with the fields a test varies.
struct Built
{
    // The defaults describe a chunk of the version the writer produces, with the 8 view records
    // and 16 voice groups that EmptyPatchLayout finds at offsets 36 and 38. A test then changes
    // just the fields it is about.
    int32_t version = 4120;
    // Only the stored count changes; writeBuilt never writes a zone or child record. A value above
    // 0 therefore announces data that is not in the stream.
    int32_t zones = 0;
    int32_t children = 0;
    int32_t loopIndex = 0;
    int16_t records = 8;
    int16_t groups = 16;
    // Goes to groups 1 and up. Group 0 takes firstLimit, so one chunk can test both ends of the
    // accepted range.
    int32_t limit = 5;
    int32_t firstLimit = 5;
    const char* name = "Built";
    bool unterminatedName = false;
    // Unknown bytes inside the block after everything the reader knows.
    bool trailing = false;
    int32_t stealMode = 0;
    // View record 3 and the volume stored as NaN and infinities.
    bool nonFinite = false;
};

void writeBuilt(VstMemoryStream& s, const Built& c)
{
    // The padding below is measured from here and not from the stream's beginning, so the header
    // is 2048 bytes long wherever the chunk starts.
    const int64_t start = s.tell();
    s.writeFourCC(kTag);
    VstSizedBlock block(&s);
    block.beginWrite();
    // These seven values fill offsets 8 to 35, after the tag and the block length. That puts the
    // two counts at 36 and 38 and the key-switch step at 44, the offsets the layout tests read.
    for (int32_t value : {c.version, 0, c.zones, c.children, c.loopIndex, 0, 0})
        s.writeInt32(value);
    // Versions below 4108 have no counts, and the layout is fixed at 8 records and 16 groups. The
    // same four bytes are then filled with 0x7FFF7FFF, so a reader that took them for counts would
    // get 32767 twice and lose its place.
    const bool counts = c.version >= 4108;
    const int32_t records = counts ? c.records : 8;
    const int32_t groups = counts ? c.groups : 16;
    if (counts)
    {
        s.writeInt16(c.records);
        s.writeInt16(c.groups);
    }
    else
        s.writeInt32(0x7FFF7FFF);
    s.writeInt16(5);  // category
    s.writeInt16(6);  // sub-category
    s.writeInt32(0);  // key-switch step
    // One value for each field of a view record, so position and zoom fields each meet a NaN or an
    // infinity.
    const double poison[4] = {std::nan(""), HUGE_VAL, -HUGE_VAL, std::nan("")};
    // Each field gets a value of its own, so a shifted read shows up: record 7 holds 7.0, 7.25,
    // 7.5 and 7.75. With 8 records of 32 bytes this part runs from offset 48 to 303.
    for (int32_t r = 0; r < records; ++r)
        for (int32_t v = 0; v < 4; ++v)
            zonestream::writeF64(&s, c.nonFinite && r == 3 ? poison[v] : r + v * 0.25);
    for (int32_t g = 0; g < groups; ++g)
        s.writeInt32(g == 0 ? c.firstLimit : c.limit);
    // Copying at most 63 characters into the zeroed array keeps the last byte 0. The unterminated
    // variant fills all 64 bytes, so the reader has to end the text itself.
    char name[64] = {};
    if (c.unterminatedName)
        std::memset(name, 'N', sizeof name);
    else
        std::strncpy(name, c.name, 63);
    s.writeExact(name, 64);
    s.writeInt32(VstSamplerPatch::kExpandedFlag);
    // Fills the header up to 2048 bytes. With 600 groups the limits alone take 2400 bytes, so the
    // position is already past the end and nothing is added.
    while (s.tell() < start + 2048)
        s.writeUChar(0);
    // In these three versions a single 16-bit zero is all that follows the header. From 4113 on
    // the longer tail replaces it.
    if (c.version >= 4110 && c.version <= 4112)
        s.writeInt16(0);
    // The tail grows with the version: 4113 brings the steal modes and both racks, 4115 the quick
    // controls and 4119 the volume. The order must match the reader, because only the racks and
    // the quick controls carry tags.
    if (c.version >= 4113)
    {
        s.writeInt16(0);
        for (int32_t g = 0; g < groups; ++g)
            s.writeInt32(c.stealMode);
        s.writeInt16(0);
        VsEffectSlots(4, 0).writeState(&s);
        VsEffectSlots(4, 4).writeState(&s);
        if (c.version >= 4115)
            VsUserParamSet().write(&s);
        if (c.version >= 4119)
            zonestream::writeF32(&s, c.nonFinite ? std::nanf("") : 0.25f);
    }
    // The -1 still counts as block content. A reader that goes to the block's end skips it and
    // meets the sentinel next; one that stays where parsing stopped reads -1.
    if (c.trailing)
        s.writeInt32(-1);
    block.endWrite();
    s.writeInt32(kSentinel);
}

TEST(PatchChunk, EmptyPatchLayout)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    program->viewFlags = 6;
    // Asking with false does not create the rack, so it is still null here. The checks after the
    // write show that writeChunk creates both racks, which means that writing changes the patch.
    EXPECT_EQ(program->getSendEffectSlots(false), nullptr);
    bool ok = false;
    const std::vector<uint8_t> b = written(program, &ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(program->getSendEffectSlots(false), nullptr);
    EXPECT_NE(program->getInsertEffectSlots(false, true), nullptr);

    // The sum is 2116, where the send rack begins. It is an ASSERT because the reads below index b
    // without checking.
    ASSERT_GT(b.size(), 2048u + 2 + 64 + 2);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VxPa");
    // The length counts neither itself nor the tag, hence 8 bytes less than the whole chunk.
    EXPECT_EQ(be32(b, 4), int32_t(b.size() - 8));
    EXPECT_EQ(be32(b, 8), 4120);
    EXPECT_EQ(be16(b, 36), 8);
    EXPECT_EQ(be16(b, 38), 16);
    // The voice limit of group 0, behind 48 bytes of fields and 256 bytes of view records. Sixteen
    // limits of 4 bytes then lead to the name at 368.
    EXPECT_EQ(be32(b, 304), 16);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[368]), "Piano");
    EXPECT_EQ(be32(b, 432), 6);
    // The last header byte with a fixed value. From 437 on the content varies between writes,
    // which is why masked starts there.
    EXPECT_EQ(b[436], 0xFF);
    // After the header: no pitch pattern, 16 steal modes, no alternate, the
    // send and insert racks, the quick controls and the volume.
    EXPECT_EQ(be16(b, 2048), 0);
    for (int32_t g = 0; g < 16; ++g)
        EXPECT_EQ(be32(b, 2050 + 4 * g), VoiceGroup::kLowestAmplitude);
    EXPECT_EQ(be16(b, 2114), 0);
    EXPECT_EQ(std::string(b.begin() + 2116, b.begin() + 2120), "VsFx");
    // Starting behind the first "VsFx" makes the search find the second rack. Both positions are
    // relative to rest, so they can be compared with each other.
    const std::string rest(b.begin() + 2120, b.end());
    const size_t insert = rest.find("VsFx");
    const size_t quick = rest.find("VsQC");
    EXPECT_NE(insert, std::string::npos);
    EXPECT_NE(quick, std::string::npos);
    EXPECT_LT(insert, quick);
    EXPECT_EQ(be32(b, b.size() - 4), 0x3F800000);  // 1.0f
}

TEST(PatchChunk, TreeWritesReadsAndWritesAgainIdentically)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    VstSamplerPatch* folder = program->addChildFolder();
    VstSamplerPatch* inner = folder->addChildFolder();
    program->addChildFolder()->setName("Empty");
    // Deliberately not in alphabetical order, so a reader that sorted the zones would be noticed.
    for (const char* name : {"c", "a", "b"})
        sampler.addZone(program, name);
    sampler.addZone(folder, "f1");
    sampler.addZone(inner, "i1");
    sampler.addZone(inner, "i2");
    program->setKeySwitchStep(4);
    program->category = 3;
    program->subCategory = 9;
    program->editorLoopIndex = 2;
    program->volume = 0.75f;
    program->viewStates[6].positionX = 0.125;
    program->getVoiceGroup(2)->maxVoices = 7;
    program->getAlternate(true)->addStep("Soft", 24);
    folder->setFolderSelected(true);
    folder->setExpanded(true, true);
    // A chunk read gives every group steal mode 2; so does the source here.
    for (VstSamplerPatch* patch : {program, folder, inner, program->getChild(1)})
        for (int32_t g = 0; g < 16; ++g)
            patch->getVoiceGroup(g)->stealMode = 2;

    const std::vector<uint8_t> first = written(program);
    VstSamplerPatch* copy = sampler.addProgram("Copy");
    // The stream takes a non-const pointer, hence the cast. The buffer is only read here, so first
    // still holds the original bytes for the comparison below.
    VstMemoryStream in(const_cast<uint8_t*>(first.data()), int64_t(first.size()));
    in.setSwapBytes(1);
    ASSERT_TRUE(copy->readChunk(&in));
    // The reader has to use up the chunk exactly, including the nested folders, or whatever
    // follows it would be misread.
    EXPECT_EQ(in.tell(), int64_t(first.size()));
    EXPECT_EQ(ownZones(copy), "c a b ");
    EXPECT_EQ(ownZones(copy->getChild(0)->getChild(0)), "i1 i2 ");
    EXPECT_EQ(copy->getKeySwitchStep(), 4);
    EXPECT_EQ(copy->getAlternate(false)->getStepCount(), 1);
    EXPECT_TRUE(copy->getChild(0)->isFolderSelected());
    EXPECT_EQ(copy->getVoiceGroup(2)->maxVoices, 7);
    EXPECT_EQ(copy->volume, 0.75f);

    const std::vector<uint8_t> second = written(copy);
    // Covers the fields that have no check of their own, such as the view state and the editor
    // loop index. The name counts too: the bytes match only because the read replaced "Copy" with
    // "Piano".
    EXPECT_EQ(masked(first), masked(second));
    // A folder's key-switch step is stored as 0.
    const size_t nested = std::string(first.begin() + 4, first.end()).find("VxPa") + 4;
    EXPECT_EQ(be32(first, 44), 4);
    EXPECT_EQ(be32(first, nested + 44), 0);
}

TEST(PatchChunk, LittleEndianChunkSwitchesTheStream)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Little");
    sampler.addZone(program, "z1");
    program->category = 12;
    VstMemoryStream out;
    out.setSwapBytes(0);
    ASSERT_TRUE(program->writeChunk(&out));
    out.writeInt32(kSentinel);

    VstSamplerPatch* target = sampler.addProgram("Target");
    VstMemoryStream in(out.getBuffer(), out.getDataSize());
    // Set to the wrong order on purpose: readChunk has to recognise the other byte order from the
    // chunk itself.
    in.setSwapBytes(1);
    ASSERT_TRUE(target->readChunk(&in));
    // The switch stays in force after the chunk. The sentinel was written in the same order, so it
    // reads correctly only if the stream is not switched back.
    EXPECT_EQ(in.getSwapBytes(), 0);
    EXPECT_STREQ(target->getNameText(), "Little");
    EXPECT_EQ(target->category, 12);
    EXPECT_EQ(ownZones(target), "z1 ");
    int32_t after = 0;
    ASSERT_TRUE(in.readInt32(&after));
    EXPECT_EQ(after, kSentinel);
}

TEST(PatchChunk, ReaderVersionsAndStoredValues)
{
    struct Case
    {
        const char* what;
        Built chunk;
        bool result;
    };
    // 4104 and 4105 mark the limit: the first is refused and the second is the oldest version
    // accepted here.
    Built v4104;
    v4104.version = 4104;
    Built v4105;
    v4105.version = 4105;
    Built v4112;
    v4112.version = 4112;
    // 4112 and 4118 lie on either side of 4116, so the same extra bytes give -1 after the first
    // chunk and the sentinel after the second.
    v4112.trailing = true;
    Built v4118;
    v4118.version = 4118;
    v4118.trailing = true;
    Built limits;
    // Checks the upper limit: 500 voices become 128, while the 0 of group 0 stays 0. Loop index 7
    // becomes 3, the remainder of a division by 4.
    limits.limit = 500;
    limits.firstLimit = 0;
    limits.loopIndex = 7;
    limits.stealMode = 0;
    Built negative;
    // The remainder keeps the sign, so -5 is expected to become -1 and not 3. The voice limit of
    // -3 is raised to 0, and the empty name gives "Default".
    negative.loopIndex = -5;
    negative.firstLimit = -3;
    negative.name = "";
    Built views;
    // Twelve records more than usual move the voice limits and the name 384 bytes back. They are
    // found only if the reader steps by the stored count.
    views.records = 20;
    views.unterminatedName = true;
    const Case cases[] = {
        {"4104", v4104, false},   {"4105", v4105, true},        {"4112", v4112, true},  {"4118", v4118, true},
        {"limits", limits, true}, {"negative", negative, true}, {"views", views, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSampler sampler;
        VstSamplerPatch* program = sampler.addProgram("Old");
        VstMemoryStream s;
        s.setSwapBytes(1);
        writeBuilt(s, c.chunk);
        s.rewind();
        ASSERT_EQ(program->readChunk(&s), c.result);
        if (!c.result)
        {
            // A refused version does not leave the patch as it was: the name "Old" has gone.
            EXPECT_STREQ(program->getNameText(), "Default");
            continue;
        }
        const Built& b = c.chunk;
        EXPECT_EQ(program->category, 5);
        EXPECT_EQ(program->viewFlags, VstSamplerPatch::kExpandedFlag);
        EXPECT_EQ(program->viewStates[7].positionX, 7.0);
        EXPECT_EQ(program->viewStates[7].zoomY, 7.75);
        EXPECT_EQ(program->getVoiceGroup(15)->maxVoices, b.limit > 128 ? 128 : b.limit);
        const int32_t first = b.firstLimit < 0 ? 0 : b.firstLimit;
        EXPECT_EQ(program->getVoiceGroup(0)->maxVoices, first);
        EXPECT_EQ(program->editorLoopIndex, b.loopIndex % 4);
        if (b.unterminatedName)
            EXPECT_EQ(std::string(program->getNameText()), std::string(63, 'N'));
        else
            EXPECT_STREQ(program->getNameText(), *b.name ? b.name : "Default");
        // The tail gives steal mode 2; without one the groups keep theirs.
        EXPECT_EQ(program->getVoiceGroup(4)->stealMode, b.version >= 4113 ? 2 : VoiceGroup::kLowestAmplitude);
        // Volume is stored from 4119 on. The 4118 chunk has the rest of the tail but no volume, so
        // the program stays at 1.0.
        EXPECT_EQ(program->volume, b.version >= 4119 ? 0.25f : 1.0f);
        // 4116 on: the stream ends at the block's end; before, where reading
        // stopped.
        int32_t next = 0;
        ASSERT_TRUE(s.readInt32(&next));
        EXPECT_EQ(next, b.trailing && b.version < 4116 ? -1 : kSentinel);
    }
}

// Non-finite view values and volume are refused: the view keeps its
// defaults and the program plays at unity.
TEST(PatchChunk, NonFiniteStoredValuesAreRefused)
{
    Built poisoned;
    poisoned.nonFinite = true;
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Old");
    VstMemoryStream s;
    s.setSwapBytes(1);
    writeBuilt(s, poisoned);
    s.rewind();
    ASSERT_TRUE(program->readChunk(&s));
    EXPECT_EQ(program->viewStates[3].positionX, 0.0);
    EXPECT_EQ(program->viewStates[3].positionY, 0.0);
    EXPECT_EQ(program->viewStates[3].zoomX, 1.0);
    EXPECT_EQ(program->viewStates[3].zoomY, 1.0);
    // The refusal is limited to the bad record; the one after it is still read from its proper
    // place.
    EXPECT_EQ(program->viewStates[4].positionX, 4.0);
    EXPECT_EQ(program->volume, 1.0f);
}

TEST(PatchChunk, ForgedAndDamagedChunksFailWithoutOverrun)
{
    struct Case
    {
        const char* what;
        Built chunk;
        int64_t cut;  // bytes kept; 0 keeps everything
    };
    Built zones;
    // The chunk holds no zone at all, so the reader must fail at the missing data instead of
    // trusting the count, for example by reserving room for it.
    zones.zones = INT_MAX;
    Built children;
    children.children = INT_MAX;
    Built groups;
    // 600 limits of 4 bytes cannot fit into a header of 2048 bytes.
    groups.groups = 600;
    Built negative;
    negative.zones = INT_MIN;  // 2^31 stored
    // Unchanged fields, but cut to 1000 bytes. Name and flags end before offset 436 and survive,
    // so it is the missing rest of the header that must cause the failure.
    Built shortHeader;
    const Case cases[] = {
        {"zone count", zones, 0},
        {"zone count 2^31", negative, 0},
        {"child count", children, 0},
        {"voice groups past the header", groups, 0},
        {"header cut short", shortHeader, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSampler sampler;
        VstSamplerPatch* program = sampler.addProgram("Forged");
        VstMemoryStream s;
        s.setSwapBytes(1);
        writeBuilt(s, c.chunk);
        if (c.cut > 0)
            s.setSize(c.cut);
        s.rewind();
        EXPECT_FALSE(program->readChunk(&s));
        EXPECT_EQ(program->getSampleCount(), 0);
        // One child is tolerated, since the reader may have added it before finding no chunk for
        // it. Going on towards the stored count is not.
        EXPECT_LE(program->getChildCount(), 1);
        EXPECT_EQ(sampler.pool->getZoneCount(), 0);
    }

    // An unknown tag is refused.
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Tag");
    VstMemoryStream s;
    s.setSwapBytes(1);
    s.writeFourCC(0x56785368);
    s.rewind();
    EXPECT_FALSE(program->readChunk(&s));
}

TEST(PatchChunk, NestingIsBounded)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Deep");
    VstSamplerPatch* patch = program;
    // The loop includes the limit and so builds kMaxChunkDepth + 1 folders inside each other. The
    // writer accepts that depth; the reader is the one that refuses it.
    for (int32_t level = 0; level <= VstSamplerPatch::kMaxChunkDepth; ++level)
        patch = patch->addChildFolder();
    bool ok = false;
    std::vector<uint8_t> b = written(program, &ok);
    ASSERT_TRUE(ok);
    VstSamplerPatch* target = sampler.addProgram("Target");
    VstMemoryStream in(b.data(), int64_t(b.size()));
    in.setSwapBytes(1);
    EXPECT_FALSE(target->readChunk(&in));
}

TEST(PatchChunk, FailedWritesAreReported)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Full");
    sampler.addZone(program, "z");
    // The write runs out of room at different stages: inside the tag, inside the 2048-byte header,
    // and after the header.
    for (int64_t capacity : {2, 1000, 3000})
    {
        std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
        VstMemoryStream disk(buffer.data(), capacity);
        // Makes the stream empty, while the buffer still sets how much it can take.
        disk.setSize(0);
        disk.setSwapBytes(1);
        EXPECT_FALSE(program->writeChunk(&disk)) << capacity;
    }
}

TEST(PatchChunk, DuplicateIsAnUnparentedCopy)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Grand");
    VstSample* zone = sampler.addZone(program, "z1");
    sampler.addZone(program, "z2");
    program->addChildFolder()->setName("Layer");
    program->getVoiceGroup(1)->maxVoices = 3;
    program->subCategory = 4;
    CmRef<VstSamplerPatch> copy = CmRef<VstSamplerPatch>::adopt(program->duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getRoot(), nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_STREQ(copy->getNameText(), "Grand");
    EXPECT_EQ(ownZones(copy.get()), "z1 z2 ");
    // The zones must be copies that name the new patch as owner, not the originals listed a second
    // time.
    EXPECT_NE(copy->getSample(0), zone);
    EXPECT_EQ(copy->getSample(0)->getOwnerPatch(), copy.get());
    EXPECT_STREQ(copy->getChild(0)->getNameText(), "Layer");
    EXPECT_EQ(copy->getVoiceGroup(1)->maxVoices, 3);
    EXPECT_EQ(copy->subCategory, 4);
    // The sampler's flag for reading a program chunk has to be down again once the copy is made.
    EXPECT_FALSE(sampler.readingProgramChunk);
}

TEST(PatchChunk, PasteZonesMergesAndAdoptsNames)
{
    struct Case
    {
        const char* target;
        const char* source;
        const char* result;
    };
    // A numbered default name gives way to the source's name, unless that is itself a placeholder
    // such as "***" or "ROOT PATCH 2". A name like "My Patch" stays. The category is taken over in
    // all four cases.
    const Case cases[] = {
        {"Program 5", "Piano", "Piano"},
        {"Program 5", "***", "Program 5"},
        {"Program 5", "ROOT PATCH 2", "Program 5"},
        {"My Patch", "Piano", "My Patch"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        TestSampler sampler;
        VstSamplerPatch* target = sampler.addProgram(c.target);
        CmRef<VstSamplerPatch> source = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, c.source));
        sampler.addZone(source.get(), "s1");
        source->category = 8;
        target->pasteZones(source.get(), KeyVelocityRangeStore(), true);
        EXPECT_STREQ(target->getNameText(), c.result);
        EXPECT_EQ(target->category, 8);
    }

    // Pasted zones come first, reversed, selected and placed on the range;
    // folders keep their names; a patch pasted into itself doubles once.
    TestSampler sampler;
    VstSamplerPatch* target = sampler.addProgram("Mix");
    sampler.addZone(target, "own");
    CmRef<VstSamplerPatch> source = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, "Src"));
    sampler.addZone(source.get(), "s1");
    sampler.addZone(source.get(), "s2");
    VstSamplerPatch* layer = source->addChildFolder();
    layer->setName("Layer");
    sampler.addZone(layer, "l1");
    target->pasteZones(source.get(), KeyVelocityRangeStore(40, 40, 1, 127), false);
    // Each zone goes to the front in turn: s1 gives "s1 own", then s2 gives "s2 s1 own".
    EXPECT_EQ(ownZones(target), "s2 s1 own ");
    EXPECT_STREQ(target->getNameText(), "Mix");
    EXPECT_TRUE(target->getSample(0)->zoneFlags & VstSampleParameters::kSelected);
    EXPECT_FALSE(target->getSample(2)->zoneFlags & VstSampleParameters::kSelected);
    EXPECT_EQ(target->getSample(1)->getRange().lowKey, 40);
    EXPECT_STREQ(target->getChild(0)->getNameText(), "Layer");
    EXPECT_EQ(ownZones(target->getChild(0)), "l1 ");

    target->pasteZones(target, KeyVelocityRangeStore(), false);
    // Three own zones become six and one folder becomes two. The paste must not follow the list
    // while it grows, or it would keep copying its own copies. Zones inside folders are not part
    // of getSampleCount.
    EXPECT_EQ(target->getSampleCount(), 6);
    EXPECT_EQ(target->getChildCount(), 2);
}

}  // namespace
