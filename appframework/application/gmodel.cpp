/*
 * Stores and restores a model's name, either through an archive, whose status decides the answer,
 * or as an attribute.
 */
#include "appframework/application/gmodel.h"

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"

CM_DEFINE_CLASS(GModel, CmObject)

GModel::GModel(const char* name) : name(name ? name : "") {}

bool GModel::readFromArchive(FArchive& archive)
{
    name.readFromArchive(archive);
    return archive.getStatus() == 0;
}

bool GModel::writeToArchive(FArchive& archive)
{
    name.writeToArchive(archive);
    return archive.getStatus() == 0;
}

bool GModel::writeToAttributes(FAttributes& attributes)
{
    return attributes.setCString("Name", name.text() ? name.text() : "", true);
}

bool GModel::readFromAttributes(FAttributes& attributes)
{
    // Tested before the assignment, so that a missing attribute leaves the old name in place.
    const char* text = attributes.getCString("Name");
    if (!text)
        return false;
    name = text;
    return true;
}
