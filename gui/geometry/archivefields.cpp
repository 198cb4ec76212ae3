/*
 * Moves single values between variables and an archive's stream, with the archive's status as the
 * shared record of failure. Each read or write overload passes its FStreamer method to readField
 * or writeField, which first ask usableStream whether the archive can still be used. A failure
 * sets the status, and that turns later calls into no-ops.
 */
#include "gui/geometry/archivefields.h"

#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

namespace archivefields
{
namespace
{

// The stream of a record still in good standing, or null (status set).
FStream* usableStream(FArchive& archive)
{
    // An earlier failure is kept, so the status tells the first cause.
    if (archive.getStatus() != 0)
        return nullptr;
    FStream* stream = archive.getStream();
    if (!stream)
        archive.setStatus(FArchive::kStreamUnusable);
    return stream;
}

template<class T, class Read>
bool readField(FArchive& archive, T& field, Read readValue)
{
    FStream* stream = usableStream(archive);
    if (!stream)
        return false;
    // The value goes into a local first, so a failed call cannot leave a half-read value in field.
    T value{};
    if (!(stream->*readValue)(value))
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    field = value;
    return true;
}

template<class T, class Write>
bool writeField(FArchive& archive, T value, Write writeValue)
{
    FStream* stream = usableStream(archive);
    if (!stream)
        return false;
    if (!(stream->*writeValue)(value))
    {
        // A refused write gets the same status as a missing stream, so the status alone does not
        // tell them apart.
        archive.setStatus(FArchive::kStreamUnusable);
        return false;
    }
    return true;
}

}  // namespace

bool read(FArchive& archive, int16_t& field)
{
    // The field's type selects the reader, so changing that type also changes which stream call is
    // made.
    return readField(archive, field, &FStreamer::readInt16);
}

bool read(FArchive& archive, uint16_t& field)
{
    return readField(archive, field, &FStreamer::readUInt16);
}

bool read(FArchive& archive, int32_t& field)
{
    return readField(archive, field, &FStreamer::readInt32);
}

bool read(FArchive& archive, float& field)
{
    return readField(archive, field, &FStreamer::readFloat);
}

bool read(FArchive& archive, bool& field)
{
    return readField(archive, field, &FStreamer::readBool);
}

bool write(FArchive& archive, int16_t value)
{
    return writeField(archive, value, &FStreamer::writeInt16);
}

bool write(FArchive& archive, uint16_t value)
{
    return writeField(archive, value, &FStreamer::writeUInt16);
}

bool write(FArchive& archive, int32_t value)
{
    return writeField(archive, value, &FStreamer::writeInt32);
}

bool write(FArchive& archive, float value)
{
    return writeField(archive, value, &FStreamer::writeFloat);
}

bool write(FArchive& archive, bool value)
{
    return writeField(archive, value, &FStreamer::writeBool);
}

bool succeeded(FArchive& archive)
{
    return archive.getStatus() == 0;
}

}  // namespace archivefields
