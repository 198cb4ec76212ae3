// VstSample::writeRegionXml: the zone as a "region" text element for the
// clipboard and the export to other samplers.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/zones/regiontextwriter.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zonestreamvalues.h"
#include "io/console/consolelocale.h"
#include "plugin/streams/vstpath.h"

namespace
{

const char* sustainModeText(int32_t mode)
{
    switch (mode)
    {
        case 1:
            return "continuous";
        case 2:
            return "single";
        case 3:
            return "oneShot";
        case 4:
            return "reverse";
        default:
            return "";
    }
}

const char* playIfBooleanText(uint8_t value)
{
    switch (value)
    {
        case 0:
            return "AND";
        case 1:
            return "OR";
        case 2:
            return "AND NOT";
        default:
            return "";
    }
}

// The integer a normalised value selects (max from 1 on, else min +
// floor(x (max - min) + 0.99999)), computed in double precision so that a
// stored 0.6 of -100..100 selects 20 and not the 21 that single-precision
// rounding of 0.6f x 200 gives.
int32_t selectInteger(float x, int32_t min, int32_t max)
{
    if (x >= 1.0f)
        return max;
    return min + int32_t(std::floor(double(x) * double(max - min) + 0.99999));
}

// The root key's frequency in Hz, in single precision: key 69 is 440 Hz.
float rootFrequency(int32_t key)
{
    const float z = 0.057762265f;  // ln 2 / 12
    return 220.0f / 32.0f * std::exp(3.0f * z) * std::exp(float(key) * z);
}

void writeLoop(RegionTextWriter& out, const char* type, const char* mode, const VstSampleLoop& loop)
{
    out.line("<loop type=\"%s\" mode=\"%s\">\r", type, mode);
    // The stored end is the frame after the loop; the element's is inclusive.
    // Both are written as frame numbers, whatever the record holds.
    out.line("\t<start>%d</start>\r", int32_t(zonestream::fittedPosition(loop.start)));
    out.line("\t<end>%d</end>\r", int32_t(zonestream::fittedPosition(loop.end)) - 1);
    out.line("\t<fade>%d</fade>\r", loop.fade);
    out.append("</loop>\r");
}

}  // namespace

bool VstSample::writeRegionXml(char* buffer, size_t capacity, int32_t id) const
{
    if (!buffer || capacity == 0)
        return false;
    consolelocale::Scope cLocale;
    RegionTextWriter out(buffer, capacity);
    out.append("\r");
    out.line("<region id=\"%d\" name=\"", id);
    out.escaped(nameText);
    out.append("\">\r");
    // A zone without a path object leaves the element open and answers
    // false; a path without text (a zone that never had a file, or read
    // from damaged data) is an empty file name.
    if (!samplePath)
        return false;

    out.append("<filename>");
    out.escaped(samplePath->getString());
    out.append("</filename>\r");
    out.line("<start>%d</start>\r", int32_t(sampleStart));
    out.line("<end>%d</end>\r", int32_t(sampleEnd));
    out.line("<startKey>%d</startKey>\r", lowKey);
    out.line("<endKey>%d</endKey>\r", highKey);
    out.line("<startVelocity>%d</startVelocity>\r", lowVelocity);
    out.line("<endVelocity>%d</endVelocity>\r", highVelocity);
    out.line("<pitch>%f</pitch>\r", double(rootFrequency(rootKey)));
    out.line("<rootKey>%d</rootKey>\r", rootKey);

    const VstSampleLoop& sustain = loops[0];
    if (sustain.mode != VstSampleLoop::kOff && sustain.start != sustain.end)
        writeLoop(out, "sustain", sustainModeText(sustain.mode), sustain);
    const VstSampleLoop& release = loops[1];
    if (release.mode != VstSampleLoop::kOff && release.start != release.end)
        writeLoop(out, "release", release.mode == 1 ? "continuous" : "single", release);

    const int32_t cents = selectInteger(tuneFine, -100, 100);
    if (octave != 5 || tuneCoarse != 0 || cents != 0)
        out.line("<tune octave=\"%d\" coarse=\"%d\" cent=\"%d\"/>\r", octave - 5, tuneCoarse, cents);

    const bool plainNoteOn = playIf[0] == 1 && playIf[1] == 0 && playIf[2] == 0 && playIf[3] == 0;
    if (!plainNoteOn)
    {
        out.line("<megatrig logic=\"%d\">\r", int32_t(triggerLogic));
        for (int32_t k = 0; k < kConditionCount; ++k)
            out.line("<condition index=\"%d\" value=\"%d\" min=\"%d\" max=\"%d\"/>\r", k, int32_t(conditionSource[k]),
                     selectInteger(conditionLow[k], 0, 127), selectInteger(conditionHigh[k], 0, 127));
        for (int32_t j = 0; j < kPlayIfCount; ++j)
        {
            if (playIf[j] == 0)
                continue;
            const uint8_t boolean = j < kPlayIfCount - 1 ? playIfBool[j] : 0;
            out.line("<playif index=\"%d\" value=\"%d\" boolean=\"%s\"/>\r", j, int32_t(playIf[j]),
                     playIfBooleanText(boolean));
        }
        out.append("</megatrig>\r");
    }
    out.append("</region>\r");
    return out.ok();
}
