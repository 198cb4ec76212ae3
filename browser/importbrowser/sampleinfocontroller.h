#pragma once
// SampleInfoController: the values behind the import browser's sample
// information panel (the import controller's sub-controller "sampleInfo").
// It shows the SampleInfo record of the sample under the folder view's
// cursor: channels, bit depth, rate, size, length, root key, fine tune and
// loop. Each value's tag is its position in the container:
//
//    0 "name"      text: the sample's name, or "No Selection"
//    1 "state"     0 no sample node, 1 a node without sample data, 2 full
//    2 "hasLoop"   the sample loops
//    3 "channels"  "Stereo", "Mono", "Left Ch." or "Right Ch."
//    4 "sampleSize" bits per sample      5 "sampleRate" Hz
//    6 "size"      kilobytes             7 "length" seconds, two decimals
//    8 "pitch"     "Pitch: <note> (<key>)"
//    9 "tune"      "Tune: <cents / 100>"
//   10 "loopStart", 11 "loopEnd" (exclusive), from the sample start
//   12 "loopTitle" "----Loop Info----" or "----No Loop----"
//
// Values from tag 2 on are enabled only while the state is 2, the loop
// positions only for a sample that loops. A record of
// 0 channels leaves them as the previous sample left them.
//
// Main (GUI) thread only.

#include <cstdint>

#include "gui/controllers/uvaluecontainer.h"

struct SampleInfo;

class SampleInfoController : public UValueContainer
{
public:
    enum Tag : int32_t
    {
        kNameTag = 0,
        kStateTag,
        kHasLoopTag,
        kChannelsTag,
        kSampleSizeTag,
        kSampleRateTag,
        kSizeTag,
        kLengthTag,
        kPitchTag,
        kTuneTag,
        kLoopStartTag,
        kLoopEndTag,
        kLoopTitleTag,
        kValueCount,
    };
    enum State : int32_t
    {
        kNoSample = 0,
        kNoSampleData = 1,
        kFullInfo = 2,
    };
    static constexpr const char* kNoSelection = "No Selection";

    SampleInfoController();
    SampleInfoController(const SampleInfoController& other) = default;
    SampleInfoController& operator=(const SampleInfoController&) = delete;
    ~SampleInfoController() override = default;

    // Shows the record under the name; "No Selection" (state 0) when either
    // is null.
    void showSampleInfo(const SampleInfo* info, const char* name);

    // Sample data size in kilobytes: frames x channels x bits / 8192, in 64
    // bits and clamped to 0 .. 2147483647 (an hour of 48 kHz stereo 24-bit
    // audio does not fit 32 bits).
    static int32_t sizeInKilobytes(int64_t frames, int32_t channels, int32_t bits);

private:
    void showSampleValues(const SampleInfo& info);
};
