#pragma once
// UImagePreview: the accessory view of the image open dialog. It shows the
// file under the user's cursor, decoded at 24 bits and scaled into a child
// image view, as the file selector's "FileSelector" messages report it. A
// file that is no image leaves the previous picture.
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"

class FPath;
class UScaledImage;

class UImagePreview : public UView
{
    CM_DECLARE_CLASS_COMMON(UImagePreview, UView)
public:
    // The image view sits inside the preview, this many times the scheme's
    // spacing metric 0 in from every side.
    static constexpr int32_t kInsetMargins = 2;

    explicit UImagePreview(const FTypes::Rect& frame);
    // A preview belongs to one running dialog: not cloned.
    CmObject* clone() const override { return nullptr; }

    // 0 for a message not named "FileSelector", -1 without "Type", else 1;
    // "NewSelectedPath" with a readable image file shows it.
    int32_t handleMessage(FMessage* message) override;

    UScaledImage* getImageView() const { return imageView; }

private:
    UScaledImage* imageView = nullptr;  // a child
};

// The image open dialog over every readable image type; with preview the
// file under the cursor is shown beside the list. The chosen path (the
// caller's reference) or null when cancelled.
FPath* selectImageFile(const char* title, bool withPreview);
// The image save dialog over the writable image types, BMP preselected. A
// default path that is not a native one is ignored. The chosen path (the
// caller's reference) or null when cancelled.
FPath* selectImageSaveFile(const char* title, FPath* defaultPath, UView* accessoryView);
