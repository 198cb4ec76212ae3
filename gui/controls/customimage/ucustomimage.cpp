/*
 * Shows a picture that a dropped or remembered file can replace, and draws it from a
 * UScaledBitmap. Drops and the path restored on attach both end in loadUserImage, which changes
 * the picture and userPath together or not at all. The key names the group of the defaults store
 * that onAttached reads, onDetached writes and skinReset clears. A drag is judged by
 * getDraggedImagePath on entry and again on the drop, while moves in between only test which view
 * lies under the pointer.
 */
#include "gui/controls/customimage/ucustomimage.h"

#include <string>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/dataexchange/uconverter.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/windows/uwindow.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS_RECORD(UCustomImage, UImage, nullptr, 0)

namespace
{

constexpr const char* kSkinNameInfo = "Skin-Name";
constexpr const char* kBaseViewClass = "UBaseView";
constexpr const char* kSelectionClass = "GSelection";
constexpr char kKeySeparator = '\\';

FInitializer creatorInitializer(&UCustomImage::registerCreator, "UCustomImage", nullptr);

}  // namespace

UCustomImage::UCustomImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t options, const char* key)
    : UImage(frame, bitmap), key(key), options(options)
{
    const int32_t width = bitmap ? bitmap->getWidth() : 0;
    const int32_t height = bitmap ? bitmap->getHeight() : 0;
    // Starting at the bitmap's own size lets the scaled bitmap share it instead of making a
    // resampled copy; without a bitmap the size is 0 by 0.
    scaled = CmRef<UScaledBitmap>::adopt(new UScaledBitmap(bitmap, FTypes::Point(width, height)));
}

UCustomImage::UCustomImage(const UCustomImage& other)
    : UImage(other.getRect(), nullptr), ISkinDependent(other), key(other.key), options(other.options),
      userPath(other.userPath), scaled(other.scaled)
{
    copyImage(other);
}

// The references and the skin registration go with the members and bases.
UCustomImage::~UCustomImage() = default;

UView* UCustomImage::create(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style)
{
    if (!bitmap)
        return nullptr;
    return new UCustomImage(frame, bitmap, style, nullptr);
}

bool UCustomImage::registerCreator()
{
    UImage::setCustomImageCreator(&create);
    return true;
}

FPath* UCustomImage::getUserPath() const
{
    return userPath.get();
}

bool UCustomImage::isImportableImage(FPath& path)
{
    const FFileType& type = path.getFileType();
    std::vector<const FFileType*> importable;
    collectGraphicFileTypes(importable, false);
    for (const FFileType* candidate : importable)
        if (candidate->matches(type))
            return true;
    return false;
}

bool UCustomImage::loadUserImage(FPath* path)
{
    FNPath* native = cmCast<FNPath>(path);
    if (!native)
        return false;
    char nativeText[FNPath::kNativeSize];
    native->toNative(nativeText);
    auto bitmap = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(nativeText, kFileDepth));
    if (!bitmap || !bitmap->hasPixels())
        return false;
    scaled->setSource(bitmap.get());
    userPath = CmRef<FPath>::retain(path);
    return true;
}

// With skin name Dark and base view Main the key becomes UCustomImage\Dark\Main; without a skin
// name it is UCustomImage\Main, as an empty part also drops its separator.
void UCustomImage::buildKey()
{
    std::string built = getClassName();
    FString skinName;
    if (UIWizard* wizard = UIWizard::sharedWizard)
        if (UIDescription* description = wizard->getDescription())
            description->getInfo(kSkinNameInfo, &skinName);
    if (skinName.text() && skinName.text()[0])
        built.append(1, kKeySeparator).append(skinName.text());
    if (UView* base = findParentByClass(kBaseViewClass))
        if (const char* baseName = base->getName().text(); baseName && baseName[0])
            built.append(1, kKeySeparator).append(baseName);
    key = built.c_str();
}

void UCustomImage::restoreRememberedPath()
{
    FDefaultPool* pool = FDefaultPool::get();
    FDefaults* group = pool ? pool->getGroup(key.text(), 0, false) : nullptr;
    if (!group)
        return;
    FNPath* stored = cmCast<FNPath>(group->getObject(kPathName));
    if (!stored)
        return;
    // Compares pointers, so only the very object that was loaded is skipped; an equal path held in
    // another object makes the file be read again.
    if (stored == userPath.get())
        return;
    // A file that cannot be read as a picture leaves the picture shown and
    // the remembered path as they are: the file may come back (a volume
    // that is not mounted now).
    loadUserImage(stored);
}

bool UCustomImage::onAttached(UView* parent)
{
    const bool answer = UImage::onAttached(parent);
    // Built after the base class has handled the attach, since buildKey searches the parents; a
    // key given or built earlier is kept, even under another parent.
    if (key.isEmpty())
        buildKey();
    restoreRememberedPath();
    return answer;
}

