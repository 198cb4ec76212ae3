#include "plugin/archives/archiveresource.h"

#include "io/attributes/fattributes.h"

CM_DEFINE_CLASS(ArchiveResource, CmObject)

ArchiveResource::ArchiveResource(const ArchiveResource& other) : CmObject(other), name(other.name)
{
    setPictureData(other.pictureData);
}

ArchiveResource::~ArchiveResource()
{
    setPictureData(nullptr);
}

void ArchiveResource::setPictureData(CmObject* data)
{
    if (data)
        data->addRef();
    if (pictureData)
        pictureData->release();
    pictureData = data;
}

bool ArchiveResource::writeToAttributes(FAttributes& attributes)
{
    attributes.setString("name", name, true);
    if (pictureData)
        attributes.setObject("object", pictureData, 2);
    return true;
}

bool ArchiveResource::readFromAttributes(FAttributes& attributes)
{
    FTypes::String text;
    attributes.getString("name", text);
    name.assignCString(text.text());
    if (CmObject* data = attributes.getObject("object", "FMemoryStream"))
    {
        setPictureData(data);
        data->release();
    }
    return true;
}
