/*
 * Clears, loads, saves and compares one sample loop record. Reading and writing walk the same
 * eight values in the same order, so a change to one must be matched in the other.
 */
#include "engine/zones/vstsampleloop.h"

#include <limits>

#include "engine/zones/zonestreamvalues.h"

void VstSampleLoop::reset()
{
    start = end = tune = spare = 0;
    spareValue1 = spareValue2 = fade = mode = 0;
}

using zonestream::readF64;
using zonestream::writeF64;

bool VstSampleLoop::read(VstFileStream* stream)
{
    if (!stream)
        return false;
    bool ok = readF64(stream, &start) && readF64(stream, &end) && readF64(stream, &tune) && readF64(stream, &spare) &&
              stream->readInt32(&spareValue1) && stream->readInt32(&spareValue2) && stream->readInt32(&fade) &&
              stream->readInt32(&mode);
    // The limits are applied even when a read above failed and cut the chain short, so the
    // positions are brought into range before false is returned.
    start = zonestream::fittedPosition(start);
    end = zonestream::fittedPosition(end);
    tune = zonestream::fitted(tune, -100.0, 100.0, 0.0);
    spare = zonestream::fitted(spare, 0.0, std::numeric_limits<double>::max(), 0.0);
    if (spareValue2 < 0)
        spareValue2 = 0;
    return ok;
}

bool VstSampleLoop::write(VstFileStream* stream) const
{
    if (!stream)
        return false;
    return writeF64(stream, start) && writeF64(stream, end) && writeF64(stream, tune) && writeF64(stream, spare) &&
           stream->writeInt32(spareValue1) && stream->writeInt32(spareValue2) && stream->writeInt32(fade) &&
           stream->writeInt32(mode);
}

bool VstSampleLoop::operator==(const VstSampleLoop& other) const
{
    // Doubles are compared exactly, without a tolerance, and a NaN in one of them would make a
    // loop unequal even to itself.
    return start == other.start && end == other.end && tune == other.tune && spare == other.spare &&
           spareValue1 == other.spareValue1 && spareValue2 == other.spareValue2 && fade == other.fade &&
           mode == other.mode;
}
