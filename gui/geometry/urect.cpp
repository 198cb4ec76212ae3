/*
 * Stores a rectangle as a binary record or as four named attributes. The record carries no names,
 * so its reader must take the edges in exactly the writer's order, whereas the attributes are
 * matched by name.
 */
#include "gui/geometry/urect.h"

#include "base/attributes/fattributes.h"
#include "gui/geometry/archivefields.h"

CM_DEFINE_CLASS(URect, CmObject)

bool URect::writeToArchive(FArchive& archive)
{
    return archivefields::write(archive, top) && archivefields::write(archive, left) &&
           archivefields::write(archive, bottom) && archivefields::write(archive, right) &&
           archivefields::succeeded(archive);
}

bool URect::readFromArchive(FArchive& archive)
{
    // Reads straight into the fields: when bottom cannot be read, top and left already hold the
    // new values.
    return archivefields::read(archive, top) && archivefields::read(archive, left) &&
           archivefields::read(archive, bottom) && archivefields::read(archive, right) &&
           archivefields::succeeded(archive);
}

bool URect::writeToAttributes(FAttributes& attributes)
{
    attributes.setInt64("L", left);
    attributes.setInt64("T", top);
    attributes.setInt64("R", right);
    attributes.setInt64("B", bottom);
    return true;
}

bool URect::readFromAttributes(FAttributes& attributes)
{
    attributes.getInt32("L", &left);
    attributes.getInt32("T", &top);
    attributes.getInt32("R", &right);
    attributes.getInt32("B", &bottom);
    return true;
}
