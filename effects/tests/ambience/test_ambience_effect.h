#pragma once
// The reverb effect as the tests drive it: its block processing is reduced
// to the first step, the hand-over of parameter changes, and its processing
// objects are open to inspection.

#include <cstdint>
#include <string>

#include "effects/ambience/ambience.h"

namespace ambiencetest
{

class TestAmbience : public Ambience
{
public:
    explicit TestAmbience(AudioEffectHostCallback callback = nullptr) : Ambience(callback) {}

    // A block boundary: the parameter changes since the last one reach the
    // processing objects.
    void processReplace(float**, float**, int32_t) override { applyPendingParameters(); }
    void nextBlock() { processReplace(nullptr, nullptr, 0); }

    const ClickFreePlanner& roomPlanner() const { return *planner; }
    const WorkerFpu& room() const { return *worker; }
    const Predelay& front() const { return *frontPredelay; }
    const Predelay& rear() const { return *rearPredelay; }
    const SilenceThreshold& detector() const { return silence; }
    const EnvFollower& leftFollower() const { return followerL; }
    const SmoothedFloat& dry() const { return dryGain; }
    const SmoothedFloat& direct() const { return directGain; }
    const SmoothedFloat& cross() const { return crossGain; }
    const FFXTolvarOnePoleOneZeroCoeffs& lowShelfCoeffs() const { return lowShelf; }
    const FFXTolvarOnePoleOneZeroCoeffsSmoother& lowSmoother() const { return lowShelfSmoother; }
    const FFXTolvarOnePoleOneZeroCoeffsSmoother& highSmoother() const { return highShelfSmoother; }
    uint32_t pending() const { return pendingParameters.load(); }
    void setPeaks(float left, float right)
    {
        peakL = left;
        peakR = right;
    }

    // What the host shows for a parameter: the display and the unit.
    std::string shown(int32_t index)
    {
        char text[64] = "";
        getParameterText(index, text);
        return text;
    }
    std::string unit(int32_t index)
    {
        char text[64] = "";
        getParameterUnit(index, text);
        return text;
    }
    std::string name(int32_t index)
    {
        char text[64] = "";
        getParameterName(index, text);
        return text;
    }
    std::string programName(int32_t index)
    {
        char text[64] = "";
        getProgramNameAt(0, index, text);
        return text;
    }

    // The state as text, through the block interface.
    std::string stateText(bool programOnly)
    {
        void* data = nullptr;
        const int32_t size = getStateBlock(&data, programOnly);
        return size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size - 1)) : std::string();
    }
    int32_t readStateText(const std::string& text, bool programOnly)
    {
        std::string copy = text;
        return setStateBlock(copy.data(), static_cast<int32_t>(copy.size()), programOnly);
    }
};

}  // namespace ambiencetest
