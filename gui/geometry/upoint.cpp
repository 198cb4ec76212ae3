/*
 * Stores a point as a binary record or as two named attributes; each reader takes the values in
 * its writer's order.
 */
#include "gui/geometry/upoint.h"

#include "base/attributes/fattributes.h"
#include "gui/geometry/archivefields.h"

CM_DEFINE_CLASS(UPoint, CmObject)

bool UPoint::writeToArchive(FArchive& archive)
{
    return archivefields::write(archive, x) && archivefields::write(archive, y) && archivefields::succeeded(archive);
}

bool UPoint::readFromArchive(FArchive& archive)
{
    // Reads straight into the fields, so x is already replaced when y cannot be read.
    return archivefields::read(archive, x) && archivefields::read(archive, y) && archivefields::succeeded(archive);
}

bool UPoint::writeToAttributes(FAttributes& attributes)
{
    attributes.setInt64("H", x);
    attributes.setInt64("V", y);
    return true;
}

bool UPoint::readFromAttributes(FAttributes& attributes)
{
    attributes.getInt32("H", &x);
    attributes.getInt32("V", &y);
    return true;
}
