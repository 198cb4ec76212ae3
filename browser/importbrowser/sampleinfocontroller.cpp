/*
 * Turns one sample record into the texts, numbers and enabled states of a fixed set of tagged
 * values. The constructor creates the values once; after that showSampleInfo picks the state, has
 * showSampleValues write the details when there are any, and then switches the detail values on or
 * off. The loop flag travels through its own value: showSampleValues writes it and showSampleInfo
 * reads it back, so the enabling has to come last.
 */
#include "browser/importbrowser/sampleinfocontroller.h"

#include <algorithm>
#include <cfloat>

#include "base/text/fstring.h"
#include "browser/nodes/sampleinfo.h"
#include "gui/values/interfaces/ifloatvalue.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "plugin/util/notenames.h"

namespace
{

constexpr int32_t kLargestValue = 2147483647;

int32_t sampleInfoClamped(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, 0, kLargestValue));
}

}  // namespace

// Additions run in Tag order, because a tag is also the value's position; a new value goes to the
// same place in both.
SampleInfoController::SampleInfoController()
{
    addStringValue(nullptr, kNameTag, "name");
    addIntValue(kNoSample, kFullInfo, nullptr, kStateTag, "state");
    addBoolValue(nullptr, kHasLoopTag, "hasLoop");
    addStringValue(nullptr, kChannelsTag, "channels");
    addIntValue(0, kLargestValue, nullptr, kSampleSizeTag, "sampleSize");
    addIntValue(0, kLargestValue, nullptr, kSampleRateTag, "sampleRate");
    addIntValue(0, kLargestValue, nullptr, kSizeTag, "size");
    // The cast gives null for a value that is not a UFloatValue, which then keeps its own
    // precision.
    if (auto* length = dynamic_cast<UFloatValue*>(addFloatValue(0.0f, FLT_MAX, nullptr, kLengthTag, "length")))
        length->setPrecision(2);
    addStringValue(nullptr, kPitchTag, "pitch");
    addStringValue(nullptr, kTuneTag, "tune");
    addIntValue(0, kLargestValue, nullptr, kLoopStartTag, "loopStart");
    addIntValue(0, kLargestValue, nullptr, kLoopEndTag, "loopEnd");
    addStringValue(nullptr, kLoopTitleTag, "loopTitle");
}

// Shifting by 13 divides by 8 bits times 1024 bytes and rounds down: 44100 frames in stereo at 16
// bits are 1411200 bits, giving 172.
int32_t SampleInfoController::sizeInKilobytes(int64_t frames, int32_t channels, int32_t bits)
{
    if (frames <= 0 || channels <= 0 || bits <= 0)
        return 0;
    // Frames stay below 2^33 and channels and bits below 2^8: no overflow.
    return sampleInfoClamped((frames * channels * bits) >> 13);
}

void SampleInfoController::showSampleInfo(const SampleInfo* info, const char* name)
{
    int32_t state = kNoSample;
    if (info && name)
    {
        state = kNoSampleData;
        if (info->channels != 0)
        {
            showSampleValues(*info);
            state = kFullInfo;
        }
    }
    // The name can be null only in state kNoSample, where it is not used.
    setStringByTag(kNameTag, state == kNoSample ? kNoSelection : name);
    setValueByTag(kStateTag, state);
    // The loop positions stay disabled for a sample without loop, as the
    // values above left them.
    const bool loop = getValueByTag(kHasLoopTag) != 0;
    for (int32_t tag = kHasLoopTag; tag < kValueCount; ++tag)
    {
        const bool loopPosition = tag == kLoopStartTag || tag == kLoopEndTag;
        enableValueByTag(tag, state == kFullInfo && (!loopPosition || loop));
    }
}

void SampleInfoController::showSampleValues(const SampleInfo& info)
{
    const char* channels = info.channels == 2 ? "Stereo" : "Mono";
    // A chosen single channel overrides the text from the channel count, so a stereo sample with
    // choice 1 shows "Left Ch.".
    if (info.channelChoice == 1)
        channels = "Left Ch.";
    else if (info.channelChoice == 2)
        channels = "Right Ch.";
    setStringByTag(kChannelsTag, channels);
    setValueByTag(kSampleSizeTag, info.bitsPerSample);
    // Truncated; a rate beyond the value's range (or not a number) is
    // clamped rather than converted out of range.
    const double rate = info.sampleRate > 0.0f ? double(info.sampleRate) : 0.0;
    setValueByTag(kSampleRateTag, rate >= double(kLargestValue) ? kLargestValue : int32_t(rate));

    // rangeEnd is the last frame included, hence + 1: 0 to 44099 is 44100 frames, one second at
    // 44100 Hz.
    const int64_t frames = int64_t(info.rangeEnd) - int64_t(info.rangeStart) + 1;
    setValueByTag(kSizeTag, sizeInKilobytes(frames, info.channels, info.bitsPerSample));
    setFloatByTag(kLengthTag, rate > 0.0 && frames > 0 ? float(double(frames) / rate) : 0.0f);

    char note[16] = {};
    formatNoteName(info.rootKey, note);
    FString text;
    text.printf("Pitch: %s (%d)", note, int32_t(info.rootKey));
    setStringByTag(kPitchTag, text.text());
    text.printf("Tune: %.2f", double(info.fineTune) / 100.0);
    setStringByTag(kTuneTag, text.text());

    const bool loop = info.loopOn;
    setValueByTag(kHasLoopTag, loop ? 1 : 0);
    if (loop)
    {
        // For a range from 1000 and a loop from 1500 to 2499 this shows 500 and 1500; a loop start
        // before the range shows 0.
        setValueByTag(kLoopStartTag, sampleInfoClamped(int64_t(info.loopStart) - int64_t(info.rangeStart)));
        setValueByTag(kLoopEndTag, sampleInfoClamped(int64_t(info.loopEnd) - int64_t(info.rangeStart) + 1));
        setStringByTag(kLoopTitleTag, "----Loop Info----");
    }
    else
    {
        setStringByTag(kLoopTitleTag, "----No Loop----");
        // Clears the positions of a looped sample shown earlier.
        setValueByTag(kLoopStartTag, 0);
        setValueByTag(kLoopEndTag, 0);
    }
}
