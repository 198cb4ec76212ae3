/*
 * Translates between target numbers, their names and their positions in an editor's list, and
 * passes incoming values on to the sampler. Channel targets lie below kFirstQuickControl and take
 * their names from the sampler; quick controls are numbered from there and get their names here,
 * so they can be named without a sampler.
 */
#include "engine/sampler/vsmidicontrollerreceiver.h"

#include <cstdio>
#include <cstring>

#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/zoneparametertable.h"

namespace
{

constexpr int32_t kQuickControlCount = 8;

void quickControlName(int32_t number, char* text, size_t size)
{
    std::snprintf(text, size, "Quick Control %d", number);
}

}  // namespace

VsMidiControllerReceiver::VsMidiControllerReceiver(VstSampler* owner) : sampler(owner) {}

bool VsMidiControllerReceiver::setTargetValue(int32_t channel, int32_t target, float value)
{
    if (!sampler || !isValidTarget(target))
        return false;
    if (target < kFirstQuickControl)
        sampler->setChannelSampleParameter(channel, target, value, false);
    else
        sampler->setQuickControl(channel, target, value, true);
    return true;
}

int32_t VsMidiControllerReceiver::findTarget(const char* text)
{
    if (!text)
        return kNoTarget;
    char candidate[kNameSize];
    if (sampler)
    {
        for (int32_t n = 0; n <= kLastChannelTarget; ++n)
        {
            // getParameterName can return without writing, so a stale name from the previous round
            // must not be left to match.
            candidate[0] = '\0';
            sampler->getParameterName(zoneparam::kHostIndexOffset + n, candidate);
            if (std::strcmp(candidate, text) == 0)
                return n;
        }
    }
    for (int32_t number = 1; number <= kQuickControlCount; ++number)
    {
        quickControlName(number, candidate, sizeof candidate);
        // Number 3 becomes kFirstQuickControl + 2; getTargetName reverses this.
        if (std::strcmp(candidate, text) == 0)
            return kFirstQuickControl - 1 + number;
    }
    return kNoTarget;
}

const char* VsMidiControllerReceiver::getTargetName(int32_t target)
{
    // The returned pointer is this member buffer, so the next call overwrites the text.
    name[0] = '\0';
    if (target >= 0 && target <= kLastChannelTarget)
    {
        if (sampler)
            sampler->getParameterName(zoneparam::kHostIndexOffset + target, name);
        return name;
    }
    if (target >= kFirstQuickControl && target <= kLastQuickControl)
    {
        quickControlName(target - (kFirstQuickControl - 1), name, sizeof name);
        return name;
    }
    return nullptr;
}

int32_t VsMidiControllerReceiver::getTarget(int32_t index)
{
    if (index >= 0 && index < VsMidiControllerMap::kDefaultRowCount)
        return VsMidiControllerMap::kDefaultRows[index].target;
    // With 21 default rows, index 21 is the first quick control and index 28 the last.
    if (index >= VsMidiControllerMap::kDefaultRowCount && index < kSelectableTargetCount)
        return kFirstQuickControl + index - VsMidiControllerMap::kDefaultRowCount;
    return kNoTarget;
}
