#pragma once
// The program-wide skin resources of the instrument: the named bitmaps that
// the browser tree, the schemes and the dialogs draw with (each follows the
// current skin by name; "favoriteIcon" is the favourites' icon while the
// resources live), the "scrollbar" collection of the skin scroll bars,
// and three replaceable pointers: the folder icon, the disc drive icon and
// the progress bar bitmap.
//
// The resources are made on first use and live until release() (the bundle's
// unload); a program that replaces the shared skin wizard calls release()
// first, so that the next use registers with the new one. The load hook of
// the defaults store enters every registered file type's "icon." +
// extension bitmap in the icon dictionary.
//
// GUI thread only.

#include <cstdint>

class UBitmap;
class USkinBitmap;
class USkinBitmapCollection;

namespace VexoraSkinResources
{

// The named bitmaps in the order they are made.
enum Bitmap : int32_t
{
    kDiscDriveIcon = 0,
    kFavoriteIcon,
    kFolderIcon,
    kProgramIcon,
    kSampleIcon,
    kProgressBar,
    kContentIcon,
    kCategoryIcon,
    kFxpIcon,
    kFxbIcon,
    kContentFileIcon,
    kBrokenContentFileIcon,
    kFolderIcon1,
    kFolderIcon2,
    kFolderIcon3,
    kFolderIcon4,
    kFolderIcon5,
    kGiga1Icon,
    kGiga2Icon,
    kGiga3Icon,
    kKontakt2Icon,
    kBitmapCount,
};

// The skin name of a bitmap; null outside the list.
const char* bitmapName(int32_t index);
// The bitmap (no reference for the caller); null outside the list.
USkinBitmap* getBitmap(int32_t index);
// The current skin's bitmap of that name when the skin defines it, else
// null (no reference for the caller). Names of the list above answer their
// bitmap; others ("category.<name>") get one of their own on first use,
// kept until release().
UBitmap* findSkinBitmap(const char* name);
// The skin collection "scrollbar" (no reference for the caller).
USkinBitmapCollection* getScrollbarFrames();

// The replaceable pointers (no reference for the caller). Initially the
// "folderIcon", "discDriveIcon" and "progressBar" bitmaps; a replacement is
// held with a reference of its own, null puts the skin bitmap back.
UBitmap* getFolderIcon();
void setFolderIcon(UBitmap* bitmap);
UBitmap* getDiscDriveIcon();
void setDiscDriveIcon(UBitmap* bitmap);
UBitmap* getProgressBarBitmap();

// Releases every resource and replacement (the next use makes them anew).
void release();

// The load hook: for every registered file type with an extension, the
// icon dictionary's icon of the type becomes the skin bitmap "icon." +
// extension. Nothing without an icon dictionary.
void registerFileTypeIcons();

}  // namespace VexoraSkinResources
