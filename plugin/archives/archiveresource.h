#pragma once
// ArchiveResource: one named picture of a content archive ("archive-image",
// the archive's picture, or "archive-icon", its small icon).
//
// Pictures are decoded by the bitmap layer, which this library does not
// reach: a resource keeps its name and, unchanged, the picture data object
// ("object", a memory stream in the bitmap stream form) that its attribute
// form carried, so that a description read from the archive cache is
// written back with its pictures intact.

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class ArchiveResource : public CmObject
{
    CM_DECLARE_CLASS(ArchiveResource, CmObject)
public:
    static constexpr const char* kImageName = "archive-image";
    static constexpr const char* kIconName = "archive-icon";

    explicit ArchiveResource(const char* name = nullptr) : name(name) {}
    // Shares the picture data (a reference of its own).
    ArchiveResource(const ArchiveResource& other);
    ArchiveResource& operator=(const ArchiveResource&) = delete;
    ~ArchiveResource() override;

    // "name" (text) and, when the resource holds picture data, "object".
    bool writeToAttributes(FAttributes& attributes) override;
    // "name", then "object" when it holds a memory stream. True.
    bool readFromAttributes(FAttributes& attributes) override;

    const FString& getName() const { return name; }
    void setName(const char* text) { name.assignCString(text); }
    // The picture data in the bitmap stream form, or null; no reference.
    CmObject* getPictureData() const { return pictureData; }
    // Replaces the picture data (old released, new retained).
    void setPictureData(CmObject* data);

private:
    FString name;
    CmObject* pictureData = nullptr;
};