bool UCustomImage::onDetached(UView* parent)
{
    FDefaultPool* pool = FDefaultPool::get();
    // The store gets a clone, so it does not share userPath with this image; the clone is released
    // here only when setObject refuses it. Without a user path nothing is written and an earlier
    // entry stays.
    if (userPath && pool && !key.isEmpty())
        if (CmObject* copy = userPath->clone())
            if (!pool->setObject(key.text(), kPathName, copy, 0))
                copy->release();
    return UImage::onDetached(parent);
}

bool UCustomImage::isOverOtherView(const FTypes::Point& where)
{
    UView* window = getWindow();
    if (!window)
        return false;
    FTypes::Point point = where;
    // Converted in place to window coordinates, because the search starts at the window. Finding
    // no view, this image itself, or another image or frame counts as not covered.
    localToWindow(point);
    UView* hit = window->findViewAt(point, true);
    return hit && hit != this && !hit->isKindOf("UImage") && !hit->isKindOf("UFrame");
}

FNPath* UCustomImage::getDraggedImagePath(UDragPack* drag)
{
    if (!drag)
        return nullptr;
    CmRef<FNPath> path;
    const int32_t count = drag->getCount();
    // Paths carried directly win over selections wherever they stand: with a selection at index 0
    // and a path at index 1, the path is used.
    for (int32_t i = 0; i < count && !path; ++i)
        path = CmRef<FNPath>::retain(cmCast<FNPath>(drag->getItem(i, "FNPath")));
    for (int32_t i = 0; i < count && !path; ++i)
    {
        CmObject* item = drag->getItem(i);
        if (!item || !item->isKindOf(kSelectionClass))
            continue;
        auto* selection = cmCast<CmContainer>(item);
        CmObject* first = selection ? selection->at(0) : nullptr;
        auto converted = CmRef<CmObject>::adopt(first ? UConverter::convert(first, "FNPath") : nullptr);
        path = CmRef<FNPath>::retain(cmCast<FNPath>(converted.get()));
        // Only the first selection is tried, so the search ends here even if its first element
        // gave no path.
        break;
    }
    if (!path || !isImportableImage(*path))
        return nullptr;
    FNPath* answer = path.get();
    // The local reference ends with this method, so the caller gets one of its own and has to
    // release it, as onDragEnter and onDrop do by adopting it.
    answer->addRef();
    return answer;
}

bool UCustomImage::onDragEnter(const FTypes::Point& where, UDragPack* drag)
{
    if (isOverOtherView(where))
        return false;
    auto path = CmRef<FNPath>::adopt(getDraggedImagePath(drag));
    return bool(path);
}

bool UCustomImage::onDragOver(const FTypes::Point& where, UDragPack*)
{
    return !isOverOtherView(where);
}

int32_t UCustomImage::onDrop(const FTypes::Point&, UDragPack* drag)
{
    auto path = CmRef<FNPath>::adopt(getDraggedImagePath(drag));
    if (!path)
        return kDropRefused;
    if (loadUserImage(path.get()))
        invalidate();
    return kDropTaken;
}

void UCustomImage::skinReset()
{
    if (!key.isEmpty())
        if (FDefaultPool* pool = FDefaultPool::get())
            if (FDefaults* group = pool->getGroup(key.text(), 0, false))
                group->remove(kPathName);
    // Cleared along with the stored entry, else the next onDetached would write the path back.
    userPath = nullptr;
    UBitmap* skinBitmap = getCurrentBitmap();
    if (scaled->getSource() == skinBitmap)
        return;
    scaled->setSource(skinBitmap);
    invalidate();
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        window->redraw();
}

bool UCustomImage::drawContent(UDrawDevice& port, const FTypes::Rect& update)
{
    if (options & kScale)
    {
        const URect client = getClientRect();
        // Runs on every scaled draw, which costs little while the client size stays the same,
        // because setSize then keeps an existing copy.
        scaled->setSize(FTypes::Point(client.right - client.left, client.bottom - client.top));
        URect shown(0, 0, client.right - client.left, client.bottom - client.top);
        shown.intersect(update);
        // The same rectangle serves as source and target, so nothing is scaled here: a 200 by 100
        // client with an update from (50, 20) to (300, 80) draws (50, 20) to (200, 80).
        if (UBitmap* copy = scaled->getCopy(); copy && !shown.isEmpty())
            port.drawBitmap(copy, shown, shown, getDrawMode());
        return true;
    }
    UBitmap* source = scaled->getSource();
    if (!source)
        return true;
    URect shown(0, 0, source->getWidth(), source->getHeight());
    shown.intersect(update);
    if (!shown.isEmpty())
        port.drawBitmap(source, shown, shown, getDrawMode());
    return true;
}
