// The import browser's sample information: what the panel shows for a
// sample record (channels, size, length, pitch, tune, loop), when its values
// are enabled, and the registered disc import controller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/text/fstring.h"
#include "browser/importbrowser/discimportcontroller.h"
#include "browser/importbrowser/sampleinfocontroller.h"
#include "browser/nodes/sampleinfo.h"
#include "gui/values/uvalue.h"
#include "plugin/util/notenames.h"

namespace
{

using Tag = SampleInfoController::Tag;

// FString may hand back a null pointer for its text. std::string must not be built from null, so
// null becomes an empty string, and an empty result here can mean either.
std::string sampleInfoText(const SampleInfoController& info, int32_t tag)
{
    FString text;
    info.getTextByTag(tag, text);
    return text.text() ? text.text() : "";
}

// A tag without a value reads as disabled, so an EXPECT_FALSE on this helper cannot tell a missing
// value from a disabled one. The test of the tag names is what pins down that the values exist.
bool sampleInfoEnabled(const SampleInfoController& info, int32_t tag)
{
    UValue* value = info.findValueByTag(tag);
    return value && value->isEnabled();
}

// A stereo 16-bit 44.1 kHz second without loop, root key 36.
SampleInfo plainSecond()
{
    // Fields not set below keep the defaults of SampleInfo. The first test relies on the loop
    // being off by default.
    SampleInfo record;
    record.channels = 2;
    record.bitsPerSample = 16;
    record.sampleRate = 44100.0f;
    record.rangeStart = 0;
    // The last frame is inclusive: 44099 - 0 + 1 = 44100 frames, which is one second at 44100 Hz.
    record.rangeEnd = 44099;
    record.rootKey = 36;
    return record;
}

TEST(SampleInfoController, ValuesAreTaggedByTheirPlace)
{
    SampleInfoController info;
    // The index in this list is the tag, so the order is part of the contract: a value inserted in
    // the middle shifts every tag after it.
    const std::vector<std::string> names = {"name",       "state",   "hasLoop",  "channels", "sampleSize",
                                            "sampleRate", "size",    "length",   "pitch",    "tune",
                                            "loopStart",  "loopEnd", "loopTitle"};
    // This has to be an ASSERT, because the loop below indexes both sides by the same tag.
    ASSERT_EQ(info.getCount(), int32_t(names.size()));
    for (int32_t tag = 0; tag < int32_t(names.size()); ++tag)
        EXPECT_EQ(std::string(info.getNameOfTag(tag)), names[size_t(tag)]) << tag;
}

TEST(SampleInfoController, ShowsTheRecordOfASample)
{
    SampleInfoController info;
    // A null record with a null name is the state without a selection: state 0 and a fixed text in
    // place of the name.
    info.showSampleInfo(nullptr, nullptr);
    EXPECT_EQ(sampleInfoText(info, Tag::kNameTag), "No Selection");
    EXPECT_EQ(info.getValueByTag(Tag::kStateTag), 0);
    EXPECT_FALSE(sampleInfoEnabled(info, Tag::kChannelsTag));

    SampleInfo record = plainSecond();
    info.showSampleInfo(&record, "Piano C3");
    EXPECT_EQ(sampleInfoText(info, Tag::kNameTag), "Piano C3");
    // The tests meet three states: 0 for no selection, 1 for a node without sample data and 2 for
    // a node with it.
    EXPECT_EQ(info.getValueByTag(Tag::kStateTag), 2);
    EXPECT_EQ(sampleInfoText(info, Tag::kChannelsTag), "Stereo");
    EXPECT_EQ(info.getValueByTag(Tag::kSampleSizeTag), 16);
    EXPECT_EQ(info.getValueByTag(Tag::kSampleRateTag), 44100);
    // 44100 frames * 2 channels * 16 bits = 1411200 bits, or 176400 bytes; divided by 1024 that is
    // 172.27, cut to 172.
    EXPECT_EQ(info.getValueByTag(Tag::kSizeTag), 172);
    EXPECT_FLOAT_EQ(info.getFloatByTag(Tag::kLengthTag), 1.0f);
    EXPECT_EQ(sampleInfoText(info, Tag::kLengthTag), "1.00");
    // No loop: both positions 0 and disabled, the rest enabled.
    EXPECT_EQ(info.getValueByTag(Tag::kHasLoopTag), 0);
    EXPECT_EQ(sampleInfoText(info, Tag::kLoopTitleTag), "----No Loop----");
    for (int32_t tag : {int32_t(Tag::kLoopStartTag), int32_t(Tag::kLoopEndTag)})
    {
        EXPECT_EQ(info.getValueByTag(tag), 0) << tag;
        EXPECT_FALSE(sampleInfoEnabled(info, tag)) << tag;
    }
    // The range relies on the tag order: tags 2 to 9 run from hasLoop to tune and stop just before
    // the two loop positions.
    for (int32_t tag = Tag::kHasLoopTag; tag <= Tag::kTuneTag; ++tag)
        EXPECT_TRUE(sampleInfoEnabled(info, tag)) << tag;
    EXPECT_TRUE(sampleInfoEnabled(info, Tag::kLoopTitleTag));
}

TEST(SampleInfoController, ChannelsPitchTuneAndLoopFollowTheRecord)
{
    // The expected note name comes from formatNoteName, so the cases fix the text around the name
    // and the key number, not how note 60 is spelled.
    char note60[16] = {};
    formatNoteName(60, note60);
    struct Case
    {
        uint8_t channels;
        // With 0 the text follows the channel count. With 1 or 2 the chosen side is shown whatever
        // the count is: the last case has one channel and still reads "Right Ch.".
        uint8_t choice;
        uint8_t rootKey;
        // The tune is shown in hundredths with its sign: -10 gives "-0.10", and the lowest int8_t,
        // -128, gives "-1.28".
        int8_t tune;
        bool loop;
        const char* channelText;
        std::string pitch;
        const char* tuneText;
    } cases[] = {
        {2, 0, 60, 0, false, "Stereo", std::string("Pitch: ") + note60 + " (60)", "Tune: 0.00"},
        {1, 0, 60, -10, false, "Mono", std::string("Pitch: ") + note60 + " (60)", "Tune: -0.10"},
        {2, 1, 60, 25, true, "Left Ch.", std::string("Pitch: ") + note60 + " (60)", "Tune: 0.25"},
        {1, 2, 60, -128, true, "Right Ch.", std::string("Pitch: ") + note60 + " (60)", "Tune: -1.28"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channelText);
        SampleInfoController info;
        SampleInfo record = plainSecond();
        record.channels = c.channels;
        record.channelChoice = c.choice;
        record.rootKey = c.rootKey;
        record.fineTune = c.tune;
        // A start other than 0 makes the case fail if loop positions are passed on without
        // subtracting it: 100 - 50 = 50.
        record.rangeStart = 50;
        record.loopOn = c.loop;
        record.loopStart = 100;
        record.loopEnd = 199;
        info.showSampleInfo(&record, "s");
        EXPECT_EQ(sampleInfoText(info, Tag::kChannelsTag), c.channelText);
        EXPECT_EQ(sampleInfoText(info, Tag::kPitchTag), c.pitch);
        EXPECT_EQ(sampleInfoText(info, Tag::kTuneTag), c.tuneText);
        EXPECT_EQ(info.getValueByTag(Tag::kHasLoopTag), c.loop ? 1 : 0);
        // Loop positions count from the sample start; the end is exclusive.
        EXPECT_EQ(info.getValueByTag(Tag::kLoopStartTag), c.loop ? 50 : 0);
        // The record's loop end is the last frame inside the loop, so 199 - 50 + 1 = 150.
        EXPECT_EQ(info.getValueByTag(Tag::kLoopEndTag), c.loop ? 150 : 0);
        EXPECT_EQ(sampleInfoEnabled(info, Tag::kLoopStartTag), c.loop);
        EXPECT_EQ(sampleInfoEnabled(info, Tag::kLoopEndTag), c.loop);
        EXPECT_EQ(sampleInfoText(info, Tag::kLoopTitleTag), c.loop ? "----Loop Info----" : "----No Loop----");
    }
}

TEST(SampleInfoController, ANodeWithoutSampleDataKeepsThePreviousValuesDisabled)
{
    SampleInfoController info;
    SampleInfo record = plainSecond();
    info.showSampleInfo(&record, "first");
    // A default record stands for a node without sample data. The same controller is used again on
    // purpose, since the values of the first sample have to be there to be kept.
    SampleInfo empty;
    info.showSampleInfo(&empty, "second");
    EXPECT_EQ(sampleInfoText(info, Tag::kNameTag), "second");
    EXPECT_EQ(info.getValueByTag(Tag::kStateTag), 1);
    EXPECT_EQ(sampleInfoText(info, Tag::kChannelsTag), "Stereo");
    EXPECT_EQ(info.getValueByTag(Tag::kSizeTag), 172);
    // Everything from hasLoop to the last tag is disabled, the loop title included; the name stays
    // enabled because it belongs to the new node.
    for (int32_t tag = Tag::kHasLoopTag; tag < Tag::kValueCount; ++tag)
        EXPECT_FALSE(sampleInfoEnabled(info, tag)) << tag;
    EXPECT_TRUE(sampleInfoEnabled(info, Tag::kNameTag));
}

TEST(SampleInfoController, SizeOfLongSamplesDoesNotWrap)
{
    // An hour of 48 kHz stereo 24-bit audio: 8294400000 bits.
    SampleInfoController info;
    SampleInfo record = plainSecond();
    record.sampleRate = 48000.0f;
    record.bitsPerSample = 24;
    // 48000 frames * 3600 seconds = 172800000 frames, with the last one inclusive.
    record.rangeEnd = 172800000 - 1;
    info.showSampleInfo(&record, "hour");
    // 8294400000 bits / 8 / 1024 = 1012500. The bit count is above 4294967296, so a product held
    // in 32 bits would wrap.
    EXPECT_EQ(info.getValueByTag(Tag::kSizeTag), 1012500);
    EXPECT_FLOAT_EQ(info.getFloatByTag(Tag::kLengthTag), 3600.0f);

    // Frame counts of zero or less give 0. The third row comes to about 34 thousand million
    // kilobytes and is held at the int32_t maximum. In the fourth, 4294967295 * 64 / 8192 is just
    // under 33554432 and is cut down. In the last, 4096 * 2 bits is exactly 1024 bytes.
    const struct
    {
        int64_t frames;
        int32_t channels;
        int32_t bits;
        int32_t kilobytes;
    } sizes[] = {{0, 2, 16, 0},
                 {-5, 2, 16, 0},
                 {4294967296LL, 255, 255, 2147483647},
                 {4294967295LL, 2, 32, 33554431},
                 {4096, 1, 2, 1}};
    for (const auto& s : sizes)
        EXPECT_EQ(SampleInfoController::sizeInKilobytes(s.frames, s.channels, s.bits), s.kilobytes) << s.frames;

    // A range that ends before it starts and a zero rate give no length.
    record.rangeStart = 10;
    // Counted as usual this range would have 5 - 10 + 1 = -4 frames; size and length both stay at
    // 0 instead of going negative.
    record.rangeEnd = 5;
    info.showSampleInfo(&record, "reversed");
    EXPECT_EQ(info.getValueByTag(Tag::kSizeTag), 0);
    EXPECT_FLOAT_EQ(info.getFloatByTag(Tag::kLengthTag), 0.0f);
    // The record is made afresh so that its range is valid again and the zero rate alone accounts
    // for the missing length.
    record = plainSecond();
    record.sampleRate = 0.0f;
    info.showSampleInfo(&record, "no rate");
    EXPECT_EQ(info.getValueByTag(Tag::kSampleRateTag), 0);
    EXPECT_FLOAT_EQ(info.getFloatByTag(Tag::kLengthTag), 0.0f);
}

TEST(DiscImportController, IsRegisteredAndClonesItsValues)
{
    // The object is made by name through the registry, so this fails if the class was not
    // registered under exactly this name.
    auto made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("DiscImportController"));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_TRUE(made->isClass("DiscImportController"));

    DiscImportController disc(7);
    disc.addIntValue(0, 10, nullptr, 1, "track");
    // The value added above with tag 1 is the one named "track", so the copy has to answer 4 under
    // that name.
    disc.setValueByTag(1, 4);
    // The object's count holds the copy (its controller face counts nothing).
    auto held = CmRef<CmObject>::adopt(disc.clone());
    auto* copy = static_cast<DiscImportController*>(held.get());
    EXPECT_EQ(copy->getKind(), 7);
    EXPECT_EQ(copy->getValueByName("track"), 4);
    // The copy needs value objects of its own; with shared ones, a change in the copy would show
    // in the original.
    EXPECT_NE(copy->getValue("track"), disc.getValue("track"));
    // The copy's object pointer has to lead to the copy itself, not to the object it was cloned
    // from.
    EXPECT_EQ(copy->getObject(), held.get());
}

}  // namespace
