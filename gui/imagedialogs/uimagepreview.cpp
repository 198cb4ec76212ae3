/*
 * Offers the open and save dialogs for images and a preview that follows the selection in the open
 * dialog. Both dialogs collect the graphic file types into a temporary list, pass it to the native
 * file system's chooser and empty it before returning the chosen path. While the open dialog runs,
 * the preview receives selection messages, decodes the named file and hands the bitmap to its
 * child image view.
 */
#include "gui/imagedialogs/uimagepreview.h"

#include <cstring>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/uscaledimage.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/schemes/uscheme.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS_RECORD(UImagePreview, UView, nullptr, 0)

namespace
{

constexpr const char* kMessageName = "FileSelector";
constexpr const char* kNewSelectedPath = "NewSelectedPath";
constexpr int32_t kPreviewDepth = 24;
constexpr int32_t kPreviewWidth = 200;
constexpr int32_t kPreviewHeight = 150;

// The table's records in a plain list that does not own them.
void collectTypes(CmLinkedList& list, bool writableOnly)
{
    std::vector<const FFileType*> types;
    collectGraphicFileTypes(types, writableOnly);
    // The records belong to the type table, so this list must not delete them when it is emptied
    // or destroyed.
    list.setOwnership(CmContainer::kNotOwned);
    for (const FFileType* type : types)
        list.append(const_cast<FFileType*>(type));
}

}  // namespace

UImagePreview::UImagePreview(const FTypes::Rect& frame) : UView(frame)
{
    setAttachment(kAttachMask);
    UScheme* scheme = UScheme::getCurrentScheme();
    // With a metric of 8 the margin is 2 * 8 = 16, so a 200 by 150 preview gets a 168 by 118 image
    // view. Without a scheme the margin is 0 and the image fills the preview.
    const int32_t margin = kInsetMargins * (scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0);
    FTypes::Rect inner(0, 0, getWidth(), getHeight());
    inner.inset(margin);
    imageView = new UScaledImage(inner, nullptr, 0);
    imageView->setAttachment(kAttachMask);
    addChild(imageView);
}

int32_t UImagePreview::handleMessage(FMessage* message)
{
    if (!message || !message->isName(kMessageName))
        return 0;
    if (!message->hasAttribute("Type"))
        return -1;
    const char* type = message->getString("Type");
    // A selector message of another type still counts as handled and changes nothing.
    if (!type || std::strcmp(type, kNewSelectedPath) != 0)
        return 1;
    FNPath* path = cmCast<FNPath>(message->getObject("SelectedPath"));
    if (!path)
        return 1;
    char native[FNPath::kNativeSize];
    path->toNative(native);
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(native, kPreviewDepth));
    // The picture is replaced only after a successful decode, so moving over a folder or a text
    // file keeps the last image on show.
    if (bitmap && bitmap->hasPixels())
    {
        bitmap->setAlpha(255);
        imageView->replaceBitmap(bitmap.get());
        imageView->invalidate();
    }
    return 1;
}

FPath* selectImageFile(const char* title, bool withPreview)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return nullptr;
    CmLinkedList types;
    collectTypes(types, false);
    CmRef<UImagePreview> preview;
    // The local reference keeps the preview alive for the whole dialog call and drops it on
    // return.
    if (withPreview)
        preview = CmRef<UImagePreview>::adopt(new UImagePreview(FTypes::Rect(0, 0, kPreviewWidth, kPreviewHeight)));
    // The third argument is the number of types, one past the last index: 5 for a list of five.
    // The save dialog passes the index of a type there instead.
    FPath* chosen = fileSystem->chooseFileToOpenOfTypes(title, &types, int16_t(types.getCount()), nullptr,
                                                        preview.get(), 0, nullptr);
    // Ownership is set again before emptying, so the shared type records survive even if the
    // list's setting changed during the call.
    types.setOwnership(CmContainer::kNotOwned);
    types.removeAll();
    return chosen;
}

FPath* selectImageSaveFile(const char* title, FPath* defaultPath, UView* accessoryView)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return nullptr;
    CmLinkedList types;
    collectTypes(types, true);
    // Stays 0, the first type in the list, when no writable type matches BMP.
    int16_t bmpIndex = 0;
    const FFileType& bmp = UBitmapFileHandler::getFileType();
    for (int32_t i = 0; i < types.getCount(); ++i)
        if (auto* type = cmCast<FFileType>(types.at(i)); type && type->matches(bmp))
        {
            bmpIndex = int16_t(i);
            break;
        }
    FPath* start = cmCast<FNPath>(defaultPath);
    FPath* chosen =
        fileSystem->chooseFileToSaveOfTypes(title, &types, bmpIndex, start, nullptr, accessoryView, 0, nullptr);
    types.setOwnership(CmContainer::kNotOwned);
    types.removeAll();
    return chosen;
}
