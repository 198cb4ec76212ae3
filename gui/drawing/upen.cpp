/*
 * Copies a pen field by field and carries it through an archive. Writing and reading walk the same
 * sequence, colour first and antialias last, so a field added to one must be added to the other at
 * the same place.
 */
#include "gui/drawing/upen.h"

#include "gui/geometry/archivefields.h"

CM_DEFINE_CLASS(UPen, CmObject)

UPen& UPen::operator=(const UPen& other)
{
    CmObject::assign(other);
    mode = other.mode;
    style = other.style;
    width = other.width;
    color = other.color;
    alpha = other.alpha;
    antialias = other.antialias;
    return *this;
}

bool UPen::writeToArchive(FArchive& archive)
{
    return color.writeToArchive(archive) && archivefields::write(archive, mode) &&
           archivefields::write(archive, style) && archivefields::write(archive, width) &&
           archivefields::write(archive, alpha) && archivefields::write(archive, isAntialiased()) &&
           archivefields::succeeded(archive);
}

bool UPen::readFromArchive(FArchive& archive)
{
    // The archive holds a boolean while the field is a 32-bit word, so the value passes through a
    // local.
    bool antialiased = isAntialiased();
    const bool complete = color.readFromArchive(archive) && archivefields::read(archive, mode) &&
                          archivefields::read(archive, style) && archivefields::read(archive, width) &&
                          archivefields::read(archive, alpha) && archivefields::read(archive, antialiased);
    setAntialiased(antialiased);
    return complete && archivefields::succeeded(archive);
}
