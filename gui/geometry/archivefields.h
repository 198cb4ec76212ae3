#pragma once
// The fields of the GUI's small value objects in a class-tagged object
// archive: one value at a time through the archive's stream, in its byte
// order. A read that fails leaves the field as it was and sets the archive's
// status (-98 for a short read, -99 without a stream); once the status is
// set, later reads and writes of the same record do nothing, so a record is
// either complete or reported. The record succeeded when the status is 0
// afterwards.

#include <cstdint>

class FArchive;

namespace archivefields
{

bool read(FArchive& archive, int16_t& field);
bool read(FArchive& archive, uint16_t& field);
bool read(FArchive& archive, int32_t& field);
bool read(FArchive& archive, float& field);
bool read(FArchive& archive, bool& field);

bool write(FArchive& archive, int16_t value);
bool write(FArchive& archive, uint16_t value);
bool write(FArchive& archive, int32_t value);
bool write(FArchive& archive, float value);
// Two bytes, 0 or 1.
bool write(FArchive& archive, bool value);

// The archive's status is 0.
bool succeeded(FArchive& archive);

}  // namespace archivefields
