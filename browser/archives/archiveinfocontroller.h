#pragma once
// ArchiveInfoController: the controller of the skin dialog
// "ArchiveInfoDialog" that shows one content-archive description and, with
// the can-edit flag, lets the user edit its texts, identifier, picture and
// icon.
//
// The dialog edits a working copy: the description itself changes only
// when apply() is called (the dialog was confirmed), which copies the five
// texts, the identifier and the pictures into it. A cancelled dialog leaves
// the description as it was.
//
// Values: "FriendlyName", "ShortName", "Manufacturer", "GUID" (tag 102),
// "Comment", "Path", "Website" (texts), "selectImage" (tag 100) and
// "selectIcon" (tag 101) (buttons). Conditions: "extended", "canEdit",
// "hasWebsite", "archive-image", "archive-icon". Custom views:
// "archive-image" and "archive-icon", image views of the pictures.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"

class ArchiveInfo;
class UImage;

class ArchiveInfoController : public CmObject, public UValueContainer
{
    CM_DECLARE_CLASS_COMMON(ArchiveInfoController, CmObject)
public:
    enum Flag : int32_t
    {
        kCanEdit = 0x1,
        kExtended = 0x2,
        kPathEditable = 0x4,
    };
    enum Tag : int32_t
    {
        kSelectImageTag = 100,
        kSelectIconTag = 101,
        kGuidTag = 102,
    };
    // The size a picture is fitted into when the dialog shows no view for
    // it.
    static constexpr int32_t kImageSize = 128;
    static constexpr int32_t kIconSize = 16;
    // The style of the image views: scaled, keeping the aspect ratio.
    static constexpr uint32_t kImageViewStyle = 0x101;

    // For creation by class name: no description.
    ArchiveInfoController() = default;
    // Counts description, takes a working copy of it and registers the
    // values (enabled with can edit; "Path" only when the path is editable;
    // "GUID" always).
    ArchiveInfoController(ArchiveInfo* description, int32_t flags);
    ArchiveInfoController(const ArchiveInfoController&) = delete;
    ArchiveInfoController& operator=(const ArchiveInfoController&) = delete;
    ~ArchiveInfoController() override = default;
    CmObject* clone() const override { return nullptr; }

    // ----- IController ------------------------------------------------------------
    CmObject* getObject() override { return this; }
    bool checkCondition(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* description) override;
    // Edits of "GUID" and presses of the two picture buttons.
    void update(CmObject* subject, int32_t message) override;

    // With can edit: the texts, identifier and pictures of the working copy
    // go into the description. "Path" is never written back.
    void apply();

    ArchiveInfo* getDescription() const { return description.get(); }
    // What the dialog shows and edits.
    ArchiveInfo* getWorkingCopy() const { return working.get(); }
    int32_t getFlags() const { return flags; }
    UImage* getImageView() const { return imageView; }
    UImage* getIconView() const { return iconView; }

private:
    bool canEdit() const { return (flags & kCanEdit) != 0; }
    void takeGuid(UValue* value);
    void selectPicture(int32_t tag);

    CmRef<ArchiveInfo> description;
    CmRef<ArchiveInfo> working;
    int32_t flags = 0;
    UImage* imageView = nullptr;  // made for the skin; not owned
    UImage* iconView = nullptr;   // made for the skin; not owned
};
